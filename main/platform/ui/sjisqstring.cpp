/*
 * Converts Shift_JIS bytes to and from QString through UTF-16, leaving each direction to the code
 * page.
 */
#include "platform/ui/sjisqstring.h"

#include "platform/text/codepage.h"

namespace tovali {

QString SjisToQString(std::string_view sjis) { return QString::fromStdU16String(codepage::SjisToUtf16(sjis)); }

std::string QStringToSjis(const QString& text, bool* usedDefault)
{
    // Views the string's UTF-16 code units in place; the count is in units, not characters.
    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    return codepage::Utf16ToSjis(units, usedDefault);
}

}  // namespace tovali
