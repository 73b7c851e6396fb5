// The export through our own spreadsheet application: the workbook written
// as an .xlsx file into the cache folder and handed to the desktop's
// application, read back cell by cell.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/fake_desktop.h"
#include "support/file_size_limit.h"
#include "support/open_descriptors.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

using tovali::test::FakeDesktop;
using tovali::test::ReadXlsx;
using tovali::test::XlsxSheet;

namespace {

class ExportFileTest : public tovali::test::WindowTest {
protected:
    TForm1& StartCompared(const std::vector<std::string>& a, const std::vector<std::string>& b)
    {
        TForm1& w = StartWith(a, b);
        w.LblAFile->setText(QStringLiteral("[UTF8] 左.txt"));
        w.LblBFile->setText(QStringLiteral("右.txt"));
        w.BtnChk->click();
        dialogs.Clear();
        return w;
    }
    // The one file the export left in the cache folder.
    std::string WrittenFile() const
    {
        const QStringList files = QDir(QString::fromStdString(desktop.Folder())).entryList(QDir::Files);
        EXPECT_EQ(files.size(), 1) << files.join(QLatin1Char(',')).toStdString();
        return files.isEmpty() ? std::string() : desktop.Folder() + files.front().toStdString();
    }

    FakeDesktop desktop;
};

TEST_F(ExportFileTest, WritesTheSheetAndOpensIt)
{
    // "ｶﾅ" and "漢字" as Shift_JIS bytes in the panes.
    StartCompared({"x", "\xB6\xC5", "y"}, {"x", "\x8A\xBF\x8E\x9A", "z", "y"});
    form->PopAExAll->trigger();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Excel転送終了"});

    const std::string file = WrittenFile();
    ASSERT_EQ(desktop.Opened, std::vector<std::string>{file});
    const XlsxSheet sheet = ReadXlsx(file);
    EXPECT_EQ(desktop.Folder() + sheet.Name + ".xlsx", file);
    EXPECT_EQ(sheet.Name.size(), 13u) << sheet.Name;

    struct Expect {
        const char* cell;
        const char* text;
        const char* fill;
    } const cells[] = {
        {"C2", "[UTF8] 左.txt", ""},
        {"G2", "右.txt", ""},
        {"B4", "参照行", "FFC0C0C0"},
        {"C4", "行", "FFC0C0C0"},
        {"D4", "テストＡ", "FFC0C0C0"},
        {"F4", "参照行", "FFC0C0C0"},
        {"G4", "行", "FFC0C0C0"},
        {"H4", "テストＢ", "FFC0C0C0"},
        {"C5", "1", ""},
        {"D5", "x", ""},
        {"E5", " ", ""},
        {"G5", "1", ""},
        {"H5", "x", ""},
        {"B6", "変更", ""},
        {"C6", "2", ""},
        {"D6", "ｶﾅ", "FFFFFFCC"},
        {"F6", "変更", ""},
        {"H6", "漢字", "FFFFFFCC"},
        {"F7", "追加", ""},
        {"G7", "3", ""},
        {"H7", "z", "FFCCCCFF"},
        {"C8", "3", ""},
        {"H8", "y", ""},
    };
    for (const Expect& e : cells) {
        const auto found = sheet.Cells.find(e.cell);
        ASSERT_NE(found, sheet.Cells.end()) << e.cell;
        EXPECT_EQ(found->second.Text, e.text) << e.cell;
        EXPECT_EQ(found->second.FillRgb, e.fill) << e.cell;
        EXPECT_EQ(found->second.FontName, "ＭＳ ゴシック") << e.cell;
        EXPECT_EQ(found->second.FontSize, "9") << e.cell;
        EXPECT_EQ(found->second.TopBorder, "") << e.cell;
    }
    // TextA's side of TextB's added line stays empty.
    EXPECT_EQ(sheet.Cells.count("B7") + sheet.Cells.count("C7") + sheet.Cells.count("D7"), 0u);
    // Line numbers are numbers; texts stay texts in their text-formatted columns.
    EXPECT_TRUE(sheet.Cells.at("C5").Number);
    EXPECT_FALSE(sheet.Cells.at("D5").Number);
    EXPECT_EQ(sheet.Cells.at("D5").NumberFormatId, 49);

    std::map<int, std::string> widths;
    for (const tovali::test::XlsxColumn& c : sheet.Columns)
        for (int column = c.Min; column <= c.Max && column <= 9; ++column) widths[column] = c.Width;
    for (const auto& [column, width] : std::map<int, int>{{1, 3}, {2, 6}, {3, 6}, {4, 50}, {6, 6}, {7, 6}, {8, 50}})
        EXPECT_EQ(int(std::stod(widths[column])), width) << "column " << column;
}

TEST_F(ExportFileTest, MarksLeftOutRowsWithAMediumTopBorder)
{
    TForm1& w = StartCompared(tovali::test::Numbered(20, "a"), tovali::test::Numbered(20, "a"));
    w.AddRow = 1;
    w.MemoB->Lines().Put(3, "changed");
    w.MemoB->Lines().Put(12, "changed too");
    w.BtnChk->click();
    dialogs.Clear();
    w.PopAExPart->trigger();
    const XlsxSheet sheet = ReadXlsx(WrittenFile());
    // Rows 2 to 4 and 11 to 13 of the texts, each block led by the border.
    for (const char* cell : {"B5", "C5", "D5", "E5", "F5", "G5", "H5", "B8", "H8"})
        EXPECT_EQ(sheet.Cells.count(cell) ? sheet.Cells.at(cell).TopBorder : "<none>", "medium") << cell;
    for (const char* cell : {"C6", "C7", "C9", "I5"})
        EXPECT_EQ(sheet.Cells.count(cell) ? sheet.Cells.at(cell).TopBorder : "<none>", "") << cell;
    EXPECT_EQ(sheet.Cells.at("C5").Text, "3");
    EXPECT_EQ(sheet.Cells.at("H6").Text, "changed");
    EXPECT_EQ(sheet.Cells.at("C8").Text, "12");
    EXPECT_EQ(sheet.Cells.at("D10").Text, "a13");
    EXPECT_EQ(sheet.Cells.count("C11"), 0u);
}

// The file format reads "_x" with four hexadecimal digits and "_" as the
// character of that code, so a text holding such a sequence is written with
// its underscore escaped and reads back as it was.
TEST_F(ExportFileTest, TextThatLooksLikeAnEscapeReadsBackAsItWas)
{
    const std::vector<std::string> lines = {"_x0041_", "a_x00e9_b_x00E9_", "_x005F_x0041_", "_x12_ _x004_ _X0041_",
                                            "__x0041__"};
    StartCompared(lines, lines);
    form->PopAExAll->trigger();
    const XlsxSheet sheet = ReadXlsx(WrittenFile());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string row = std::to_string(5 + i);
        EXPECT_EQ(sheet.Cells.at("D" + row).Text, lines[i]) << row;
        EXPECT_EQ(sheet.Cells.at("H" + row).Text, lines[i]) << row;
    }
}

TEST_F(ExportFileTest, SaysTheApplicationCannotStartWhenNoneIsRegistered)
{
    desktop.Handler.reset();
    StartCompared({"a"}, {"b"});
    form->PopAExAll->trigger();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"Excelが起動できません"});
    EXPECT_EQ(desktop.Asked(), std::vector<std::string>{std::string(tovali::automation::kXlsxMimeType)});
    EXPECT_TRUE(QDir(QString::fromStdString(desktop.Folder())).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(desktop.Opened.empty());
}

// A workbook that cannot be written is no finished export: the error leaves
// the handler for the application's error box and nothing is opened.
TEST_F(ExportFileTest, AWorkbookThatCannotBeWrittenIsNoFinishedExport)
{
    desktop.Target = desktop.Folder() + "missing/";
    TForm1& w = StartCompared({"a"}, {"b"});
    try {
        w.PopAExAllClick(w.PopAExAll);
        ADD_FAILURE() << "no error";
    } catch (const tovali::automation::AutomationError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("ブックを保存できません: " + desktop.Target)) << e.what();
    }
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_TRUE(desktop.Opened.empty());
}

// An export onto a full disk fails, and each failure closes every file it
// opened: the cache folder's disk has its room back at once.
TEST_F(ExportFileTest, AFullDiskLeavesNoFileOpen)
{
    constexpr int kLines = 20000;
    std::vector<std::string> a;
    std::vector<std::string> b;
    for (int i = 0; i < kLines; ++i) {
        a.push_back("line " + std::to_string(i) + " of a text long enough to fill a small disk");
        b.push_back(i % 10 ? a.back() : "another line " + std::to_string(i));
    }
    TForm1& w = StartCompared(a, b);
    const std::size_t descriptors = tovali::testing::OpenDescriptors();
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string message;
        {
            const tovali::testing::FileSizeLimit full(0);
            try {
                w.PopAExAllClick(w.PopAExAll);
            } catch (const tovali::automation::AutomationError& e) {
                message = e.what();
            }
        }
        EXPECT_TRUE(message.starts_with("ブックを保存できません: ")) << attempt << ": " << message;
        EXPECT_TRUE(QDir(QString::fromStdString(desktop.Folder())).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(tovali::testing::OpenDescriptors(), descriptors) << attempt;
    }
    EXPECT_TRUE(desktop.Opened.empty());
}

}  // namespace
