// The in-memory workbook of our spreadsheet application: addresses, what a
// sheet accepts and refuses, and the file names workbooks are written under.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/automation/automation.h"
#include "platform/automation/spreadsheetmodel.h"
#include "platform/automation/spreadsheetserver.h"
#include "platform/automation/xlsxfile.h"
#include "textcodes/temp_dir.h"

namespace automation = tovali::automation;
using automation::Area;
using automation::AutomationError;

namespace {

constexpr int kLastRow = automation::kSheetRows - 1;

// Areas are {top row, left column, bottom row, right column}, counted from 0: "C2" is row 1,
// column 2, and "D4:B2" comes back with its corners in order as B2:D4. Each case is parsed and
// then written back, so the written form is uppercase with the top-left corner first.
TEST(AutomationAddressTest, ReadsCellsBlocksAndColumns)
{
    struct Case {
        const char* address;
        Area area;
        const char* written;
    } const cases[] = {
        {"C2", {1, 2, 1, 2}, "C2"},          {"b4:d4", {3, 1, 3, 3}, "B4:D4"},
        {"D4:B2", {1, 1, 3, 3}, "B2:D4"},    {"A:A", {0, 0, kLastRow, 0}, "A:A"},
        {"F:G", {0, 5, kLastRow, 6}, "F:G"}, {"XFD1048576", {kLastRow, 16383, kLastRow, 16383}, "XFD1048576"},
        {"AA10", {9, 26, 9, 26}, "AA10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(automation::ParseRangeAddress(c.address), c.area) << c.address;
        EXPECT_EQ(automation::AreaAddress(c.area), c.written) << c.address;
    }
    // A single column letter names the whole column, from row 0 to the last row.
    EXPECT_EQ(automation::ParseColumnsAddress("D"), (Area{0, 3, kLastRow, 3}));
}

// The refused forms include a bare column or row, row 0, a row or column past XFD1048576, a half
// range, a trailing space and $ signs.
TEST(AutomationAddressTest, RefusesWhatNamesNoPlaceOnTheSheet)
{
    for (const char* address : {"", "A", "2", "A0", "A1048577", "XFE1", "A1:B", "A:B2", "A1:", "C2 ", "$C$2", "A-1"})
        EXPECT_THROW(automation::ParseRangeAddress(address), AutomationError) << address;
    for (const char* address : {"A1", "A:A1", ""})
        EXPECT_THROW(automation::ParseColumnsAddress(address), AutomationError) << address;
}

// The second argument moves rows and the third moves columns; a move past the last row or before
// column 0 throws instead of clamping.
TEST(AutomationAddressTest, OffsetsStayOnTheSheet)
{
    EXPECT_EQ(automation::OffsetArea({3, 1, 3, 1}, 1, 0), (Area{4, 1, 4, 1}));
    EXPECT_EQ(automation::OffsetArea({4, 1, 4, 1}, 0, 6), (Area{4, 7, 4, 7}));
    EXPECT_THROW(automation::OffsetArea({kLastRow, 1, kLastRow, 1}, 1, 0), AutomationError);
    EXPECT_THROW(automation::OffsetArea({0, 0, 0, 0}, 0, -1), AutomationError);
}

TEST(AutomationSheetTest, RefusesArgumentsTheApplicationRefuses)
{
    automation::SheetModel sheet;
    const Area cell{4, 3, 4, 3};
    // Colour index 0 and 57 are both refused.
    EXPECT_THROW(sheet.SetColorIndex(cell, 0), AutomationError);
    EXPECT_THROW(sheet.SetColorIndex(cell, 57), AutomationError);
    EXPECT_THROW(sheet.SetTopBorder(cell, 5), AutomationError);
    EXPECT_THROW(sheet.SetColumnWidth(cell, 256), AutomationError);
    EXPECT_THROW(sheet.SetNumberFormat(cell, "@"), AutomationError);
    EXPECT_THROW(sheet.SetFont(cell, "x"), AutomationError);
    // A value may not go to whole columns.
    EXPECT_THROW(sheet.SetValue(automation::ParseRangeAddress("A:B"), "x"), AutomationError);
    // A 32-character ASCII name is refused, as are names with / or brackets and a name in quotes.
    for (const char* name : {"", "a/b", "a[1]", "'quoted'", "12345678901234567890123456789012"})
        EXPECT_THROW(sheet.SetName(name), AutomationError) << name;
    // Each character here is three bytes in UTF-8, so 32767 of them make 98301 bytes. That value
    // is taken and one more character is refused, so the length limit counts characters, not
    // bytes.
    std::string longest;
    for (int i = 0; i < 32767; ++i) longest += "あ";
    EXPECT_THROW(sheet.SetValue(cell, longest + "x"), AutomationError);
    // A refused call creates no cell.
    EXPECT_EQ(sheet.CellAt(4, 3), nullptr);  // nothing refused left a trace
    sheet.SetValue(cell, longest);
    EXPECT_EQ(sheet.CellAt(4, 3)->Value.size(), longest.size());
    // This name is more than 31 bytes in UTF-8 but few characters, and it is taken: the name limit
    // also counts characters.
    sheet.SetName("２６１２１６ 全角でも三十一字まで");
    // -4142 is accepted and stored as ColorIndex 0.
    sheet.SetColorIndex(cell, -4142);  // no colour
    EXPECT_EQ(sheet.CellAt(4, 3)->ColorIndex, 0);
}

// B4:D5 covers rows 3 to 4 and columns 1 to 3. The top border goes only to row 3, the block's
// first row, and row 4 keeps weight 0.
TEST(AutomationSheetTest, ABlockTakesValueColourAndItsTopEdge)
{
    automation::SheetModel sheet;
    const Area block = automation::ParseRangeAddress("B4:D5");
    sheet.SetValue(block, "v");
    sheet.SetColorIndex(block, 15);
    sheet.SetTopBorder(block, automation::kWeightMedium);
    EXPECT_EQ(sheet.CellAt(4, 3)->Value, "v");
    EXPECT_EQ(sheet.CellAt(4, 3)->ColorIndex, 15);
    EXPECT_EQ(sheet.CellAt(3, 1)->TopWeight, automation::kWeightMedium);
    EXPECT_EQ(sheet.CellAt(4, 1)->TopWeight, 0);
    sheet.SetColumnWidth(automation::ParseColumnsAddress("B:C"), 6);
    // Columns() is indexed by column number, so at(2) is column C.
    EXPECT_EQ(sheet.Columns().at(2).Width, 6);
}

// Rows handed over as "row:value,value".
class RecordingSink : public automation::RowSink {
public:
    // Each cell's value is followed by a comma, so "1:,,C2," is row 1 with columns 0 and 1 empty
    // before C2.
    void WriteRow(const automation::SheetModel&, int row, const std::vector<automation::Cell>& cells) override
    {
        std::string text = std::to_string(row) + ":";
        for (const automation::Cell& cell : cells) text += cell.Value + ",";
        rows.push_back(text);
    }
    std::vector<std::string> rows;
};

// While it streams, the sheet keeps only the rows from the last one written downward. Writing row
// 3 hands over row 1, and row 3 stays held.
TEST(AutomationSheetTest, AStreamingSheetHandsOverTheRowsAboveTheOneWritten)
{
    automation::SheetModel sheet;
    RecordingSink sink;
    sheet.StreamTo(&sink);
    sheet.SetValue({1, 2, 1, 2}, "C2");
    sheet.SetValue({3, 1, 3, 1}, "B4");
    sheet.SetValue({3, 0, 3, 0}, "A4");
    EXPECT_EQ(sink.rows, std::vector<std::string>{"1:,,C2,"});
    EXPECT_EQ(sheet.FirstHeldRow(), 3);
    EXPECT_EQ(sheet.HeldRows().size(), 1u);
    // Rows never touched are skipped; a block goes out row by row.
    sheet.SetValue(automation::ParseRangeAddress("A7:A8"), "v");
    // A7:A8 sends held row 3, then sends block row 6, and keeps row 7 held. Rows 2, 4 and 5 are
    // never touched and never sent.
    EXPECT_EQ(sink.rows, (std::vector<std::string>{"1:,,C2,", "3:A4,B4,", "6:v,"}));
    // A row that has been handed over is no longer kept, so CellAt finds nothing.
    EXPECT_EQ(sheet.CellAt(3, 0), nullptr);
    EXPECT_EQ(sheet.CellAt(7, 0)->Value, "v");
    // Close hands over the row still held and leaves no rows.
    sheet.Close();
    EXPECT_EQ(sink.rows.back(), "7:v,");
    EXPECT_TRUE(sheet.HeldRows().empty());
}

// What went out is fixed: its cells, the sheet's name and font; a closed
// sheet takes nothing.
TEST(AutomationSheetTest, AStreamingSheetRefusesToChangeWhatWentOut)
{
    automation::SheetModel sheet;
    RecordingSink sink;
    sheet.StreamTo(&sink);
    const Area whole{0, 0, kLastRow, automation::kSheetColumns - 1};
    sheet.SetName("before");
    sheet.SetFont(whole, "font");
    sheet.SetValue({1, 1, 1, 1}, "x");
    // Row 1 is still held, so nothing has gone out yet. Writing row 4 then sends row 1.
    EXPECT_FALSE(sheet.RowsWentOut());
    sheet.SetValue({4, 1, 4, 1}, "y");
    EXPECT_TRUE(sheet.RowsWentOut());
    EXPECT_THROW(sheet.SetValue({1, 1, 1, 1}, "z"), AutomationError);
    // The colour call is refused as a whole because B2:B5 covers row 1, which has already gone
    // out.
    EXPECT_THROW(sheet.SetColorIndex(automation::ParseRangeAddress("B2:B5"), 3), AutomationError);
    EXPECT_THROW(sheet.SetName("after"), AutomationError);
    EXPECT_THROW(sheet.SetFont(whole, "other"), AutomationError);
    EXPECT_THROW(sheet.SetFontSize(whole, 9), AutomationError);
    EXPECT_EQ(sheet.Name, "before");
    sheet.SetColumnWidth(automation::ParseColumnsAddress("B"), 6);  // columns are written at the end
    // Row 4 is still held, so a second cell can join it before Close.
    sheet.SetValue({4, 2, 4, 2}, "same row");
    sheet.Close();
    EXPECT_THROW(sheet.SetValue({9, 1, 9, 1}, "late"), AutomationError);
    EXPECT_THROW(sheet.SetColumnWidth(automation::ParseColumnsAddress("B"), 7), AutomationError);
    EXPECT_EQ(sink.rows, (std::vector<std::string>{"1:,x,", "4:,y,same row,"}));
}

// Only an optional minus and digits become a number, with at most 15 digits. The "@" format keeps
// even such text as text.
TEST(AutomationFileTest, StoresPlainWholeNumbersAsNumbersOutsideTextColumns)
{
    struct Case {
        const char* text;
        const char* format;
        bool number;
    } const cases[] = {
        {"12", "", true},
        {"-3", "", true},
        {"12", "@", false},
        {"1.5", "", false},
        {"", "", false},
        {"-", "", false},
        {" 1", "", false},
        {"1e3", "", false},
        {"123456789012345", "", true},
        {"1234567890123456", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(automation::StoresAsNumber(c.text, c.format), c.number) << c.text;
}

// An exact _x followed by four hex digits and _ has its leading underscore written as _x005F_. An
// uppercase X, a non-hex digit, fewer than four digits or a missing closing underscore leave the
// text unchanged.
TEST(AutomationFileTest, EscapesTextThatLooksLikeAnEscape)
{
    struct Case {
        const char* text;
        const char* stored;
    } const cases[] = {
        {"plain", "plain"},
        {"_x0041_", "_x005F_x0041_"},
        {"a_x00e9_b", "a_x005F_x00e9_b"},
        {"_x0041__x0042_", "_x005F_x0041__x005F_x0042_"},
        {"_x005F_", "_x005F_x005F_"},
        {"_x12_", "_x12_"},
        {"_x004G_", "_x004G_"},
        {"_X0041_", "_X0041_"},
        {"_x0041", "_x0041"},
        {"__x0041_", "__x005F_x0041_"},
    };
    for (const Case& c : cases) {
        std::string buffer;
        EXPECT_EQ(automation::EscapedText(c.text, buffer), c.stored) << c.text;
    }
}

using AutomationFileWriteTest = tovali::TempDirTest;

TEST_F(AutomationFileWriteTest, AFileThatCannotBeWrittenIsReported)
{
    const std::string path = dir_ + "/missing folder/book.xlsx";
    try {
        automation::WriteXlsxFile(automation::WorkbookModel{}, path);
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        // The error names the path it could not write.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

// An unused name gets ".xlsx" added. When that file exists, " (2)", " (3)" and so on are tried, so
// with the first two taken the answer is " (3)".
TEST_F(AutomationFileWriteTest, NamesWorkbooksAfterTheirSheetWithoutReplacingAFile)
{
    const std::string folder = dir_ + "/";
    EXPECT_EQ(automation::WorkbookFileName(folder, "261216 010203"), folder + "261216 010203.xlsx");
    // The temporary stream writes "x" and closes at the end of the statement, leaving the file on
    // disk.
    std::ofstream(folder + "261216 010203.xlsx") << "x";
    std::ofstream(folder + "261216 010203 (2).xlsx") << "x";
    EXPECT_EQ(automation::WorkbookFileName(folder, "261216 010203"), folder + "261216 010203 (3).xlsx");
}

}  // namespace
