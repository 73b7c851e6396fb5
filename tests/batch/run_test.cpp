// The batch run: outcomes by what the comparison gave, ticks, progress,
// disabled controls and its messages; running again; reopening a pair in
// the main window; the selected pair's message.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "platform/ui/statusbar.h"

using tovali::test::BatchTest;
using tovali::test::Bytes;
using tovali::test::PairRow;
using Names = std::vector<std::string>;

namespace {

// What the progress bar and the controls went through during a run.
struct RunWatch {
    std::vector<int> values;
    bool enabledDuringRun = false;
    int maximum = -1;
};

class RunTest : public BatchTest {
protected:
    RunWatch Run()
    {
        RunWatch watch;
        TForm2& w = *batch;
        // The handler captures the watch and the window by reference; it is disconnected before
        // the watch is returned, so it never outlives either of them.
        QMetaObject::Connection c = QObject::connect(w.Progress, &QProgressBar::valueChanged, [&watch, &w](int v) {
            watch.values.push_back(v);
            watch.maximum = w.Progress->maximum();
            // A value above zero means a run is in progress; the final reset to 0 is left out,
            // because the controls may be enabled again by then.
            for (QWidget* control : {static_cast<QWidget*>(w.PnlMain), static_cast<QWidget*>(w.PnlSub),
                                     static_cast<QWidget*>(w.BtnOpenA), static_cast<QWidget*>(w.ChkAuto)})
                if (v > 0 && control->isEnabled()) watch.enabledDuringRun = true;
        });
        // Clearing the dialogs first makes Texts() hold only what this run said.
        dialogs.Clear();
        // The tests read rows, files and dialogs right after this returns, so the whole run has to
        // happen inside the click; the watch covers exactly that click.
        w.BtnChks->click();
        QObject::disconnect(c);
        return watch;
    }
    // The test reads "<missing>" here for a pair whose result file was never written.
    std::string CheckFile(const std::string& name) const
    {
        return folder.ReadFile(QStringLiteral("check/") + QString::fromStdString(name));
    }
    // The path follows the message text directly, with no separator.
    std::string MissingMessage(const QString& path) const { return "ファイルが存在しません。" + path.toStdString(); }
};

TEST_F(RunTest, ThreePairsWithAMissingFileInTheMiddle)
{
    WriteA("1.txt", "same\r\n");
    WriteB("1.txt", "same\r\n");
    WriteA("2.txt", "x\r\n");
    WriteA("3.txt", "a\r\n");
    WriteB("3.txt", "a\r\nadded\r\n");
    MakePair("1.txt", "1.txt");
    MakePair("2.txt", "2.txt");
    MakePair("3.txt", "3.txt");

    // Pair 2 has no TextB file, so it lies between two pairs that compare normally.
    const RunWatch watch = Run();
    const std::vector<PairRow> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].checked);
    EXPECT_EQ(rows[0].caption, "なし");
    EXPECT_EQ(rows[0].fields[4], "O");
    EXPECT_EQ(rows[0].fields[5], "違いはありません");
    EXPECT_TRUE(rows[1].checked);
    EXPECT_EQ(rows[1].caption, "異常");
    EXPECT_EQ(rows[1].fields[4], "F");
    EXPECT_EQ(rows[1].fields[5], MissingMessage(DirB() + "2.txt"));
    EXPECT_FALSE(rows[2].checked);
    EXPECT_EQ(rows[2].caption, "Ｂのみ");
    EXPECT_EQ(rows[2].fields[4], "B");
    EXPECT_EQ(rows[2].fields[5], "TextBのみに違いあり");

    // Two steps per pair: three pairs give a maximum of 6. The missing pair still takes both of
    // its steps, so the values run 1 to 6 and end with the reset to 0.
    EXPECT_EQ(watch.maximum, 6);
    EXPECT_EQ(watch.values, (std::vector<int>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_FALSE(watch.enabledDuringRun);
    EXPECT_EQ(dialogs.Texts(), Names{"終了しました"});
    TForm2& w = *batch;
    for (QWidget* control :
         {static_cast<QWidget*>(w.PnlMain), static_cast<QWidget*>(w.PnlSub), static_cast<QWidget*>(w.BtnChks),
          static_cast<QWidget*>(w.BtnIns), static_cast<QWidget*>(w.BtnDel), static_cast<QWidget*>(w.ChkAuto),
          static_cast<QWidget*>(w.BtnOpenA), static_cast<QWidget*>(w.BtnOpenB)})
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();

    // Result files for the pairs compared; none for the failed one.
    EXPECT_EQ(CheckFile("1.ret"), "[TextA]\r\n[TextB]\r\n");
    // A pair that failed before comparing leaves no result file behind.
    EXPECT_EQ(CheckFile("2.ret"), "<missing>");
    EXPECT_EQ(CheckFile("3.ret"), "[TextA]\r\n[TextB]\r\n1,0,1\r\n");
    // The main window holds what the last comparison left.
    EXPECT_TRUE(form->DiffsA.empty());
    // The main window is left with pair 3's outcome, one TextB difference, which status panel 5
    // shows as "1行".
    EXPECT_EQ(form->DiffsB.size(), 1u);
    EXPECT_EQ(form->Status->PanelText(5), QStringLiteral("1行"));

    // Again at once: only the failed pair runs, now with its file there.
    WriteB("2.txt", "x\r\ny\r\n");
    // The failed pair stayed ticked and the others were unticked, so one pair runs: a maximum of
    // 2, stepped 1, 2, then 0.
    const RunWatch again = Run();
    EXPECT_EQ(again.maximum, 2);
    EXPECT_EQ(again.values, (std::vector<int>{1, 2, 0}));
    const std::vector<PairRow> after = Rows();
    EXPECT_EQ(after[0].caption, "なし");
    // The pair now has its TextB file, which holds one extra line, so it becomes "Ｂのみ" and its
    // tick is cleared.
    EXPECT_EQ(after[1].caption, "Ｂのみ");
    EXPECT_FALSE(after[1].checked);
    EXPECT_EQ(after[2].caption, "Ｂのみ");
    EXPECT_EQ(CheckFile("2.ret"), "[TextA]\r\n[TextB]\r\n1,0,1\r\n");
    EXPECT_EQ(dialogs.Texts(), Names{"終了しました"});
}

TEST_F(RunTest, OutcomeByWhatTheComparisonGave)
{
    // Each case starts a new batch window with a single pair over t.txt, rewritten on both sides.
    struct Case {
        const char* name;
        std::string textA;
        std::string textB;
        const char* caption;
        const char* code;
        std::string message;  // "@A"/"@B": the missing-data message of that path
        bool checked;
    } const cases[] = {
        {"identical files", "あ\r\nい\r\n", "あ\r\nい\r\n", "なし", "O", "違いはありません", false},
        {"lines added to TextB only", "a\r\n", "a\r\nb\r\nc\r\n", "Ｂのみ", "B", "TextBのみに違いあり", false},
        {"lines added to TextA only", "a\r\nb\r\n", "a\r\n", "Ａのみ", "A", "TextAのみに違いあり", false},
        {"a changed line", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n", "両方", "G", "TextABともに違いあり", false},
        {"TextA keeps no line", "\r\n\r\n", "a\r\n", "異常", "F", "@A", true},
        {"TextB is empty", "a\r\n", "", "異常", "F", "@B", true},
    };
    for (const Case& c : cases) {
        // A fresh window keeps the earlier case's pair out of Row(0).
        batch = NewBatch();
        WriteA("t.txt", c.textA);
        WriteB("t.txt", c.textB);
        MakePair("t.txt", "t.txt");
        Run();
        const PairRow row = Row(0);
        EXPECT_EQ(row.caption, c.caption) << c.name;
        EXPECT_EQ(row.fields[4], c.code) << c.name;
        std::string message = c.message;
        // The "@A" and "@B" markers become the no-data message followed by that side's full path.
        if (message == "@A") message = "データがありません" + (DirA() + "t.txt").toStdString();
        if (message == "@B") message = "データがありません" + (DirB() + "t.txt").toStdString();
        EXPECT_EQ(row.fields[5], message) << c.name;
        EXPECT_EQ(row.checked, c.checked) << c.name;
        EXPECT_EQ(dialogs.Texts(), Names{"終了しました"}) << c.name;
    }
}

TEST_F(RunTest, FailuresKeepThePairTickedAndTheRunGoesOn)
{
    TForm2& w = *batch;
    WriteA("dev.txt", "a\r\n");
    WriteA("ok.txt", "a\r\n");
    WriteB("ok.txt", "a\r\n");
    // A device is no text file: reading it fails inside the comparison.
    w.DirA = Bytes(DirA());
    // With "/dev/" as TextB's folder, the pair's TextB file is /dev/null.
    w.DirB = Bytes(QStringLiteral("/dev/"));
    ListCandidates(true, {"dev.txt"});
    ListCandidates(false, {"null"});
    Select(w.ListBoxL, "dev.txt");
    Select(w.ListBoxR, "null");
    // The insert button pairs the two candidates selected just before.
    w.BtnIns->click();
    MakePair("ok.txt", "ok.txt");

    const RunWatch watch = Run();
    PairRow crashed = Row(0);
    EXPECT_TRUE(crashed.checked);
    EXPECT_EQ(crashed.caption, "異常");
    EXPECT_EQ(crashed.fields[4], "S");
    EXPECT_EQ(crashed.fields[5], "チェック中に異常発生");
    EXPECT_EQ(Row(1).caption, "なし");
    // The exception ended the first pair's stepping after its first step.
    EXPECT_EQ(watch.maximum, 4);
    EXPECT_EQ(watch.values, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(dialogs.Texts(), Names{"終了しました"});

    // Result files that cannot be written: the pairs stay ticked with the
    // writer's message, and each failure steps the bar once more; the bar
    // stays full once it is.
    Item(0)->setCheckState(0, Qt::Unchecked);
    // Rows 2 and 3 are new ticked pairs. Row 0 has just been unticked, and row 1 was unticked when
    // it succeeded, so only the new pairs run.
    MakePair("ok.txt", "ok.txt");
    MakePair("ok.txt", "ok.txt");
    // Without the check folder, every result-file write fails.
    ASSERT_TRUE(QDir(folder.File("check")).removeRecursively());
    const RunWatch failed = Run();
    for (int i : {2, 3}) {
        const PairRow row = Row(i);
        EXPECT_TRUE(row.checked) << i;
        EXPECT_EQ(row.caption, "異常") << i;
        EXPECT_EQ(row.fields[4], "F") << i;
        EXPECT_EQ(row.fields[5], "結果ファイルの書込みに失敗しました。") << i;
    }
    EXPECT_EQ(failed.maximum, 4);
    // Two pairs again give a maximum of 4, and the recorded values climb to 4 and never go beyond
    // it before the reset.
    EXPECT_EQ(failed.values, (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(RunTest, NothingTickedSaysSoAndLeavesTheMainWindowsResult)
{
    TForm1& main = *form;
    // A comparison is done in the main window first, so the test can show that an empty run leaves
    // its diffs alone.
    main.MemoA->Lines().Assign(std::vector<std::string>{"a", "b"});
    main.MemoB->Lines().Assign(std::vector<std::string>{"a", "c"});
    main.BtnChk->click();
    ASSERT_FALSE(main.DiffsA.empty());
    // The message is the same both when there are no pairs at all and when the only pair is
    // unticked.
    for (const bool withPairs : {false, true}) {
        batch = NewBatch();
        if (withPairs) {
            MakePair("x.txt", "y.txt");
            Item(0)->setCheckState(0, Qt::Unchecked);
        }
        const RunWatch watch = Run();
        EXPECT_EQ(dialogs.Texts(), Names{"チェック対象のファイルがありません。"}) << withPairs;
        // The bar never moved, so nothing ran.
        EXPECT_TRUE(watch.values.empty()) << withPairs;
        EXPECT_EQ(main.DiffsA.size(), 1u) << withPairs;
        EXPECT_EQ(main.DiffsB.size(), 1u) << withPairs;
        if (withPairs) {
            // The unticked pair keeps its not-yet-checked caption.
            EXPECT_EQ(Row(0).caption, "ﾁｪｯｸ未");
        }
    }
}

TEST_F(RunTest, ReopeningLoadsBothFilesAndTheMarksOfTheLastRun)
{
    TForm1& main = *form;
    WriteA("r.txt", "\x82\xa0\r\nsame\r\n");  // あ in Shift_JIS
    WriteB("r.txt", "same\r\nnew\r\n");
    MakePair("r.txt", "r.txt");
    // Both rows pair the same files; both are ticked and both run.
    MakePair("r.txt", "r.txt");
    Run();
    ASSERT_EQ(Row(0).caption, "両方");
    // The panes are cleared and MemoA is marked modified, so the reopen below must replace edited
    // text without asking.
    main.ClearResults();
    main.MemoA->Lines().Assign(std::vector<std::string>{"edited"});
    main.MemoA->SetModified(true);

    // Two pairs selected: the first in the list counts. The panes are
    // replaced without a question.
    Item(1)->setSelected(true);
    // Row 0 is selected after row 1, yet it is taken because it comes first in the list.
    Item(0)->setSelected(true);
    dialogs.Clear();
    batch->ListViewDblClick(batch->ListView);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(main.MemoA->Lines().Count(), 2);
    // The line is held as the file's own bytes, not converted.
    EXPECT_EQ(main.MemoA->Lines().Line(0), "\x82\xa0");
    EXPECT_FALSE(main.MemoA->Modified());
    EXPECT_EQ(main.MemoB->Lines().Count(), 2);
    EXPECT_EQ(main.LblAFile->text(), QStringLiteral("r.txt"));
    EXPECT_EQ(main.LblBFile->toolTip(), DirB() + "r.txt");
    ASSERT_EQ(main.DiffsA.size(), 1u);
    ASSERT_EQ(main.DiffsB.size(), 1u);
    EXPECT_EQ(main.DiffsA[0].LineNo, 0);
    EXPECT_EQ(main.DiffsB[0].LineNo, 1);
    EXPECT_EQ(main.Status->PanelText(3), QStringLiteral("1行"));
    EXPECT_EQ(main.Status->PanelText(5), QStringLiteral("1行"));
}

TEST_F(RunTest, ReopeningAPairNeverRunShowsNoMarks)
{
    TForm1& main = *form;
    WriteA("n.txt", "a\r\n");
    WriteB("n.txt", "b\r\n");
    MakePair("n.txt", "n.txt");
    main.MemoA->Lines().Assign(std::vector<std::string>{"x"});
    main.MemoB->Lines().Assign(std::vector<std::string>{"y"});
    // The main window holds marks from its own comparison, which reopening a pair that was never
    // run must clear.
    main.BtnChk->click();
    ASSERT_FALSE(main.DiffsA.empty());
    dialogs.Clear();
    Item(0)->setSelected(true);
    batch->ListViewDblClick(batch->ListView);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(main.MemoA->Lines().Line(0), "a");
    EXPECT_EQ(main.MemoB->Lines().Line(0), "b");
    EXPECT_TRUE(main.DiffsA.empty());
    EXPECT_TRUE(main.DiffsB.empty());
}

// A deleted pair's result file stays, and a new pair may take its name; the
// new pair, never run, opens without the old pair's marks.
TEST_F(RunTest, ReopeningANewPairDoesNotShowTheMarksOfADeletedOne)
{
    TForm1& main = *form;
    WriteA("n.txt", "a\r\nb\r\n");
    WriteB("n.txt", "x\r\n");
    WriteB("other.txt", "a\r\nb\r\n");
    MakePair("n.txt", "n.txt");
    Run();
    ASSERT_EQ(CheckFile("n.ret"), "[TextA]\r\n0,0,2\r\n1,0,1\r\n[TextB]\r\n0,0,2\r\n");
    Item(0)->setSelected(true);
    // Deleting the row leaves n.ret on disk with the old pair's entries.
    batch->BtnDelClick(batch->BtnDel);
    MakePair("n.txt", "other.txt");
    // Field 6 is the pair's result-file name; the new pair is given the same n.ret.
    ASSERT_EQ(Row(0).fields[6], "n.ret");
    Item(0)->setSelected(true);
    batch->ListViewDblClick(batch->ListView);
    EXPECT_EQ(main.MemoB->Lines().Line(0), "a");
    EXPECT_TRUE(main.DiffsA.empty());
    EXPECT_TRUE(main.DiffsB.empty());
    // Panel 3 is empty because no result was loaded for the new pair.
    EXPECT_EQ(main.Status->PanelText(3), QString());

    // Once run, it shows its own result.
    Run();
    batch->ListViewDblClick(batch->ListView);
    // The run rewrote n.ret with the new pair's result, which has no entries, so the panel shows
    // "0行".
    EXPECT_EQ(CheckFile("n.ret"), "[TextA]\r\n[TextB]\r\n");
    EXPECT_EQ(main.Status->PanelText(3), QStringLiteral("0行"));
}

TEST_F(RunTest, ReopeningAPairWhoseFileIsGoneSaysWhichAndChangesNothing)
{
    struct Case {
        const char* name;
        bool deleteA;
        bool deleteB;
        bool missingA;  // the message names TextA's path
    } const cases[] = {
        {"TextA's file deleted", true, false, true},
        {"TextB's file deleted", false, true, false},
        {"both deleted: TextA's is named", true, true, true},
    };
    TForm1& main = *form;
    for (const Case& c : cases) {
        batch = NewBatch();
        WriteA("d.txt", "a\r\n");
        WriteB("d.txt", "b\r\n");
        MakePair("d.txt", "d.txt");
        Run();
        // The pair has already run, so only a file's absence can stop the reopen.
        if (c.deleteA) QFile::remove(DirA() + "d.txt");
        if (c.deleteB) QFile::remove(DirB() + "d.txt");
        main.MemoA->Lines().Assign(std::vector<std::string>{"kept A"});
        main.MemoB->Lines().Assign(std::vector<std::string>{"kept B"});
        dialogs.Clear();
        Item(0)->setSelected(true);
        batch->ListViewDblClick(batch->ListView);
        const QString path = (c.missingA ? DirA() : DirB()) + "d.txt";
        // The path follows a carriage return. When both files are gone, TextA's path is checked
        // first and named.
        EXPECT_EQ(dialogs.Texts(), Names{"ファイルが存在しません\r" + path.toStdString()}) << c.name;
        EXPECT_EQ(main.MemoA->Lines().Line(0), "kept A") << c.name;
        EXPECT_EQ(main.MemoB->Lines().Line(0), "kept B") << c.name;
    }
}

TEST_F(RunTest, DoubleClickWithoutSelectionDoesNothing)
{
    MakePair("x.txt", "y.txt");
    batch->ListView->clearSelection();
    batch->ListViewDblClick(batch->ListView);
    EXPECT_TRUE(dialogs.Texts().empty());
    // The main window's panes remain empty.
    EXPECT_TRUE(form->MemoA->Lines().Count() == 0);
}

TEST_F(RunTest, SelectingAPairShowsItsMessage)
{
    TForm2& w = *batch;
    WriteA("s.txt", "a\r\n");
    WriteB("s.txt", "a\r\n");
    MakePair("s.txt", "s.txt");
    MakePair("t.txt", "t.txt");
    Item(0)->setSelected(true);
    // Before any run, a selected pair reports that it has not been checked.
    EXPECT_EQ(w.Status->PanelText(2), QStringLiteral("チェックされてません"));
    w.ListView->clearSelection();
    Run();
    struct Step {
        const char* name;
        int item;
        bool select;
        std::string shown;
    } const steps[] = {
        {"selecting the run pair", 0, true, "違いはありません"},
        {"selecting the failed pair as well", 1, true, MissingMessage(DirA() + "t.txt")},
        {"deselecting the first shows its message again", 0, false, "違いはありません"},
    };
    // The steps act in order on the same selection, each one building on the last.
    for (const Step& s : steps) {
        Item(s.item)->setSelected(s.select);
        EXPECT_EQ(w.Status->PanelText(2).toStdString(), s.shown) << s.name;
    }
    // A click moves the selection: the newly selected pair's message stays.
    w.ListView->setCurrentItem(Item(0));
    EXPECT_EQ(w.Status->PanelText(2).toStdString(), "違いはありません");
}

// The status bar shows the selected pair's message (the focused one of
// several); a run that changes that pair's state shows the new one, and
// another pair's outcome leaves it.
TEST_F(RunTest, TheSelectedPairsMessageFollowsARun)
{
    TForm2& w = *batch;
    WriteA("s.txt", "a\r\nb\r\n");
    WriteB("s.txt", "a\r\nc\r\n");
    WriteA("t.txt", "a\r\n");
    WriteB("t.txt", "a\r\n");
    MakePair("s.txt", "s.txt");
    MakePair("t.txt", "t.txt");
    Run();
    Item(0)->setSelected(true);
    ASSERT_EQ(w.Status->PanelText(2).toStdString(), "TextABともに違いあり");
    // Both selected, the focus on the first: the second, selected last,
    // has the status bar until the run.
    Item(1)->setSelected(true);
    // NoUpdate moves the focus to row 0 without changing the selection, so row 1's message stays.
    w.ListView->setCurrentItem(Item(0), 0, QItemSelectionModel::NoUpdate);
    ASSERT_EQ(w.Status->PanelText(2).toStdString(), "違いはありません");

    // With TextB's s.txt gone, the next run fails pair 0 and changes its state.
    QFile::remove(DirB() + "s.txt");
    // Both pairs are ticked again so that both run.
    for (int i : {0, 1}) Item(i)->setCheckState(0, Qt::Checked);
    Run();
    EXPECT_EQ(Row(0).caption, "異常");
    EXPECT_EQ(Row(1).caption, "なし");
    // The focused pair 0 changed state, so its new message replaces the one from row 1.
    EXPECT_EQ(w.Status->PanelText(2).toStdString(), MissingMessage(DirB() + "s.txt"));

    // With matching files restored, pair 0 changes state again and the status bar follows it.
    WriteB("s.txt", "a\r\nb\r\n");
    Run();
    EXPECT_EQ(w.Status->PanelText(2).toStdString(), "違いはありません");
}

}  // namespace
