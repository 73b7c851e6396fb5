// Shift_JIS bytes to and from the Qt strings that widgets show and take: the
// one crossing between the texts, which stay bytes, and the screen, the
// clipboard, the input method and the dialogs.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace tovali {

// Every byte sequence decodes, as the code page's own conversion does (a
// stray or cut pair gives U+30FB); NUL bytes are kept.
QString SjisToQString(std::string_view sjis);

// A character the code page lacks, or a lone surrogate, becomes '?'; when
// usedDefault is given it tells whether that happened.
std::string QStringToSjis(const QString& text, bool* usedDefault = nullptr);

}  // namespace tovali
