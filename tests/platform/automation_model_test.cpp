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
    EXPECT_EQ(automation::ParseColumnsAddress("D"), (Area{0, 3, kLastRow, 3}));
}

TEST(AutomationAddressTest, RefusesWhatNamesNoPlaceOnTheSheet)
{
    for (const char* address : {"", "A", "2", "A0", "A1048577", "XFE1", "A1:B", "A:B2", "A1:", "C2 ", "$C$2", "A-1"})
        EXPECT_THROW(automation::ParseRangeAddress(address), AutomationError) << address;
    for (const char* address : {"A1", "A:A1", ""})
        EXPECT_THROW(automation::ParseColumnsAddress(address), AutomationError) << address;
}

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
    EXPECT_THROW(sheet.SetColorIndex(cell, 0), AutomationError);
    EXPECT_THROW(sheet.SetColorIndex(cell, 57), AutomationError);
    EXPECT_THROW(sheet.SetTopBorder(cell, 5), AutomationError);
    EXPECT_THROW(sheet.SetColumnWidth(cell, 256), AutomationError);
    EXPECT_THROW(sheet.SetNumberFormat(cell, "@"), AutomationError);
    EXPECT_THROW(sheet.SetFont(cell, "x"), AutomationError);
    EXPECT_THROW(sheet.SetValue(automation::ParseRangeAddress("A:B"), "x"), AutomationError);
    for (const char* name : {"", "a/b", "a[1]", "'quoted'", "12345678901234567890123456789012"})
        EXPECT_THROW(sheet.SetName(name), AutomationError) << name;
    std::string longest;
    for (int i = 0; i < 32767; ++i) longest += "あ";
    EXPECT_THROW(sheet.SetValue(cell, longest + "x"), AutomationError);
    EXPECT_EQ(sheet.CellAt(4, 3), nullptr);  // nothing refused left a trace
    sheet.SetValue(cell, longest);
    EXPECT_EQ(sheet.CellAt(4, 3)->Value.size(), longest.size());
    sheet.SetName("２６１２１６ 全角でも三十一字まで");
    sheet.SetColorIndex(cell, -4142);  // no colour
    EXPECT_EQ(sheet.CellAt(4, 3)->ColorIndex, 0);
}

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
    EXPECT_EQ(sheet.Columns().at(2).Width, 6);
}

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

using AutomationFileWriteTest = tovali::TempDirTest;

TEST_F(AutomationFileWriteTest, AFileThatCannotBeWrittenIsReported)
{
    const std::string path = dir_ + "/missing folder/book.xlsx";
    try {
        automation::WriteXlsxFile(automation::WorkbookModel{}, path);
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST_F(AutomationFileWriteTest, NamesWorkbooksAfterTheirSheetWithoutReplacingAFile)
{
    const std::string folder = dir_ + "/";
    EXPECT_EQ(automation::WorkbookFileName(folder, "261216 010203"), folder + "261216 010203.xlsx");
    std::ofstream(folder + "261216 010203.xlsx") << "x";
    std::ofstream(folder + "261216 010203 (2).xlsx") << "x";
    EXPECT_EQ(automation::WorkbookFileName(folder, "261216 010203"), folder + "261216 010203 (3).xlsx");
}

}  // namespace
