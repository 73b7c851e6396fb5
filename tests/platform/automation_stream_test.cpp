// The file written while a sheet's rows come: every row handed over reaches
// the file in order, a row the library refuses fails the file at a later call
// with nothing left behind, and a stream dropped unfinished leaves nothing.
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"
#include "platform/automation/spreadsheetmodel.h"
#include "platform/automation/xlsxfile.h"
#include "support/file_size_limit.h"
#include "support/open_descriptors.h"
#include "support/temp_dir.h"
#include "support/xlsx_reader.h"

namespace automation = tovali::automation;
using automation::AutomationError;
using automation::Cell;

namespace {

std::vector<Cell> TextRow(const std::string& text)
{
    std::vector<Cell> cells(2);
    cells[1].Value = text;
    cells[1].HasValue = true;
    return cells;
}

class AutomationStreamTest : public tovali::TempDirTest {
protected:
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        return names;
    }
    std::string Path() const { return dir_ + "/book.xlsx"; }
};

// Many more rows than wait for the writer at once.
TEST_F(AutomationStreamTest, EveryRowHandedOverReachesTheFileInOrder)
{
    constexpr int kRows = 5000;
    automation::WorkbookModel book;
    const automation::SheetModel& sheet = book.Sheets.front();
    {
        automation::XlsxStream stream(book, Path());
        for (int row = 0; row < kRows; ++row) stream.WriteRow(sheet, row, TextRow("row " + std::to_string(row)));
        stream.Finish(book);
    }
    const tovali::test::XlsxSheet read = tovali::test::ReadXlsx(Path());
    ASSERT_EQ(read.Cells.size(), std::size_t(kRows));
    for (int row = 0; row < kRows; row += 499)
        EXPECT_EQ(read.Cells.at("B" + std::to_string(row + 1)).Text, "row " + std::to_string(row));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"book.xlsx"});
}

// The formats that later rows take are made while earlier rows are written.
TEST_F(AutomationStreamTest, RowsKeepTheLookOfFormatsMadeWhileEarlierRowsAreWritten)
{
    constexpr int kRowsPerColour = 100;
    constexpr int kRows = automation::kPaletteSize * kRowsPerColour;
    // Every entry of the palette, black (the first) among them.
    const auto colourOf = [](int row) { return row / kRowsPerColour % automation::kPaletteSize + 1; };
    automation::WorkbookModel book;
    const automation::SheetModel& sheet = book.Sheets.front();
    {
        automation::XlsxStream stream(book, Path());
        for (int row = 0; row < kRows; ++row) {
            std::vector<Cell> cells = TextRow("row");
            cells[1].ColorIndex = std::uint8_t(colourOf(row));
            stream.WriteRow(sheet, row, cells);
        }
        stream.Finish(book);
    }
    const tovali::test::XlsxSheet read = tovali::test::ReadXlsx(Path());
    for (int row = 0; row < kRows; row += kRowsPerColour / 2) {
        const automation::PaletteColour& colour = automation::PaletteEntry(colourOf(row));
        char rgb[16];
        std::snprintf(rgb, sizeof rgb, "FF%02X%02X%02X", colour.Red, colour.Green, colour.Blue);
        EXPECT_EQ(read.Cells.at("B" + std::to_string(row + 1)).FillRgb, rgb) << row;
    }
}

TEST_F(AutomationStreamTest, ARowTheLibraryRefusesFailsTheFileWithNothingLeft)
{
    automation::WorkbookModel book;
    const automation::SheetModel& sheet = book.Sheets.front();
    std::vector<std::string> messages;
    {
        automation::XlsxStream stream(book, Path());
        // Rows go out in order: one above a row written is refused.
        stream.WriteRow(sheet, 5, TextRow("five"));
        stream.WriteRow(sheet, 3, TextRow("three"));
        for (int row = 6; row < 3000 && messages.empty(); ++row) {
            try {
                stream.WriteRow(sheet, row, TextRow("more"));
            } catch (const AutomationError& e) {
                messages.push_back(e.what());
            }
        }
        try {
            stream.Finish(book);
        } catch (const AutomationError& e) {
            messages.push_back(e.what());
        }
    }
    const std::string expected =
        "ブックを保存できません: " + Path() + ": " + lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
    ASSERT_FALSE(messages.empty());
    for (const std::string& message : messages) EXPECT_EQ(message, expected);
    EXPECT_TRUE(FolderNames().empty());
}

TEST_F(AutomationStreamTest, AStreamDroppedUnfinishedLeavesNothing)
{
    automation::WorkbookModel book;
    {
        automation::XlsxStream stream(book, Path());
        for (int row = 0; row < 1000; ++row) stream.WriteRow(book.Sheets.front(), row, TextRow("x"));
    }
    EXPECT_TRUE(FolderNames().empty());
}

}  // namespace

// A disk that fills while the rows are written, or while the closing copies
// them into the sheet, fails the export: the library itself lets those
// writes fail unseen, and a sheet with rows missing from its middle would
// reach the spreadsheet application as done. Every file the export opened
// is closed: one left open, already deleted, would keep the disk full.
TEST_F(AutomationStreamTest, AFullDiskFailsTheFileWithNothingLeft)
{
    automation::WorkbookModel book;
    automation::SheetModel& sheet = book.Sheets.front();
    constexpr int kRows = 30000;
    for (int row = 0; row < kRows; ++row)
        sheet.SetValue(automation::Area{row, 1, row, 1}, "line " + std::to_string(row) + " of some text to fill it");
    automation::WriteXlsxFile(book, Path());
    const std::size_t sheetSize = tovali::test::UnzipEntry(Path(), "xl/worksheets/sheet1.xml").size();
    ASSERT_GT(sheetSize, std::size_t(1) << 20);
    std::filesystem::remove(Path());
    // No room at all: the row file fills at once, and the closing fails at
    // the workbook's first part, before it reaches the row file. Half the
    // sheet: the row file fills. The sheet less a few bytes: the row file
    // fits, the sheet the closing makes of it does not.
    for (const std::size_t limit : {std::size_t(0), sheetSize / 2, sheetSize - 64}) {
        SCOPED_TRACE(limit);
        std::string message;
        const std::size_t descriptors = tovali::testing::OpenDescriptors();
        {
            const tovali::testing::FileSizeLimit full(limit);
            try {
                automation::WriteXlsxFile(book, Path());
            } catch (const AutomationError& e) {
                message = e.what();
            }
        }
        EXPECT_EQ(message, "ブックを保存できません: " + Path() + ": " + std::strerror(EFBIG));
        EXPECT_TRUE(FolderNames().empty());
        EXPECT_EQ(tovali::testing::OpenDescriptors(), descriptors);
    }
}
