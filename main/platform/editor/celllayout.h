// The cell grid of a row: one cell per byte, two for a double-byte character,
// a tab up to the next multiple of the tab width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text/sjisbytes.h"

namespace tovali::editor {

using sjis::IsLeadByte;
// The name the grid's callers know.
constexpr bool IsLead(unsigned char c) { return sjis::IsLeadByte(c); }

// Bytes of the character at pos on the grid (sjis::CellCharLength); decoding
// goes by sjis::CharLength, which lets a lead byte before a byte that is no
// trail byte stand alone.
inline std::size_t CharBytes(std::string_view line, std::size_t pos) { return sjis::CellCharLength(line, pos); }

// Cells the character at pos takes when it starts in cell col.
inline int CharCells(std::string_view line, std::size_t pos, int col, int tab)
{
    if (line[pos] == '\t') return tab - col % tab;
    return static_cast<int>(CharBytes(line, pos));
}

// The cell in which the character at byte begins (byte may be the line's end).
int ColumnOfByte(std::string_view line, std::size_t byte, int tab);
int LineCells(std::string_view line, int tab);
// A bound of LineCells that never falls below it, found without walking the
// line: every tab counted at its widest.
std::size_t LineCellsBound(std::string_view line, int tab);

// How often byte occurs in [p, end).
std::size_t CountByte(const char* p, const char* end, char byte);
// The first byte a or b in [p, end), or end.
const char* FindEither(const char* p, const char* end, char a, char b);

// The character boundary for a cell column: the start of the character that
// covers col, or with nearest the nearer of its two edges. Past the end of the
// line byte is the line's length and col is kept.
struct ColumnHit {
    std::size_t byte = 0;
    int col = 0;
};
ColumnHit BoundaryAtColumn(std::string_view line, int col, int tab, bool nearest);

// The row as the pane shows it: every tab expanded to blanks.
std::string ExpandTabs(std::string_view line, int tab);

// Start of the character that holds byte pos (pos itself when it starts one).
std::size_t CharStartAtOrBefore(std::string_view line, std::size_t pos);

}  // namespace tovali::editor
