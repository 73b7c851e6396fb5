// The workbooks of our spreadsheet application while a caller fills them:
// cells with their texts, interior colours and top borders, column widths and
// formats, the sheet's font. A sheet that streams holds only the row being
// written: the rows above it go out to the file (xlsxfile.h) as the caller
// moves down, so that a sheet of a million rows takes the memory of one.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tovali::automation {

// The size of a sheet, as the file format allows it.
inline constexpr int kSheetRows = 1048576;
inline constexpr int kSheetColumns = 16384;
// Sheet names the file format accepts.
inline constexpr std::size_t kMaxSheetNameLength = 31;

// A block of cells, 0-based and inclusive; whole columns run over every row.
struct Area {
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;

    bool WholeColumns() const { return Top == 0 && Bottom == kSheetRows - 1; }
    std::int64_t CellCount() const { return std::int64_t(Bottom - Top + 1) * std::int64_t(Right - Left + 1); }
    friend bool operator==(const Area&, const Area&) = default;
};

// "C2", "B4:D4", "A:A", "B:C" (letters in either case). Throws
// AutomationError for anything else or a place outside the sheet.
Area ParseRangeAddress(std::string_view address);
// "B:C" or "D".
Area ParseColumnsAddress(std::string_view address);
// The area moved; throws AutomationError when it would leave the sheet.
Area OffsetArea(const Area& area, int rows, int columns);
// "A1" notation of a cell or block, for messages.
std::string AreaAddress(const Area& area);

struct Cell {
    std::string Value;
    bool HasValue = false;
    std::uint8_t ColorIndex = 0;  // 0: no interior colour
    std::uint8_t TopWeight = 0;   // 0: no top border; else a border weight
};

struct ColumnFormat {
    int Width = -1;            // -1: the standard width
    std::string NumberFormat;  // empty: general
};

class SheetModel;

// Where a streaming sheet's rows go, each once, in ascending order.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Throws AutomationError when the row cannot be written.
    virtual void WriteRow(const SheetModel& sheet, int row, const std::vector<Cell>& cells) = 0;
};

class SheetModel {
public:
    std::string Name = "Sheet1";
    std::string FontName = "ＭＳ Ｐゴシック";
    int FontSize = 11;
    bool Active = false;

    // Each throws AutomationError when the area or the argument is refused;
    // nothing is changed then. Once rows went out, the name and the font are
    // fixed and the rows above the one being written are refused.
    void SetName(std::string_view name);
    void SetValue(const Area& area, std::string_view text);
    void SetColorIndex(const Area& area, int index);
    void SetTopBorder(const Area& area, int weight);
    void SetFont(const Area& area, std::string_view name);
    void SetFontSize(const Area& area, int points);
    void SetColumnWidth(const Area& area, int width);
    void SetNumberFormat(const Area& area, std::string_view format);

    // From now on, touching a cell hands every row above it to sink (which
    // must outlive the sheet's use); without one the sheet keeps every row.
    void StreamTo(RowSink* sink) { sink_ = sink; }
    // Hands every row still held to the sink; then the sheet takes no more
    // changes, as its file is complete.
    void Close();
    bool RowsWentOut() const { return wentOut_; }

    // The rows still held, the first of them being FirstHeldRow(); a row
    // holds cells from column 0 up to its last used one.
    int FirstHeldRow() const { return firstHeld_; }
    const std::deque<std::vector<Cell>>& HeldRows() const { return rows_; }
    const std::map<int, ColumnFormat>& Columns() const { return columns_; }
    // The cell or nullptr when it was never touched or is no longer held.
    const Cell* CellAt(int row, int column) const;

private:
    Cell& At(int row, int column);
    void SendRowsAbove(int row);
    void RequireOpen(const char* what) const;
    // Walks every cell of an area of a bounded size.
    template <typename Visit> void ForEachCell(const Area& area, Visit visit);

    std::deque<std::vector<Cell>> rows_;
    int firstHeld_ = 0;
    std::map<int, ColumnFormat> columns_;
    RowSink* sink_ = nullptr;
    bool wentOut_ = false;
    bool closed_ = false;
};

// A workbook: its sheets, a fixed number of them.
struct WorkbookModel {
    std::vector<SheetModel> Sheets = std::vector<SheetModel>(1);
};

}  // namespace tovali::automation
