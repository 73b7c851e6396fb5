// Writes a workbook of our spreadsheet application as an .xlsx file.
#pragma once

#include <memory>
#include <string>

#include "platform/automation/spreadsheetmodel.h"

namespace tovali::automation {

// A workbook's file, written while the workbook is filled: each sheet's rows
// go out in order as the sheet hands them over, so memory holds no more than
// a row. The file is made beside the target and takes the target's place
// only when Finish completes it; a stream dropped unfinished leaves nothing.
// Every failure throws AutomationError naming the file and the reason.
class XlsxStream final : public RowSink {
public:
    // The book's sheets are named as they are now: a sheet's name is fixed
    // once its rows go out.
    XlsxStream(const WorkbookModel& book, std::string path);
    ~XlsxStream() override;
    XlsxStream(const XlsxStream&) = delete;
    XlsxStream& operator=(const XlsxStream&) = delete;

    const std::string& Path() const { return path_; }
    // One of the book's sheets' rows; rows of one sheet ascend.
    void WriteRow(const SheetModel& sheet, int row, const std::vector<Cell>& cells) override;
    // Writes the rows the sheets still hold and what applies to whole
    // sheets and columns, then puts the file in place.
    void Finish(const WorkbookModel& book);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string path_;
};

// Puts the workbook, held whole in memory, into path whole or not at all.
void WriteXlsxFile(const WorkbookModel& book, const std::string& path);

// How a cell's text is stored: a plain whole number in a cell that is not
// formatted as text becomes a number, as when it is typed into the cell.
bool StoresAsNumber(std::string_view text, std::string_view numberFormat);

// A text as the file stores it: a reader takes "_x" with four hexadecimal
// digits and "_" for the character of that code, so such a sequence in the
// text itself gets its underscore escaped ("_x005F_").
std::string_view EscapedText(std::string_view text, std::string& buffer);

}  // namespace tovali::automation
