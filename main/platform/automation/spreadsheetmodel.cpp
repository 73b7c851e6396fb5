/*
 * Parses A1-style addresses into 0-based inclusive areas and keeps one sheet's cells, column
 * formats and font while a caller fills it. Every cell change passes through ForEachCell, which
 * checks that the sheet is open and that the area starts no higher than the first held row. It
 * then calls At, which, when a sink is set, first hands every held row above the touched one to
 * that sink. Held rows therefore form a deque that begins at firstHeld_. Name and font changes are
 * refused once any row went out, and after Close every change is refused.
 */
#include "platform/automation/spreadsheetmodel.h"

#include <optional>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"

namespace tovali::automation {

namespace {

// An area is walked cell by cell; a block larger than this (a whole column,
// say) is refused rather than walked, since nothing writes that much at once.
constexpr std::int64_t kMaxAreaCells = std::int64_t(1) << 20;
// The widest column the file format takes, in characters.
constexpr int kMaxColumnWidth = 255;
// Characters a sheet name must not hold.
constexpr std::string_view kSheetNameForbidden = "[]:*?/\\";
// The most characters the file format keeps in one cell.
constexpr std::size_t kMaxCellCharacters = 32767;
// Colour index values that mean "no colour" to callers of the interior.
constexpr int kColorIndexNone = -4142;

[[noreturn]] void Refuse(const std::string& what) { throw AutomationError(what); }

// ASCII only, so letters of other scripts never count as column letters.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Column letters from pos: "A" is 0, "Z" 25, "AA" 26. Nothing when there are
// none or they name a column past the sheet.
std::optional<int> ReadColumn(std::string_view text, std::size_t& pos)
{
    std::int64_t column = 0;
    const std::size_t start = pos;
    // At most four letters are read, which is enough for the last column, XFD. A fifth letter
    // stays unread, so ParseAddress finds text left over and refuses the address.
    while (pos < text.size() && IsLetter(text[pos]) && pos - start < 4) {
        // Clearing bit 0x20 upper-cases an ASCII letter, so "xfd" reads like "XFD".
        const char c = static_cast<char>(text[pos] & ~0x20);
        // Letters count from 1 in base 26: "AB" gives 1, then 1*26+2 = 28, which is returned as
        // column 27.
        column = column * 26 + (c - 'A' + 1);
        ++pos;
    }
    if (pos == start || column > kSheetColumns) return std::nullopt;
    return static_cast<int>(column - 1);
}

std::optional<int> ReadRow(std::string_view text, std::size_t& pos)
{
    std::int64_t row = 0;
    const std::size_t start = pos;
    // At most eight digits are read, so the number cannot overflow; a longer number leaves digits
    // unread and the address is refused.
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < 8) {
        row = row * 10 + (text[pos] - '0');
        ++pos;
    }
    // Row numbers are 1-based in the text, so "A0" is refused; row 1048576 is the last accepted.
    if (pos == start || row < 1 || row > kSheetRows) return std::nullopt;
    return static_cast<int>(row - 1);
}

// One side of an address: a cell ("C2") or, with rowsAllowed false, a column.
struct Corner {
    int Row = -1;  // -1: a whole column
    int Column = 0;
};

std::optional<Corner> ReadCorner(std::string_view text, std::size_t& pos, bool rowsAllowed)
{
    const std::optional<int> column = ReadColumn(text, pos);
    if (!column) return std::nullopt;
    // A digit right after the letters makes a cell. With rowsAllowed false that is refused, so a
    // columns address such as "C3" fails.
    if (pos < text.size() && IsDigit(text[pos])) {
        if (!rowsAllowed) return std::nullopt;
        const std::optional<int> row = ReadRow(text, pos);
        if (!row) return std::nullopt;
        return Corner{*row, *column};
    }
    return Corner{-1, *column};
}

// With singleColumnAllowed, a bare "D" yields the whole of column D; otherwise only "D:D" does.
std::optional<Area> ParseAddress(std::string_view address, bool rowsAllowed, bool singleColumnAllowed)
{
    std::size_t pos = 0;
    const std::optional<Corner> first = ReadCorner(address, pos, rowsAllowed);
    if (!first) return std::nullopt;
    Corner last = *first;
    if (pos < address.size() && address[pos] == ':') {
        ++pos;
        const std::optional<Corner> second = ReadCorner(address, pos, rowsAllowed);
        if (!second) return std::nullopt;
        last = *second;
    } else if (first->Row < 0 && !singleColumnAllowed) {
        return std::nullopt;  // "A" alone is no cell
    }
    if (pos != address.size()) return std::nullopt;
    // Mixing a cell with a column, as in "A1:B", is refused.
    if ((first->Row < 0) != (last.Row < 0)) return std::nullopt;
    Area area;
    // The corners may come in either order: "D4:B2" gives Top 1, Left 1, Bottom 3, Right 3.
    area.Left = std::min(first->Column, last.Column);
    area.Right = std::max(first->Column, last.Column);
    // Whole columns span rows 0 to kSheetRows - 1, which is exactly what Area::WholeColumns tests.
    if (first->Row < 0) {
        area.Top = 0;
        area.Bottom = kSheetRows - 1;
    } else {
        area.Top = std::min(first->Row, last.Row);
        area.Bottom = std::max(first->Row, last.Row);
    }
    return area;
}

std::string ColumnLetters(int column)
{
    std::string letters;
    // This is the inverse of ReadColumn. For column 27, n is 28 and gives 'B', then n becomes 1
    // and gives 'A', so the result is "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26) letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

// Characters of a UTF-8 text: a continuation byte starts none.
std::size_t CharacterCount(std::string_view text)
{
    std::size_t characters = 0;
    // Counts every byte that is not of the form 10xxxxxx, so the two bytes of "é" count as one
    // character.
    for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

bool IsBorderWeight(int weight) { return weight >= kWeightHairline && weight <= kWeightThick; }

void RequireWholeSheet(const Area& area, const char* member)
{
    // Only an area covering every row and every column passes, such as the one Cells() hands out.
    if (!(area.WholeColumns() && area.Left == 0 && area.Right == kSheetColumns - 1))
        Refuse(std::string(member) + " はシート全体のセルにだけ設定できます: " + AreaAddress(area));
}

}  // namespace

Area ParseRangeAddress(std::string_view address)
{
    // Rows are allowed but a bare column is not: "C" is refused, while "C:C" and "C2" are
    // accepted.
    const std::optional<Area> area = ParseAddress(address, true, false);
    if (!area) Refuse("範囲の指定が正しくありません: " + std::string(address));
    return *area;
}

Area ParseColumnsAddress(std::string_view address)
{
    // A bare column is accepted and rows are not: "D" passes, "D4" is refused.
    const std::optional<Area> area = ParseAddress(address, false, true);
    if (!area) Refuse("列の指定が正しくありません: " + std::string(address));
    return *area;
}

Area OffsetArea(const Area& area, int rows, int columns)
{
    // The sums are taken in 64 bits, so a huge offset cannot wrap around before the bounds check.
    // A whole-column area leaves the sheet on any non-zero row offset.
    const std::int64_t top = std::int64_t(area.Top) + rows;
    const std::int64_t bottom = std::int64_t(area.Bottom) + rows;
    const std::int64_t left = std::int64_t(area.Left) + columns;
    const std::int64_t right = std::int64_t(area.Right) + columns;
    if (top < 0 || bottom >= kSheetRows || left < 0 || right >= kSheetColumns)
        Refuse("範囲がシートの外に出ます: " + AreaAddress(area) + " から " + std::to_string(rows) + " 行 " +
               std::to_string(columns) + " 列");
    return Area{static_cast<int>(top), static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right)};
}

std::string AreaAddress(const Area& area)
{
    // Whole columns are written with a colon even for one column, as "A:A".
    if (area.WholeColumns()) return ColumnLetters(area.Left) + ":" + ColumnLetters(area.Right);
    std::string text = ColumnLetters(area.Left) + std::to_string(area.Top + 1);
    // A single cell has no second corner: "C2", not "C2:C2".
    if (area.CellCount() > 1) text += ":" + ColumnLetters(area.Right) + std::to_string(area.Bottom + 1);
    return text;
}

void SheetModel::RequireOpen(const char* what) const
{
    if (closed_) Refuse("ブックは書き出し済みです");
    // A null what checks only that the sheet is closed. Named changes, such as the name and the
    // font, are also refused once rows went out.
    if (what && wentOut_) Refuse(std::string(what) + " は行を書き出した後には変えられません");
}

void SheetModel::SetName(std::string_view name)
{
    RequireOpen("シート名");
    const std::size_t characters = CharacterCount(name);
    // Length is counted in characters, not bytes. The emptiness test comes first, so front() and
    // back() never see an empty name. An apostrophe is refused only at either end.
    if (characters == 0 || characters > kMaxSheetNameLength ||
        name.find_first_of(kSheetNameForbidden) != std::string_view::npos || name.front() == '\'' ||
        name.back() == '\'')
        Refuse("シート名が正しくありません: " + std::string(name));
    Name = name;
}

const Cell* SheetModel::CellAt(int row, int column) const
{
    // Rows below firstHeld_ already went out, and rows past the deque were never touched; both
    // give nullptr.
    if (row < firstHeld_ || static_cast<std::size_t>(row - firstHeld_) >= rows_.size()) return nullptr;
    const std::vector<Cell>& cells = rows_[static_cast<std::size_t>(row - firstHeld_)];
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(column)];
}

// A row leaves the sheet only once it is written, so a failing sink leaves
// it held.
void SheetModel::SendRowsAbove(int row)
{
    // For example, with firstHeld_ 0 and three rows held, touching row 10 writes rows 0 to 2,
    // empties the deque and moves firstHeld_ straight to 10.
    while (firstHeld_ < row) {
        if (!rows_.empty()) {
            sink_->WriteRow(*this, firstHeld_, rows_.front());
            rows_.pop_front();
            wentOut_ = true;
        } else {
            firstHeld_ = row;  // rows never touched have nothing to write
            break;
        }
        ++firstHeld_;
    }
}

// Only ForEachCell calls this, once it made sure the area is still held.
Cell& SheetModel::At(int row, int column)
{
    // Without a sink, rows are never sent and the deque keeps every row from 0 on. With one,
    // touching the next row of a block sends the row above it.
    if (sink_) SendRowsAbove(row);
    // This is never negative: ForEachCell refused any Top above firstHeld_, and SendRowsAbove
    // moves firstHeld_ to row at most.
    const auto r = static_cast<std::size_t>(row - firstHeld_);
    const auto c = static_cast<std::size_t>(column);
    // Untouched rows in between become empty vectors, and a row grows only up to the column
    // touched.
    if (r >= rows_.size()) rows_.resize(r + 1);
    std::vector<Cell>& cells = rows_[r];
    if (c >= cells.size()) cells.resize(c + 1);
    return cells[c];
}

void SheetModel::Close()
{
    RequireOpen(nullptr);
    if (sink_) {
        // Passes one past the last held row, so every held row goes to the sink before the sheet
        // is closed.
        SendRowsAbove(firstHeld_ + static_cast<int>(rows_.size()));
    }
    closed_ = true;
}

template <typename Visit> void SheetModel::ForEachCell(const Area& area, Visit visit)
{
    RequireOpen(nullptr);
    // Both checks run before any cell is touched. "A:B" holds 2,097,152 cells and is refused.
    if (area.CellCount() > kMaxAreaCells) Refuse("範囲が大きすぎます: " + AreaAddress(area));
    if (area.Top < firstHeld_)
        Refuse("行 " + std::to_string(area.Top + 1) + " は書き出し済みです: " + AreaAddress(area));
    for (int row = area.Top; row <= area.Bottom; ++row)
        for (int column = area.Left; column <= area.Right; ++column) visit(At(row, column));
}

void SheetModel::SetValue(const Area& area, std::string_view text)
{
    // Refused here rather than when the file is written, so that the caller
    // learns which cell it was and everything before it stays.
    if (text.size() > kMaxCellCharacters && CharacterCount(text) > kMaxCellCharacters)
        Refuse("セルに入る文字数 (" + std::to_string(kMaxCellCharacters) + ") を超えています: " + AreaAddress(area));
    // The byte test comes first and is cheap: text of at most 32767 bytes cannot hold more
    // characters than that.
    ForEachCell(area, [text](Cell& cell) {
        cell.Value.assign(text);
        cell.HasValue = true;
    });
}

void SheetModel::SetColorIndex(const Area& area, int index)
{
    // The none value is stored as 0, which Cell::ColorIndex takes to mean no interior colour.
    if (index != kColorIndexNone && (index < 1 || index > kPaletteSize))
        Refuse("色番号が正しくありません: " + std::to_string(index));
    const auto value = static_cast<std::uint8_t>(index == kColorIndexNone ? 0 : index);
    ForEachCell(area, [value](Cell& cell) { cell.ColorIndex = value; });
}

void SheetModel::SetTopBorder(const Area& area, int weight)
{
    if (!IsBorderWeight(weight)) Refuse("罫線の太さが正しくありません: " + std::to_string(weight));
    // Only the area's top row is walked, so a border on "B2:D5" sets the top borders of B2:D2
    // alone.
    ForEachCell(Area{area.Top, area.Left, area.Top, area.Right},
                [weight](Cell& cell) { cell.TopWeight = static_cast<std::uint8_t>(weight); });
}

void SheetModel::SetFont(const Area& area, std::string_view name)
{
    RequireOpen("Font.Name");
    // The font belongs to the sheet, not to its cells, so only the whole sheet may take it.
    RequireWholeSheet(area, "Font.Name");
    if (name.empty()) Refuse("フォント名がありません");
    FontName = name;
}

void SheetModel::SetFontSize(const Area& area, int points)
{
    RequireOpen("Font.Size");
    RequireWholeSheet(area, "Font.Size");
    // Points from 1 to 409 are accepted.
    if (points < 1 || points > 409) Refuse("フォントの大きさが正しくありません: " + std::to_string(points));
    FontSize = points;
}

void SheetModel::SetColumnWidth(const Area& area, int width)
{
    RequireOpen(nullptr);
    // The columns are not held rows, so widths are still accepted after rows went out; only
    // closing stops them.
    if (width < 0 || width > kMaxColumnWidth) Refuse("列幅が正しくありません: " + std::to_string(width));
    // Every column of the area gets the width whatever rows it spans, and map entries are made on
    // demand.
    for (int column = area.Left; column <= area.Right; ++column) columns_[column].Width = width;
}

void SheetModel::SetNumberFormat(const Area& area, std::string_view format)
{
    RequireOpen(nullptr);
    // Like widths, formats live per column and stay changeable until Close.
    if (!area.WholeColumns()) Refuse("NumberFormat は列全体にだけ設定できます: " + AreaAddress(area));
    for (int column = area.Left; column <= area.Right; ++column) columns_[column].NumberFormat = format;
}

}  // namespace tovali::automation
