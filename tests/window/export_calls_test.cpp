// The spreadsheet export against a recording application: the calls in their
// order, the rows the alignment makes, context rows and gap borders, the
// palette mapping and every failure box with its step number.
#include <regex>

#include <QAction>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/statusbar.h"
#include "support/recording_automation.h"
#include "support/window_fixture.h"

using tovali::DiffEntry;
using tovali::test::RecordingAutomation;
using Lines = std::vector<std::string>;
using Texts = std::vector<std::string>;

namespace {

constexpr int kAdded = tovali::kDiffAdded;
constexpr int kChanged = tovali::kDiffChanged;
constexpr int kMoved = tovali::kDiffMoved;

class ExportTest : public tovali::test::WindowTest {
protected:
    // Filled, with the file names the sheet's heading shows.
    TForm1& StartNamed(const Lines& a, const Lines& b)
    {
        TForm1& w = StartWith(a, b);
        w.LblAFile->setText(QStringLiteral("a.txt"));
        w.LblBFile->setText(QStringLiteral("b.txt"));
        return w;
    }
    void Compare()
    {
        form->BtnChk->click();
        dialogs.Clear();
    }
    void ExportAll() { form->PopAExAll->trigger(); }
    void ExportDifferences() { form->PopBExPart->trigger(); }
    std::vector<std::string> StatusTexts() const
    {
        std::vector<std::string> texts;
        for (const std::string& call : excel.Calls())
            if (call.starts_with("app.StatusBar=")) texts.push_back(call.substr(14));
        return texts;
    }

    RecordingAutomation excel;
};

// Two lines against three, compared: every call of the export in order.
TEST_F(ExportTest, MakesTheCallsInOrderWithTheirArguments)
{
    StartNamed({"x", "y"}, {"x", "z", "y"});
    Compare();
    ExportAll();

    std::vector<std::string> calls = excel.Calls();
    ASSERT_GT(calls.size(), 8u);
    EXPECT_TRUE(std::regex_match(calls[8], std::regex("sheet\\.Name=\\d{6} \\d{6}"))) << calls[8];
    calls[8] = "sheet.Name=<date>";
    const std::vector<std::string> expected = {
        "GetActiveObject(excel.application)", "CreateObject(excel.application)", "app.Visible=true",
        "app.DisplayStatusBar=true", "app.WorkBooks", "books.Add", "book.WorkSheets(1)", "sheet.Activate",
        "sheet.Name=<date>", "app.ScreenUpdating=false",
        // header
        "sheet.Cells", "cells.Font", "font.Name=ＭＳ ゴシック", "font.Size=9", "sheet.Range(C2)", "C2.Value=a.txt",
        "sheet.Range(G2)", "G2.Value=b.txt", "sheet.Range(B4)", "B4.Value=参照行", "sheet.Range(C4)", "C4.Value=行",
        "sheet.Range(D4)", "D4.Value=テストＡ", "sheet.Range(B4:D4)", "B4:D4.Interior", "B4:D4.Interior.ColorIndex=15",
        "sheet.Range(F4)", "F4.Value=参照行", "sheet.Range(G4)", "G4.Value=行", "sheet.Range(H4)", "H4.Value=テストＢ",
        "sheet.Range(F4:H4)", "F4:H4.Interior", "F4:H4.Interior.ColorIndex=15", "sheet.Columns(A:A)",
        "A:A.ColumnWidth=3", "sheet.Columns(B:C)", "B:C.ColumnWidth=6", "sheet.Columns(D:D)", "D:D.ColumnWidth=50",
        "sheet.Columns(D:D)", "D:D.NumberFormat=@", "sheet.Columns(F:G)", "F:G.ColumnWidth=6", "sheet.Columns(H:H)",
        "H:H.ColumnWidth=50", "sheet.Columns(H:H)", "H:H.NumberFormat=@", "sheet.Range(B4)", "sheet.Range(F4)",
        // row 0: x against x
        "B4.Offset(1)", "F4.Offset(1)", "B5.Offset(0,1)", "C5.Value=1", "B5.Offset(0,2)", "D5.Value=x",
        "B5.Offset(0,3)", "E5.Value= ", "F5.Offset(0,1)", "G5.Value=1", "F5.Offset(0,2)", "H5.Value=x",
        "F5.Offset(0,3)", "I5.Value= ", "app.StatusBar=出力中：0行",
        // row 1: z added to TextB
        "B5.Offset(1)", "F5.Offset(1)", "F6.Offset(0,1)", "G6.Value=2", "F6.Offset(0,2)", "H6.Value=z",
        "F6.Offset(0,3)", "I6.Value= ", "H6.Interior", "H6.Interior.ColorIndex=24", "F6.Value=追加",
        "app.StatusBar=出力中：1行",
        // row 2: y against y
        "B6.Offset(1)", "F6.Offset(1)", "B7.Offset(0,1)", "C7.Value=2", "B7.Offset(0,2)", "D7.Value=y",
        "B7.Offset(0,3)", "E7.Value= ", "F7.Offset(0,1)", "G7.Value=3", "F7.Offset(0,2)", "H7.Value=y",
        "F7.Offset(0,3)", "I7.Value= ", "app.StatusBar=出力中：2行",
        // end
        "app.StatusBar=", "app.ScreenUpdating=true"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(dialogs.Texts(), Texts{"Excel転送終了"});
    EXPECT_EQ(dialogs.Shown().at(0).kind, tovali::DialogKind::Message);
}

TEST_F(ExportTest, TakesTheRunningApplicationWhenThereIsOne)
{
    excel.Running = true;
    StartNamed({"a"}, {"a"});
    ExportAll();
    EXPECT_EQ(excel.Calls().at(0), "GetActiveObject(excel.application)");
    EXPECT_EQ(excel.Calls().at(1), "app.Visible=true");
}

// Every item exports the same, whichever pane's menu holds it; Tag 1 sends
// all rows, Tag 2 only the differences.
TEST_F(ExportTest, AllFourItemsRunTheOneExport)
{
    TForm1& w = StartNamed({"a", "b"}, {"a", "c"});
    w.AddRow = 0;
    Compare();
    for (QAction* item : {w.PopAExAll, w.PopBExAll, w.PopAExPart, w.PopBExPart}) {
        RecordingAutomation run;
        item->trigger();
        const Texts expected = TForm1::TagOf(item) == 1 ? Texts{"|1|a||1|a", "変更|2|b#19|変更|2|c#19"}
                                                        : Texts{"^変更|2|b#19|変更|2|c#19"};
        EXPECT_EQ(run.Rows(), expected) << item->objectName().toStdString();
    }
}

// The rows the walk makes, each shown as a sheet row "B|C|D|F|G|H".
TEST_F(ExportTest, AlignsTheLinesIntoRows)
{
    struct Case {
        const char* name;
        Lines a;
        Lines b;
        std::vector<DiffEntry> diffsA;
        std::vector<DiffEntry> diffsB;
        Texts rows;
    } const cases[] = {
        {"an added line of TextB between equal ones",
         {"x", "y"},
         {"x", "z", "y"},
         {},
         {{1, 0, kAdded, 0}},
         {"|1|x||1|x", "|||追加|2|z#24", "|2|y||3|y"}},
        {"a changed pair shares a row, labelled without a number",
         {"a", "b"},
         {"a", "B"},
         {{1, 1, kChanged, 0}},
         {{1, 1, kChanged, 0}},
         {"|1|a||1|a", "変更|2|b#19|変更|2|B#19"}},
        {"a moved line stands alone and names its partner",
         {"m", "k"},
         {"k", "b1", "b2", "b3", "b4", "b5", "b6", "m"},
         {{0, 7, kMoved, 0}},
         {{7, 0, kMoved, 0}},
         {"移動8|1|m#35|||", "|2|k||1|k", "||||2|b1", "||||3|b2", "||||4|b3", "||||5|b4", "||||6|b5", "||||7|b6",
          "|||移動1|8|m#35"}},
        {"a blank line next to a text line gets its own row",
         {"", "x"},
         {"y", "x"},
         {},
         {{0, 0, kAdded, 0}},
         {"|1||||", "|||追加|1|y#24", "|2|x||2|x"}},
        {"two blank lines share a row", {"", "x"}, {" \t", "x"}, {}, {}, {"|1|||1| \t", "|2|x||2|x"}},
        {"a pane without lines", {}, {"p", "q"}, {}, {}, {"||||1|p", "||||2|q"}},
        {"the longer text's remaining lines stand alone",
         {"a", "b", "c"},
         {"a"},
         {{1, 0, kChanged, 0}},
         {},
         {"|1|a||1|a", "変更|2|b#19|||", "|3|c|||"}},
        {"a pair carries TextA's kind on both sides",
         {"a", "b"},
         {"c", "b"},
         {},
         {{0, 0, kChanged, 0}},
         {"|1|a||1|c", "|2|b||2|b"}},
        {"no comparison made", {"a", "b"}, {"c"}, {}, {}, {"|1|a||1|c", "|2|b|||"}},
    };
    for (const Case& c : cases) {
        TForm1& w = StartNamed(c.a, c.b);
        w.DiffsA.assign(c.diffsA.begin(), c.diffsA.end());
        w.DiffsB.assign(c.diffsB.begin(), c.diffsB.end());
        RecordingAutomation run;
        ExportAll();
        EXPECT_EQ(run.Rows(), c.rows) << c.name;
    }
}

// Fourteen pairs with differences at the given rows, differences only.
TEST_F(ExportTest, KeepsContextRowsAroundDifferencesAndMarksEveryGap)
{
    struct Case {
        const char* name;
        int addRow;
        std::vector<int> differences;
        std::vector<int> written;  // aligned rows that become sheet rows 5, 6 ...
        std::vector<int> gaps;     // aligned rows whose sheet row has the top border
    } const cases[] = {
        {"context of 2, gaps between", 2, {3, 10}, {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}, {1, 8}},
        {"context of 2 joins close differences", 2, {3, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1}},
        {"no context", 0, {3, 10}, {3, 10}, {3, 10}},
        {"a difference in the first and in the last row", 2, {0, 13}, {0, 1, 2, 11, 12, 13}, {0, 11}},
        {"adjacent differences without context", 0, {4, 5}, {4, 5}, {4}},
    };
    for (const Case& c : cases) {
        const Lines lines = tovali::test::Numbered(14, "l");
        TForm1& w = StartNamed(lines, lines);
        w.AddRow = c.addRow;
        for (const int row : c.differences) {
            w.DiffsA.push_back({row, row, kChanged, 0});
            w.DiffsB.push_back({row, row, kChanged, 0});
        }
        RecordingAutomation run;
        ExportDifferences();
        Texts expected;
        for (const int row : c.written) {
            const bool changed = std::find(c.differences.begin(), c.differences.end(), row) != c.differences.end();
            const bool gap = std::find(c.gaps.begin(), c.gaps.end(), row) != c.gaps.end();
            const std::string n = std::to_string(row + 1);
            const std::string side =
                (changed ? "変更|" : "|") + n + "|l" + std::to_string(row) + (changed ? "#19" : "");
            expected.push_back((gap ? "^" : "") + side + "|" + side);
        }
        EXPECT_EQ(run.Rows(), expected) << c.name;
        // The status counts aligned rows, so it jumps over those left out.
        Texts statuses;
        for (const int row : c.written) statuses.push_back("出力中：" + std::to_string(row) + "行");
        statuses.push_back("");
        std::vector<std::string> shown;
        for (const std::string& call : run.Calls())
            if (call.starts_with("app.StatusBar=")) shown.push_back(call.substr(14));
        EXPECT_EQ(shown, statuses) << c.name;
    }
}

TEST_F(ExportTest, WritesOnlyTheHeaderWhenNothingDiffers)
{
    StartNamed({"a", "b"}, {"a", "b"});
    ExportDifferences();
    EXPECT_TRUE(excel.Rows().empty());
    const std::vector<std::string>& calls = excel.Calls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
              (Texts{"sheet.Range(B4)", "sheet.Range(F4)", "app.StatusBar=", "app.ScreenUpdating=true"}));
    EXPECT_EQ(StatusTexts(), Texts{""});
    EXPECT_EQ(dialogs.Texts(), Texts{"Excel転送終了"});
}

TEST_F(ExportTest, MapsColoursToTheNearestPaletteIndex)
{
    struct Case {
        tovali::TColor colour;
        int index;
    } const cases[] = {
        {16768477, 24},
        {14548957, 35},
        {14540287, 19},
        {16777215, 2},
        {0, 1},
        {255, 3},
        {12632256, 15},
        {8421504, 16},
        // The byte above blue is not looked at.
        {0x7F0000FF, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(TForm1::NearestColorIndex(c.colour), c.index) << c.colour;
}

TEST_F(ExportTest, ColoursComeFromTheColourOptions)
{
    TForm1& w = StartNamed({"a", "m", "b"}, {"m", "x", "c"});
    w.InsColor = 255;      // red: 3
    w.UpdColor = 8421504;  // grey: 16
    w.MovColor = 0;        // black: 1
    w.DiffsA = {{0, 1, kAdded, 0}, {1, 0, kMoved, 0}, {2, 2, kChanged, 0}};
    w.DiffsB = {{0, 1, kMoved, 0}, {1, 1, kAdded, 0}, {2, 2, kChanged, 0}};
    ExportAll();
    EXPECT_EQ(excel.Rows(),
              (Texts{"追加|1|a#3|||", "移動1|2|m#1|||", "|||移動2|1|m#1", "|||追加|2|x#3", "変更|3|b#16|変更|3|c#16"}));
}

// A failing call ends the export with its step number and message; the end
// steps run first, so screen updating is back on.
TEST_F(ExportTest, ReportsATransferFailureWithItsStep)
{
    struct Case {
        const char* call;
        int occurrence;
        bool allRows;
        const char* box;
    } const cases[] = {
        {"font.Name=ＭＳ ゴシック", 1, true, "Excel転送失敗：400:fake failure"},
        {"H:H.NumberFormat=@", 1, false, "Excel転送失敗：400:fake failure"},
        {"sheet.Range(B4)", 2, true, "Excel転送失敗：401:fake failure"},
        {"B4.Offset(1)", 1, true, "Excel転送失敗：501:fake failure"},
        {"C5.Value=1", 1, true, "Excel転送失敗：502:fake failure"},
        {"app.StatusBar=出力中：0行", 1, true, "Excel転送失敗：502:fake failure"},
        {"B4.Offset(1)", 1, false, "Excel転送失敗：600:fake failure"},
        {"D5.Value=b", 1, false, "Excel転送失敗：600:fake failure"},
        {"B5.Borders(8).Weight=3", 1, false, "Excel転送失敗：600:fake failure"},
    };
    for (const Case& c : cases) {
        TForm1& w = StartNamed({"b"}, {"c"});
        w.DiffsA = {{0, 0, kChanged, 0}};
        w.DiffsB = {{0, 0, kChanged, 0}};
        RecordingAutomation run;
        run.FailOn(c.call, "fake failure", c.occurrence);
        dialogs.Clear();
        (c.allRows ? w.PopAExAll : w.PopAExPart)->trigger();
        EXPECT_EQ(dialogs.Texts(), Texts{c.box}) << c.call;
        const std::vector<std::string> end = {"app.StatusBar=", "app.ScreenUpdating=true"};
        ASSERT_GE(run.Calls().size(), 2u) << c.call;
        EXPECT_EQ(std::vector<std::string>(run.Calls().end() - 2, run.Calls().end()), end) << c.call;
    }
}

// Reaching the application or preparing the workbook fails: one box, and
// nothing more is asked of the application.
TEST_F(ExportTest, SaysTheApplicationCannotStartWhenTheConnectionFails)
{
    for (const char* call :
         {"CreateObject(excel.application)", "app.Visible=true", "app.DisplayStatusBar=true", "app.WorkBooks",
          "books.Add", "book.WorkSheets(1)", "sheet.Activate", "app.ScreenUpdating=false"}) {
        StartNamed({"a"}, {"b"});
        RecordingAutomation run;
        run.FailOn(call);
        dialogs.Clear();
        ExportAll();
        EXPECT_EQ(dialogs.Texts(), Texts{"Excelが起動できません"}) << call;
        EXPECT_EQ(run.Calls().back(), call);
    }
}

// When the end steps of a failure fail too (the application has gone), the
// error leaves the handler for the application's error box.
TEST_F(ExportTest, AnErrorOfTheEndStepsLeavesTheHandler)
{
    TForm1& w = StartNamed({"a"}, {"b"});
    excel.FailOn("C5.Value=1");
    excel.FailOn("app.ScreenUpdating=true", "gone");
    EXPECT_THROW(w.PopAExAllClick(w.PopAExAll), tovali::automation::AutomationError);
    EXPECT_TRUE(dialogs.Texts().empty());
}

// Our spreadsheet application has no status bar on the screen, so the
// window's last status panel shows the progress while rows go out, painted
// at once, and gets its own text back at the end.
TEST_F(ExportTest, ShowsTheProgressInTheWindowsStatusBar)
{
    TForm1& w = StartNamed({"x", "y"}, {"x", "z", "y"});
    Compare();
    tovali::StatusBar& bar = *w.Status;
    const int panel = bar.PanelCount() - 1;
    bar.SetPanelText(panel, QStringLiteral("追加 TextB 2行目"));
    for (QAction* item : {w.PopAExAll, w.PopAExPart}) {
        RecordingAutomation run;
        std::vector<std::string> shown;
        run.OnCall = [&](const std::string& call) {
            if (call.starts_with("app.StatusBar=") || call == "app.ScreenUpdating=true")
                shown.push_back(call + " | " + bar.PanelText(panel).toStdString());
        };
        item->trigger();
        // The first row's text is shown at once; the application finishes
        // its file while the text stays.
        ASSERT_GE(shown.size(), 3u) << item->objectName().toStdString();
        EXPECT_EQ(shown.front(), "app.StatusBar=出力中：0行 | 出力中：0行") << item->objectName().toStdString();
        EXPECT_TRUE(shown.back().starts_with("app.ScreenUpdating=true | 出力中：")) << shown.back();
        EXPECT_EQ(bar.PanelText(panel), QStringLiteral("追加 TextB 2行目")) << item->objectName().toStdString();
    }
}

// A failing transfer gives the panel its text back too.
TEST_F(ExportTest, GivesTheStatusPanelItsTextBackAfterAFailure)
{
    TForm1& w = StartNamed({"a", "b"}, {"a", "c"});
    const int panel = w.Status->PanelCount() - 1;
    w.Status->SetPanelText(panel, QStringLiteral("before"));
    excel.FailOn("C6.Value=2");
    ExportAll();
    EXPECT_EQ(dialogs.Texts(), Texts{"Excel転送失敗：502:fake failure"});
    EXPECT_EQ(w.Status->PanelText(panel), QStringLiteral("before"));
}

// In the hide-identical view the reduced panes and their renumbered lists go
// out as they stand.
TEST_F(ExportTest, ExportsTheReducedPanesOfTheHideIdenticalView)
{
    // m moves and q and z are added: the view keeps those lines, numbered
    // from 0 in each pane, the moved lines naming their partners' new lines.
    TForm1& w = StartNamed({"x", "y", "q", "m"}, {"x", "m", "z", "y"});
    Compare();
    w.PopAShowErr->trigger();
    ASSERT_TRUE(w.PopAShowErr->isChecked());
    ExportAll();
    EXPECT_EQ(excel.Rows(), (Texts{"追加|1|q#24|||", "移動1|2|m#35|||", "|||移動2|1|m#35", "|||追加|2|z#24"}));
    EXPECT_TRUE(w.PopAShowErr->isChecked());
}

// The export changes nothing in the program.
TEST_F(ExportTest, LeavesPanesAndListsAsTheyWere)
{
    TForm1& w = StartNamed({"x", "y"}, {"x", "z", "y"});
    Compare();
    const tovali::DiffList a = w.DiffsA;
    const tovali::DiffList b = w.DiffsB;
    ExportDifferences();
    EXPECT_EQ(w.DiffsA, a);
    EXPECT_EQ(w.DiffsB, b);
    EXPECT_EQ(w.MemoB->Lines().Count(), 3);
    EXPECT_FALSE(w.MemoA->Modified());
}

}  // namespace
