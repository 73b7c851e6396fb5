#include "platform/editor/textsearch.h"

#include "platform/editor/celllayout.h"

#include <algorithm>

namespace tovali::editor {

namespace {

// One character folded to its upper case, as a 16-bit key (lead << 8 | trail
// for a double-byte character): the comparison's upper-casing rule, so that
// a search finds what the comparison with the Text option takes as equal.
unsigned FoldedChar(std::string_view s, std::size_t pos, std::size_t bytes)
{
    auto b0 = static_cast<unsigned char>(s[pos]);
    if (bytes == 1) return b0 >= 'a' && b0 <= 'z' ? b0 - 0x20u : b0;
    return sjis::UpperPair(b0, static_cast<unsigned char>(s[pos + 1]));
}

// Whether a character starts at pos; known is a character start before it
// and moves up as far as a walk takes it. A byte that is no lead byte always
// ends a character, so the lead bytes just before pos pair up exactly when a
// character starts there.
bool StartsCharacter(std::string_view line, std::size_t pos, std::size_t& known)
{
    constexpr std::size_t kLookBack = 16;
    if (pos - known > kLookBack) {
        std::size_t leads = 0;
        while (leads < kLookBack && IsLead(static_cast<unsigned char>(line[pos - 1 - leads]))) ++leads;
        if (leads < kLookBack) return leads % 2 == 0;
    }
    while (known < pos) known += CharBytes(line, known);
    return known == pos;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length in bytes of the match of needle at line[pos], or npos.
std::size_t MatchAt(std::string_view line, std::size_t pos, std::string_view needle)
{
    std::size_t i = pos;
    for (std::size_t j = 0; j < needle.size();) {
        if (i >= line.size()) return std::string_view::npos;
        std::size_t n1 = CharBytes(line, i);
        std::size_t n2 = CharBytes(needle, j);
        if (n1 != n2 || FoldedChar(line, i, n1) != FoldedChar(needle, j, n2)) return std::string_view::npos;
        i += n1;
        j += n2;
    }
    return i - pos;
}

bool MatchesWhole(std::string_view line, std::string_view needle)
{
    return line.size() == needle.size() && MatchAt(line, 0, needle) == needle.size();
}

// Whether the needle's lines after the first match the rows after row; the
// last needle line is matched as a prefix.
bool MatchesFollowingRows(const EditorBuffer& text, int row, const TextLines& needle)
{
    if (row + static_cast<int>(needle.size()) - 1 >= text.Count()) return false;
    for (std::size_t k = 1; k + 1 < needle.size(); ++k)
        if (!MatchesWhole(text.Line(row + int(k)), needle[k])) return false;
    return MatchAt(text.Line(row + int(needle.size()) - 1), 0, needle.back()) != std::string_view::npos;
}

// Hits in one row at character starts in [from, to), first or last of them.
std::optional<SearchHit> FindInRow(const EditorBuffer& text, int row, std::size_t from, std::size_t to,
                                   const TextLines& needle, bool last)
{
    std::string_view line = text.Line(row);
    std::optional<SearchHit> hit;
    if (needle.size() > 1) {
        if (needle[0].size() > line.size()) return hit;
        std::size_t start = line.size() - needle[0].size();
        if (start < from || start >= to || CharStartAtOrBefore(line, start) != start) return hit;
        if (MatchAt(line, start, needle[0]) != std::string_view::npos && MatchesFollowingRows(text, row, needle))
            hit = SearchHit{{row, int(start)}, {row + int(needle.size()) - 1, int(needle.back().size())}};
        return hit;
    }
    // Only bytes that can begin the needle's first character are tried: its
    // upper and lower case share their first byte but for an ASCII letter.
    const char first = needle[0][0];
    const char upper = IsAsciiLetter(first) ? static_cast<char>(first & ~0x20) : first;
    const char lower = IsAsciiLetter(first) ? static_cast<char>(first | 0x20) : first;
    const char* data = line.data();
    const char* end = data + std::min(line.size(), to);
    std::size_t known = CharStartAtOrBefore(line, from);  // a character start at or before every candidate
    for (const char* p = data + std::min(from, line.size()); p < end; ++p) {
        p = FindEither(p, end, upper, lower);
        if (p == end) break;
        std::size_t pos = std::size_t(p - data);
        // Lead bytes just before a candidate settle it at once; a long run of
        // them (a row of such characters) is walked from the last start known,
        // so that no row costs more than one walk over it.
        if (!StartsCharacter(line, pos, known)) continue;
        std::size_t length = MatchAt(line, pos, needle[0]);
        if (length == std::string_view::npos) continue;
        hit = SearchHit{{row, int(pos)}, {row, int(pos + length)}};
        if (!last) break;
    }
    return hit;
}

bool IsEmptyNeedle(const TextLines& needle) { return needle.empty() || (needle.size() == 1 && needle[0].empty()); }

}  // namespace

std::optional<SearchHit> FindForward(const EditorBuffer& text, TextPos start, const TextLines& needle)
{
    if (IsEmptyNeedle(needle)) return std::nullopt;
    for (int row = std::max(start.row, 0); row < text.Count(); ++row) {
        std::size_t from = row == start.row ? std::size_t(std::max(start.byte, 0)) : 0;
        if (auto hit = FindInRow(text, row, from, std::string_view::npos, needle, false)) return hit;
    }
    return std::nullopt;
}

std::optional<SearchHit> FindBackward(const EditorBuffer& text, TextPos end, const TextLines& needle)
{
    if (IsEmptyNeedle(needle)) return std::nullopt;
    for (int row = std::min(end.row, text.Count() - 1); row >= 0; --row) {
        std::size_t to = row == end.row ? std::size_t(std::max(end.byte, 0)) : std::string_view::npos;
        if (auto hit = FindInRow(text, row, 0, to, needle, true)) return hit;
    }
    return std::nullopt;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return MatchesWhole(a, b); }

TextLines SplitLines(std::string_view text)
{
    TextLines lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

}  // namespace tovali::editor
