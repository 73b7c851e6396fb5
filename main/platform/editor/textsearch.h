// Search in a pane's text with letter case ignored: ASCII letters and the
// double-byte Latin, Greek and Cyrillic letters. A hit always begins on a
// character boundary, so a trail byte never starts one.
#pragma once

#include "platform/editor/editorbuffer.h"

#include <optional>
#include <string_view>

namespace tovali::editor {

struct SearchHit {
    TextPos from;
    TextPos to;
};

// The first hit that begins at or after start.
std::optional<SearchHit> FindForward(const EditorBuffer& text, TextPos start, const TextLines& needle);
// The last hit that begins before end.
std::optional<SearchHit> FindBackward(const EditorBuffer& text, TextPos end, const TextLines& needle);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Splits at CR LF, a lone CR or a lone LF.
TextLines SplitLines(std::string_view text);

}  // namespace tovali::editor
