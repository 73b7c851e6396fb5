/*
 * Implements the cell-grid functions: the cell of a byte, line widths, boundary lookup by column,
 * tab expansion and two byte scans. ColumnOfByte jumps from tab to tab with memchr.
 * BoundaryAtColumn, ExpandTabs and CharStartAtOrBefore walk the line character by character with
 * CharBytes and CharCells. With SSE2, CountByte and FindEither test 16 bytes at once and finish
 * the tail byte by byte, so both paths give the same result.
 */
#include "platform/editor/celllayout.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovali::editor {

// Between two tabs every byte is one cell, whatever characters they form, so
// only the tabs need a look; a tab is the second byte of a character only
// after a lead byte, and only then is the stretch before it walked.
int ColumnOfByte(std::string_view line, std::size_t byte, int tab)
{
    // A byte past the end is clamped, so any larger value gives the same result as LineCells.
    if (byte > line.size()) byte = line.size();
    const char* data = line.data();
    int col = 0;
    std::size_t pos = 0;
    for (;;) {
        // An empty line may have no bytes at all to search.
        if (pos == byte) return col;
        // Only [pos, byte) is searched, so a tab at or after byte never adds to the column.
        const void* found = std::memchr(data + pos, '\t', byte - pos);
        // No tab is left, so each remaining byte is one cell.
        if (found == nullptr) return col + static_cast<int>(byte - pos);
        std::size_t at = std::size_t(static_cast<const char*>(found) - data);
        // pos is always a character start. The walk from pos is needed only when the byte before
        // the tab is a lead byte, because only then can the tab be the trail byte of a double-byte
        // character.
        if (at > pos && IsLead(static_cast<unsigned char>(data[at - 1]))) {
            std::size_t walk = pos;
            while (walk + CharBytes(line, walk) <= at) walk += CharBytes(line, walk);
            if (walk < at) {  // the tab is the second byte of a character
                // That straddling character's bytes count one cell each, like the rest of the
                // stretch, and no tab stop is applied.
                col += static_cast<int>(at + 1 - pos);
                pos = at + 1;
                continue;
            }
        }
        col += static_cast<int>(at - pos);
        // With tab 4, col 5 becomes 8; col 8 becomes 12, so a tab that starts on a stop takes a
        // full width.
        col += tab - col % tab;
        pos = at + 1;
    }
}

int LineCells(std::string_view line, int tab) { return ColumnOfByte(line, line.size(), tab); }

std::size_t CountByte(const char* p, const char* end, char byte)
{
    std::size_t count = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // movemask sets one bit per matching byte of the 16, and popcount counts those bits.
        count += std::size_t(__builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))));
    }
#endif
    // Handles the tail of fewer than 16 bytes, or every byte when SSE2 is absent.
    for (; p < end; ++p) count += *p == byte;
    return count;
}

std::size_t LineCellsBound(std::string_view line, int tab)
{
    std::size_t tabs = CountByte(line.data(), line.data() + line.size(), '\t');
    // Each tab takes at most tab cells against the one its byte already counts. "a\tb" with tab 4
    // gives 3 + 3 = 6, while the real width is 1 + 3 + 1 = 5.
    return line.size() + tabs * std::size_t(tab - 1);
}

const char* FindEither(const char* p, const char* end, char a, char b)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, wantA), _mm_cmpeq_epi8(v, wantB)));
        // ctz picks the lowest set bit, which is the earliest match in the block.
        if (mask != 0) return p + __builtin_ctz(unsigned(mask));
    }
#endif
    while (p < end && *p != a && *p != b) ++p;
    return p;
}

// With nearest, a point in the right half of a character of two or more cells snaps to its end.
// For a pair starting at cell 4 with col 5, 1 >= (2 + 1) / 2 gives the end, cell 6. A tab starting
// at 0 with width 4 snaps forward from col 2. A one-cell character never snaps.
ColumnHit BoundaryAtColumn(std::string_view line, int col, int tab, bool nearest)
{
    int start = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        int cells = CharCells(line, pos, start, tab);
        if (col < start + cells) {
            if (nearest && col - start >= (cells + 1) / 2 && cells > 1)
                return {pos + CharBytes(line, pos), start + cells};
            return {pos, start};
        }
        start += cells;
        pos += CharBytes(line, pos);
    }
    // The loop ends only when col is at or past the last cell, so col is kept. Only a negative col
    // on an empty line gives 0.
    return {line.size(), col < start ? start : col};
}

std::string ExpandTabs(std::string_view line, int tab)
{
    // A line without tabs is returned as a copy, skipping the walk.
    if (line.find('\t') == std::string_view::npos) return std::string(line);
    std::string shown;
    shown.reserve(line.size() + 16);
    int col = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t bytes = CharBytes(line, pos);
        // A tab's width depends on the column it starts in, so col has to advance in step with
        // pos.
        int cells = CharCells(line, pos, col, tab);
        if (line[pos] == '\t')
            shown.append(std::size_t(cells), ' ');
        else
            shown.append(line.substr(pos, bytes));
        col += cells;
        pos += bytes;
    }
    return shown;
}

// Walks from the line's start because lead and trail bytes can't be told apart going backwards. A
// trail-byte position returns its lead, and any pos at or past the end returns line.size().
std::size_t CharStartAtOrBefore(std::string_view line, std::size_t pos)
{
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t next = at + CharBytes(line, at);
        if (next > pos) return at;
        at = next;
    }
    return line.size();
}

}  // namespace tovali::editor
