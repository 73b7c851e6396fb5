// The hide-identical view with its renumbering and its question, the
// no-colouring view, and sorting a pane.
#include <QAction>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ipc/windowmessages.h"
#include "platform/text/codepage.h"
#include "platform/ui/statusbar.h"
#include "support/drop_events.h"
#include "support/scripted_file_dialogs.h"
#include "support/window_fixture.h"

using tovali::DialogButton;
using tovali::DialogKind;
using tovali::DiffEntry;
using tovali::DiffList;
using tovali::kDiffAdded;
using tovali::kDiffChanged;
using tovali::kDiffMoved;
using tovali::test::Numbered;
using tovali::test::ScriptedFileDialogs;
using tovali::test::ShownWindowTest;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

using tovali::test::LinesOf;
using tovali::test::Sjis;

namespace {

const char* const kLeaveQuestion = "変更内容が反映されませんが戻しても宜しいでしょうか？";

class ViewsTest : public WindowTest {
protected:
    // TextA a0..a7, TextB b0..b7 with a result of every kind:
    // A1 changed with B1, A3 added, A5 moved with B6, B4 added.
    TForm1& StartWithResult()
    {
        TForm1& w = StartWith(Numbered(8, "a"), Numbered(8, "b"));
        w.MemoA->SetModified(false);
        w.MemoB->SetModified(false);
        w.DiffsA = FullA();
        w.DiffsB = FullB();
        return w;
    }
    static DiffList FullA() { return {{1, 1, kDiffChanged}, {3, 2, kDiffAdded}, {5, 6, kDiffMoved}}; }
    static DiffList FullB() { return {{1, 1, kDiffChanged}, {4, 3, kDiffAdded}, {6, 5, kDiffMoved}}; }
    bool ViewOn() const { return form->PopAShowErr->isChecked(); }
};

TEST_F(ViewsTest, EnteringReducesBothPanesAndRenumbers)
{
    TForm1& w = StartWithResult();
    w.MemoA->SetModified(true);
    w.MemoA->SetRow(6);
    w.MemoB->SetTopRow(3);
    w.PopAShowErr->trigger();

    EXPECT_TRUE(w.PopAShowErr->isChecked());
    EXPECT_TRUE(w.PopBShowErr->isChecked());
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"a1", "a3", "a5"}));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"b1", "b4", "b6"}));
    // LineNo: index; SourceLineNo: the old line; a partner of a changed or
    // moved entry: its reduced line; an added entry keeps its value.
    EXPECT_EQ(w.DiffsA, (DiffList{{0, 0, kDiffChanged, 1}, {1, 2, kDiffAdded, 3}, {2, 2, kDiffMoved, 5}}));
    EXPECT_EQ(w.DiffsB, (DiffList{{0, 0, kDiffChanged, 1}, {1, 3, kDiffAdded, 4}, {2, 2, kDiffMoved, 6}}));
    EXPECT_EQ(w.Session.A.Saved.Diffs, FullA());
    EXPECT_EQ(w.Session.B.Saved.Diffs, FullB());
    EXPECT_FALSE(w.MemoA->Modified());
    EXPECT_FALSE(w.MemoB->Modified());
    EXPECT_TRUE(w.Session.A.Saved.Modified);
    EXPECT_FALSE(w.Session.B.Saved.Modified);
    EXPECT_EQ(w.MemoA->Row(), 0);
    EXPECT_EQ(w.MemoA->TopRow(), 0);
    EXPECT_EQ(w.MemoB->TopRow(), 0);
    EXPECT_TRUE(dialogs.Shown().empty());
}

// A caret already on row 0 describes its line in the new numbering at its
// next move, also within the row.
TEST_F(ViewsTest, TheCaretLineIsDescribedAnewAfterASwitch)
{
    TForm1& w = StartWithResult();
    w.MemoA->SetRow(1);
    w.MemoA->SetRow(0);
    ASSERT_EQ(w.LastInfoRow, 0);
    w.PopAShowErr->trigger();
    EXPECT_EQ(w.LastInfoRow, -1);
    w.MemoA->SetCol(1);
    EXPECT_EQ(w.Status->PanelText(6).toStdString(), "[TextA] 変更行です。TextB=1行");
    w.PopAShowErr->trigger();
    // The full text came back, shown from its first column.
    EXPECT_EQ(w.MemoA->Col(), 0);
    w.MemoA->SetCol(1);
    EXPECT_EQ(w.Status->PanelText(6).toStdString(), "");
}

// A caret that the shorter reduced text moves describes its line while the
// view is entered; by then both panes hold their reduced texts, so the
// details pane shows the line's reduced partner, not the full text's line of
// that number.
TEST_F(ViewsTest, ACaretMovedByEnteringShowsTheReducedPartner)
{
    struct Case {
        const char* name;
        int rowA, rowB;
        const char* panel;
    } const cases[] = {
        {"TextA's caret moved", 7, 0, "[TextA] 変更行です。TextB=1行"},
        {"TextB's caret moved", 0, 7, "[TextB] 変更行です。TextA=1行"},
        {"both moved", 7, 7, "[TextA] 変更行です。TextB=1行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = StartWithResult();
        w.DiffsA = {{5, 6, kDiffChanged}};
        w.DiffsB = {{6, 5, kDiffChanged}};
        w.PopAUpdShowClick(w.PopAUpdShow);
        w.MemoA->SetRow(c.rowA);
        w.MemoB->SetRow(c.rowB);
        w.PopAShowErr->trigger();
        EXPECT_EQ(w.Status->PanelText(6).toStdString(), c.panel);
        EXPECT_EQ(w.InfoMemo->Lines().Text(), "a5\r\nb6");
    }
}

// The same on leaving: a reduced pane made longer than its full text moves
// its caret as the full text comes back, and the line is described with
// both full texts in place.
TEST_F(ViewsTest, ACaretMovedByLeavingShowsTheFullPartner)
{
    TForm1& w = StartWithResult();
    w.MemoA->Lines().Assign(Lines{"a0"});
    w.DiffsA = {{0, 3, kDiffChanged}};
    w.DiffsB = {{3, 0, kDiffChanged}};
    w.PopAUpdShowClick(w.PopAUpdShow);
    w.PopAShowErr->trigger();
    w.MemoA->SetRowCol(0, 2);
    w.MemoA->SetSelText("\r\nx\r\ny\r\nz");
    ASSERT_EQ(w.MemoA->Row(), 3);
    dialogs.Answer(DialogButton::Ok);
    w.PopAShowErr->trigger();
    EXPECT_EQ(w.Status->PanelText(6).toStdString(), "[TextA] 変更行です。TextB=4行");
    EXPECT_EQ(w.InfoMemo->Lines().Text(), "a0\r\nb3");
}

// The user may shorten a text after comparing; an entry past its end gets
// no reduced line, and comes back when the view is left.
TEST_F(ViewsTest, AnEntryPastTheEditedTextGetsNoReducedLine)
{
    TForm1& w = StartWithResult();
    w.MemoA->Lines().Assign(Numbered(4, "a"));  // A5 is gone
    w.PopBShowErr->trigger();
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"a1", "a3"}));
    EXPECT_EQ(w.DiffsA, (DiffList{{0, 0, kDiffChanged, 1}, {1, 2, kDiffAdded, 3}}));
    // B6's partner has no reduced line: its value stays.
    EXPECT_EQ(w.DiffsB[2], (DiffEntry{2, 5, kDiffMoved, 6}));
    w.PopBShowErr->trigger();
    EXPECT_EQ(w.DiffsA, FullA());
    EXPECT_EQ(LinesOf(w.MemoA), Numbered(4, "a"));
}

// A side without differences shows an empty pane; the view's own emptying
// of a pane without a file is not the emptying that clears the result.
TEST_F(ViewsTest, ASideWithoutDifferencesShowsAnEmptyPaneAndTheViewStays)
{
    TForm1& w = StartWithResult();
    w.DiffsB.clear();
    w.PopAShowErr->trigger();
    EXPECT_TRUE(ViewOn());
    EXPECT_EQ(w.MemoB->Lines().Count(), 0);
    EXPECT_EQ(w.DiffsA.size(), 3u);
    EXPECT_EQ(w.DiffsA[0].PartnerLineNo, 1);  // no reduced partner: unchanged
    EXPECT_EQ(w.OverviewLinesB, 1);
    EXPECT_EQ(w.OverviewLinesA, 3);
    w.PopAShowErr->trigger();
    EXPECT_EQ(LinesOf(w.MemoB), Numbered(8, "b"));
    EXPECT_EQ(w.DiffsA, FullA());
    EXPECT_EQ(w.OverviewLinesA, 8);
}

TEST_F(ViewsTest, WithoutAResultBothPanesEmptyAndComeBackWithoutAQuestion)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"x", "y"});
    w.MemoA->Lines().SetLastLineWithoutBreak(true);
    w.MemoB->Lines().Assign(Lines{"z"});
    w.MemoB->SetModified(false);
    w.PopAShowErrClick(nullptr);
    EXPECT_EQ(w.MemoA->Lines().Count(), 0);
    EXPECT_EQ(w.MemoB->Lines().Count(), 0);
    w.PopAShowErrClick(nullptr);
    EXPECT_FALSE(ViewOn());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(w.MemoA->Lines().Text(), "x\r\ny");  // still without a last break
    EXPECT_EQ(w.MemoB->Lines().Text(), "z\r\n");
    EXPECT_TRUE(w.MemoA->Modified());
    EXPECT_FALSE(w.MemoB->Modified());
}

TEST_F(ViewsTest, LeavingAfterAnEditAsksAndCancelKeepsEverything)
{
    struct Case {
        const char* name;
        bool editA;
        DialogButton answer;
    } const cases[] = {
        {"edit in A, OK", true, DialogButton::Ok},
        {"edit in B, OK", false, DialogButton::Ok},
        {"edit in A, Cancel", true, DialogButton::Cancel},
        {"edit in B, Cancel", false, DialogButton::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        TForm1& w = StartWithResult();
        w.MemoB->SetModified(true);
        w.MemoA->SetModified(false);
        w.PopAShowErr->trigger();
        tovali::TEditor* edited = c.editA ? w.MemoA : w.MemoB;
        edited->SetRow(1);
        edited->SetSelText("edited");  // a user edit of the reduced pane
        edited->SetTopRow(1);
        const Lines reducedA = LinesOf(w.MemoA);
        const Lines reducedB = LinesOf(w.MemoB);
        const DiffList diffsA = w.DiffsA;
        dialogs.Answer(c.answer);
        w.PopBShowErr->trigger();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Information);
        EXPECT_EQ(dialogs.Shown()[0].text.toStdString(), kLeaveQuestion);
        if (c.answer == DialogButton::Ok) {
            EXPECT_FALSE(ViewOn());
            EXPECT_EQ(LinesOf(w.MemoA), Numbered(8, "a"));
            EXPECT_EQ(LinesOf(w.MemoB), Numbered(8, "b"));
            EXPECT_EQ(w.DiffsA, FullA());
            EXPECT_EQ(w.DiffsB, FullB());
            EXPECT_TRUE(w.Session.A.Saved.Diffs.empty());
            EXPECT_FALSE(w.MemoA->Modified());  // the flags from before the view
            EXPECT_TRUE(w.MemoB->Modified());
            EXPECT_EQ(edited->Row(), 0);
            EXPECT_EQ(edited->TopRow(), 0);
        } else {
            EXPECT_TRUE(w.PopAShowErr->isChecked());
            EXPECT_TRUE(w.PopBShowErr->isChecked());
            EXPECT_EQ(LinesOf(w.MemoA), reducedA);
            EXPECT_EQ(LinesOf(w.MemoB), reducedB);
            EXPECT_EQ(w.DiffsA, diffsA);
            EXPECT_TRUE(edited->Modified());
            EXPECT_EQ(edited->Row(), 1);
            EXPECT_EQ(edited->TopRow(), 1);
        }
    }
}

// A clearing leaves the view without asking: the compare command compares
// the full texts, and the panes end with the flags from before the view.
TEST_F(ViewsTest, AClearingLeavesTheViewWithoutAsking)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"same", "only a", "same 2"});
    w.MemoB->Lines().Assign(Lines{"same", "only b", "same 2"});
    w.BtnChkClick(nullptr);
    ASSERT_EQ(w.DiffsA.size(), 1u);
    w.MemoA->SetModified(true);
    w.MemoB->SetModified(false);
    w.PopAShowErr->trigger();
    w.MemoB->SetSelText("typed ");
    ASSERT_TRUE(w.MemoB->Modified());
    dialogs.Clear();

    w.BtnChkClick(nullptr);
    EXPECT_FALSE(ViewOn());
    EXPECT_TRUE(dialogs.Shown().empty());  // neither the question nor a result message
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "only b", "same 2"}));
    EXPECT_EQ(w.DiffsA, (DiffList{{1, 1, kDiffChanged}}));
    EXPECT_TRUE(w.MemoA->Modified());
    EXPECT_FALSE(w.MemoB->Modified());
    EXPECT_TRUE(w.Session.A.Saved.Diffs.empty());
}

TEST_F(ViewsTest, OpeningAFileInTheViewLeavesItFirst)
{
    folder.WriteFile(QStringLiteral("new.txt"), "n1\r\nn2\r\n");
    TForm1& w = StartWithResult();
    w.PopAShowErr->trigger();
    w.MemoA->SetSelText("x");
    w.LoadEditorFile(1, w.MemoB, folder.File(QStringLiteral("new.txt")), w.LblBFile);
    EXPECT_FALSE(ViewOn());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(LinesOf(w.MemoA), Numbered(8, "a"));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"n1", "n2"}));
    EXPECT_TRUE(w.DiffsA.empty());
}

// While the view is on, the close question asks about both: the full text's
// edits made before the view, and the reduced panes' edits, which are the
// user's typing like any other.
TEST_F(ViewsTest, TheCloseQuestionAsksAboutTheFullAndTheReducedTexts)
{
    TForm1& w = StartWithResult();
    w.UpdateDlg = true;
    w.MemoA->SetModified(true);
    w.MemoB->SetModified(false);
    w.PopAShowErr->trigger();
    dialogs.Answer(DialogButton::No);
    EXPECT_FALSE(w.FormCloseQuery());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text.toStdString(), "TextAが変更されています。終了してよろしいですが？");

    w.MemoA->SetModified(false);
    w.Session.A.Saved.Modified = false;
    w.MemoB->SetSelText("typed");
    dialogs.Clear();
    dialogs.Answer(DialogButton::No);
    EXPECT_FALSE(w.FormCloseQuery());
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].text.toStdString(), "TextBが変更されています。終了してよろしいですが？");
}

// Every question before TextB's text goes (the window's close, a drop on the
// pane, Ctrl+O, Ctrl+N, a path from the launcher) asks about the same edits,
// in the hide-identical view as outside it: an unedited pane goes at once, an
// edited one only on Yes, and No keeps the text, the view and the window.
class FiveWaysTest : public ShownWindowTest {
protected:
    enum Way {
        Close,
        DropOnPane,
        CtrlO,
        CtrlN,
        PathMessage
    };
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        folder.WriteFile(QStringLiteral("c.txt"), "c\r\n");
    }
    QString OtherFile() const { return folder.File(QStringLiteral("c.txt")); }
    // Goes the way; true when the window went on (closed, or TextB replaced,
    // emptied or offered the open dialog).
    bool Go(TForm1& w, Way way, bool expectGoesOn)
    {
        const Lines before = LinesOf(w.MemoB);
        switch (way) {
        case Close: return w.close();
        case DropOnPane: tovali::test::DropFiles(w.MemoB, {OtherFile()}); break;
        case CtrlO:
            if (expectGoesOn) files.Accept(OtherFile(), 1);
            QTest::keyClick(w.MemoB, Qt::Key_O, Qt::ControlModifier);
            break;
        case CtrlN: QTest::keyClick(w.MemoB, Qt::Key_N, Qt::ControlModifier); break;
        case PathMessage: {
            std::string buffer;
            const std::string path = QFile::encodeName(OtherFile()).toStdString();
            w.ReceivePathMessage({TForm1::PathCharMessage, 0, 0}, buffer);
            for (unsigned char byte : path) w.ReceivePathMessage({TForm1::PathCharMessage, 0, byte}, buffer);
            w.ReceivePathMessage({TForm1::PathCharMessage, 2, 0}, buffer);
            break;
        }
        }
        return LinesOf(w.MemoB) != before;
    }
    bool ViewOn() const { return form->PopAShowErr->isChecked(); }
    ScriptedFileDialogs files;
};

TEST_F(FiveWaysTest, EditsAreAskedAboutInAndOutOfTheHideIdenticalView)
{
    const struct {
        Way way;
        const char* name;
        const char* question;
    } ways[] = {
        {Close, "close", "TextBが変更されています。終了してよろしいですが？"},
        {DropOnPane, "drop", "TextB変更されています。ファイルを開きますか？"},
        {CtrlO, "Ctrl+O", "TextBが変更されています。ファイルを開きますか？"},
        {CtrlN, "Ctrl+N", "TextBが変更されています。クリアしますか？"},
        {PathMessage, "path message", "TextB変更されています。ファイルを開きますか？"},
    };
    enum Edit {
        NotEdited,
        EditedNo,
        EditedYes
    };
    for (const auto& way : ways) {
        for (const bool inView : {false, true}) {
            for (const Edit edit : {NotEdited, EditedNo, EditedYes}) {
                SCOPED_TRACE(std::string(way.name) + (inView ? " in the view" : " outside the view") +
                             (edit == NotEdited  ? ", not edited"
                              : edit == EditedNo ? ", edited, No"
                                                 : ", edited, Yes"));
                ResetForRow();
                TForm1& w = StartShownWith({"same", "a only", "same 2"}, {"same", "b only", "same 2"});
                w.UpdateDlg = true;
                w.MemoA->SetModified(false);
                w.MemoB->SetModified(false);
                w.BtnChkClick(nullptr);
                ASSERT_FALSE(w.DiffsB.empty());
                if (inView) w.PopAShowErr->trigger();
                if (edit != NotEdited) {
                    // TextB's first line, End, X: as a user types.
                    w.MemoB->SetFocus();
                    w.MemoB->SetRow(0);
                    QTest::keyClick(w.MemoB, Qt::Key_End);
                    QTest::keyClicks(w.MemoB, "X");
                }
                const Lines typed = LinesOf(w.MemoB);
                dialogs.Clear();
                if (edit != NotEdited) dialogs.Answer(edit == EditedYes ? DialogButton::Yes : DialogButton::No);
                const bool goesOn = edit != EditedNo;
                EXPECT_EQ(Go(w, way.way, goesOn), goesOn);
                EXPECT_EQ(dialogs.Texts(),
                          edit == NotEdited ? std::vector<std::string>{} : std::vector<std::string>{way.question});
                if (!goesOn) {
                    EXPECT_EQ(LinesOf(w.MemoB), typed);
                    EXPECT_EQ(ViewOn(), inView);
                    EXPECT_TRUE(w.HasUnsavedEdits(w.MemoB));
                }
                EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
                EXPECT_EQ(files.UnusedReplies(), 0u);
                tovali::Application::ResetTermination();
            }
        }
    }
}

// Either menu's item and the clearing switch the same view; the colouring
// comes back with every switch.
TEST_F(ViewsTest, TheNoColouringViewTogglesBothMarksAndEndsWithEverySwitch)
{
    TForm1& w = StartWithResult();
    w.PopBNoErrShow->trigger();
    EXPECT_TRUE(w.PopANoErrShow->isChecked());
    EXPECT_TRUE(w.PopBNoErrShow->isChecked());
    EXPECT_EQ(w.DiffsA, FullA());
    w.PopANoErrShow->trigger();
    EXPECT_FALSE(w.PopANoErrShow->isChecked());
    EXPECT_FALSE(w.PopBNoErrShow->isChecked());

    w.PopANoErrShowClick(nullptr);
    w.PopAShowErr->trigger();
    EXPECT_FALSE(w.PopBNoErrShow->isChecked());
    w.PopANoErrShowClick(nullptr);
    w.PopAShowErr->trigger();
    EXPECT_FALSE(w.PopANoErrShow->isChecked());
    EXPECT_FALSE(w.PopBNoErrShow->isChecked());
}

// Japanese order with letter case ignored, on the decoded lines.
TEST_F(ViewsTest, SortsAPaneInJapaneseOrderIgnoringCase)
{
    struct Case {
        const char* name;
        Lines lines;
        Lines sorted;
    } const cases[] = {
        {"ASCII", {"pear", "apple", "fig"}, {"apple", "fig", "pear"}},
        {"case ignored", {"b", "C", "a"}, {"a", "b", "C"}},
        {"kana order", {Sjis("う"), Sjis("あ"), Sjis("い")}, {Sjis("あ"), Sjis("い"), Sjis("う")}},
        {"digits before letters", {"x1", "10", "2"}, {"10", "2", "x1"}},
        {"one line", {"only"}, {"only"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = Start();
        w.MemoB->Lines().Assign(c.lines);
        w.MemoB->SetModified(false);
        w.popSortB->trigger();
        EXPECT_EQ(LinesOf(w.MemoB), c.sorted);
        // Emptied anew, a pane without a file clears the result and its flag.
        EXPECT_EQ(w.MemoB->Modified(), !c.lines.empty());
    }
}

TEST_F(ViewsTest, LinesDifferingOnlyInCaseSortTogether)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"b", "ABC", "a", "abc", "Abc"});
    w.PopSortA->trigger();
    const Lines sorted = LinesOf(w.MemoA);
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted[0], "a");
    EXPECT_EQ(sorted[4], "b");
    Lines middle(sorted.begin() + 1, sorted.begin() + 4);
    std::sort(middle.begin(), middle.end());
    EXPECT_EQ(middle, (Lines{"ABC", "Abc", "abc"}));
}

// Sorting clears the result, and in the view leaves it first: only that
// pane's full text is sorted.
TEST_F(ViewsTest, SortingInTheViewLeavesItAndSortsTheFullText)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"c", "a", "b"});
    w.MemoA->Lines().SetLastLineWithoutBreak(true);
    w.MemoB->Lines().Assign(Lines{"z", "x"});
    w.DiffsA = {{0, 0, kDiffChanged}};
    w.DiffsB = {{0, 0, kDiffChanged}};
    w.PopAShowErr->trigger();
    w.MemoA->SetSelText("typed");
    w.PopSortA->trigger();
    EXPECT_FALSE(ViewOn());
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"a", "b", "c"}));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"z", "x"}));
    EXPECT_TRUE(w.DiffsA.empty());
    EXPECT_TRUE(w.DiffsB.empty());
    EXPECT_EQ(w.MemoA->Lines().Text(), "a\r\nb\r\nc");
}

}  // namespace
