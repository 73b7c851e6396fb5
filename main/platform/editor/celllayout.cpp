#include "platform/editor/celllayout.h"

#include <cstring>

namespace tovali::editor {

int ColumnOfByte(std::string_view line, std::size_t byte, int tab)
{
    if (byte > line.size())
        byte = line.size();
    if (std::memchr(line.data(), '\t', byte) == nullptr)
        return static_cast<int>(byte);
    int col = 0;
    std::size_t pos = 0;
    while (pos < byte) {
        col += CharCells(line, pos, col, tab);
        pos += CharBytes(line, pos);
    }
    return col;
}

int LineCells(std::string_view line, int tab)
{
    return ColumnOfByte(line, line.size(), tab);
}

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
    return {line.size(), col < start ? start : col};
}

std::string ExpandTabs(std::string_view line, int tab)
{
    if (line.find('\t') == std::string_view::npos)
        return std::string(line);
    std::string shown;
    shown.reserve(line.size() + 16);
    int col = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t bytes = CharBytes(line, pos);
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

std::size_t CharStartAtOrBefore(std::string_view line, std::size_t pos)
{
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t next = at + CharBytes(line, at);
        if (next > pos)
            return at;
        at = next;
    }
    return line.size();
}

}  // namespace tovali::editor
