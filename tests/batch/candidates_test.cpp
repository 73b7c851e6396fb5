// The batch window's candidate lists and pairs: automatic pairing by name
// across folders and letter case, manual pairing and its messages, result
// file names, the open and clear buttons, deleting pairs and Ctrl+A.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "batch/batch_fixture.h"
#include "platform/ui/statusbar.h"
#include "support/drop_events.h"
#include "support/modal_helpers.h"
#include "support/scripted_file_dialogs.h"

using tovali::test::BatchTest;
using tovali::test::Bytes;
using tovali::test::Entries;
using tovali::test::ScriptedFileDialogs;
using tovali::test::WhenModalShows;
using Names = std::vector<std::string>;

namespace {

using CandidateTest = BatchTest;

// Checks the batch window as the fixture makes it, before it is shown or given any folder: hidden,
// both folders empty and automatic pairing ticked, which the other tests rely on when they leave
// the checkbox alone.
TEST_F(CandidateTest, WindowStartsAsItsFormDataSays)
{
    TForm2& w = *batch;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("一括チェック"));
    EXPECT_EQ(w.size(), QSize(376, 484));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.DirA.empty());
    EXPECT_TRUE(w.DirB.empty());
    EXPECT_TRUE(w.ChkAuto->isChecked());
    EXPECT_EQ(w.ChkAuto->text(), QStringLiteral("自動登録"));
    EXPECT_EQ(w.BtnChks->text(), QStringLiteral("一括ﾁｪｯｸ"));
    EXPECT_EQ(w.BtnIns->text(), QStringLiteral("挿入"));
    EXPECT_EQ(w.BtnDel->text(), QStringLiteral("解除"));
    EXPECT_EQ(w.LblCandA->text(), QStringLiteral("ＴｅｘｔＡ 候補"));
    EXPECT_EQ(w.LblCandB->text(), QStringLiteral("ＴｅｘｔＢ 候補"));

    // Five columns are shown; the last takes what the others leave.
    const QStringList shown = {"結果", "TextA", "TextB", "PathA", "PathB"};
    // Only the first four columns have a fixed width; the fifth stretches, so its width depends on
    // the window and is checked by its resize mode instead.
    const int widths[] = {80, 80, 80, 50};
    int visible = 0;
    // Counts the shown columns over every column the tree has, so hidden columns may exist beside
    // the five shown without failing the test.
    for (int c = 0; c < w.ListView->columnCount(); ++c) visible += w.ListView->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(visible, 5);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(w.ListView->headerItem()->text(c), shown[c]) << c;
    for (int c = 0; c < 4; ++c) EXPECT_EQ(w.ListView->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(w.ListView->header()->sectionResizeMode(4), QHeaderView::Stretch);
    EXPECT_EQ(w.ListView->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(w.ListView->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(w.ListView->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(w.ListView->font().pixelSize(), 13);

    // The progress bar stands in the status bar over panel 1.
    EXPECT_EQ(w.Progress->parentWidget(), w.Status);
    // The position is in the status bar's own coordinates, since the previous line proves the
    // status bar is the progress bar's parent.
    EXPECT_EQ(w.Progress->pos(), QPoint(44, 2));
    EXPECT_EQ(w.Status->PanelCount(), 3);
    EXPECT_EQ(w.Status->PanelText(0), QStringLiteral("進捗"));
}

TEST_F(CandidateTest, TextAsCandidatesTakeHalfTheWidth)
{
    TForm2& w = *batch;
    // For each width the left panel takes width / 2, rounded down by integer division, and the
    // right one the rest: at 501 that is 250 and 251, which the sum check catches if a pixel is
    // lost.
    for (const int width : {376, 501, 800}) {
        w.resize(width, 484);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Lets the pending resize and layout events run, so the panels report the widths of this
        // size and not of the previous one.
        QApplication::processEvents();
        EXPECT_EQ(w.PnlL->width(), width / 2) << width;
        EXPECT_EQ(w.PnlL->width() + w.PnlR->width(), width) << width;
    }
    // The candidate panels must leave the main panel usable at the form's own height of 484.
    EXPECT_GE(w.PnlMain->height(), 100);
    // Widened (as by a maximise) and back again: no half keeps the window wide.
    w.resize(1882, 484);
    QApplication::processEvents();
    w.resize(500, 484);
    QApplication::processEvents();
    EXPECT_EQ(w.width(), 500);
    EXPECT_EQ(w.PnlL->width(), 250);
}

// The folders are set and both lists filled by hand so that each keeps two names after the
// pairing, and a neighbour exists that could inherit the selection.
TEST_F(CandidateTest, PairingLeavesNoCandidateSelected)
{
    TForm2& w = *batch;
    w.DirA = Bytes(DirA());
    w.DirB = Bytes(DirB());
    ListCandidates(true, {"name.txt", "x.txt", "y.txt"});
    ListCandidates(false, {"a.txt", "p.txt", "q.txt"});
    Select(w.ListBoxL, QStringLiteral("name.txt"));
    Select(w.ListBoxR, QStringLiteral("p.txt"));
    w.BtnIns->click();
    ASSERT_EQ(w.ListView->topLevelItemCount(), 1);
    EXPECT_TRUE(w.ListBoxL->selectedItems().isEmpty());
    EXPECT_TRUE(w.ListBoxR->selectedItems().isEmpty());
    // A second press pairs nothing nobody chose.
    dialogs.Clear();
    // With nothing selected in either list, only the TextA message is shown and the single pair
    // stays.
    w.BtnIns->click();
    EXPECT_EQ(dialogs.Texts(), Names{"TextA候補を選択してください"});
    EXPECT_EQ(w.ListView->topLevelItemCount(), 1);

    // An automatic pairing takes the other list's entry; a selection there
    // does not pass on to its neighbour either.
    Select(w.ListBoxR, QStringLiteral("q.txt"));
    // ListCandidates restored the fixture's ticked automatic pairing, so Q.TXT arriving on TextA's
    // side matches q.txt in TextB's list regardless of case and pairs at once, taking the selected
    // entry with it.
    w.AddCandidate(Bytes(DirA() + QStringLiteral("Q.TXT")), true);
    ASSERT_EQ(w.ListView->topLevelItemCount(), 2);
    EXPECT_TRUE(w.ListBoxR->selectedItems().isEmpty());
}

// New pairs are ticked, so a Space on row 1 unticks it; a second Space ticks it again, and row 0
// is never touched.
TEST_F(CandidateTest, SpaceTicksAndUnticksThePairs)
{
    TForm2& w = *batch;
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) MakePair(QString::fromUtf8(name), QStringLiteral("b.txt"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ListView->setFocus();
    // The focus on any column of the row, as a click there leaves it.
    w.ListView->setCurrentItem(Item(1), 3);
    QTest::keyClick(w.ListView, Qt::Key_Space);
    EXPECT_EQ(Item(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(Item(1)->checkState(0), Qt::Unchecked);
    QTest::keyClick(w.ListView, Qt::Key_Space);
    EXPECT_EQ(Item(1)->checkState(0), Qt::Checked);
    // A selection of pairs follows the one under the focus.
    w.ListView->selectAll();
    QTest::keyClick(w.ListView, Qt::Key_Space);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Item(i)->checkState(0), Qt::Unchecked) << i;
}

TEST_F(CandidateTest, PairColumnsElideInTheMiddleAndTellTheWholePath)
{
    // Columns 1 to 4 carry a tooltip equal to their text, so a name or path cut in the middle can
    // still be read whole.
    TForm2& w = *batch;
    MakePair(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    EXPECT_EQ(w.ListView->textElideMode(), Qt::ElideMiddle);
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(Item(0)->toolTip(column), Item(0)->text(column)) << column;
    // DirA() ends with a slash, so the path column shows the folder exactly as the window stores
    // it, separator included.
    EXPECT_EQ(Item(0)->toolTip(3), DirA());
}

// Selecting a pair fills panel 2 of the status bar; deleting that pair must empty the panel rather
// than leave text about a row that is gone.
TEST_F(CandidateTest, DeletingPairsClearsTheirMessage)
{
    TForm2& w = *batch;
    MakePair(QStringLiteral("a.txt"), QStringLiteral("b.txt"));
    Item(0)->setSelected(true);
    EXPECT_FALSE(w.Status->PanelText(2).isEmpty());
    w.BtnDel->click();
    EXPECT_EQ(w.ListView->topLevelItemCount(), 0);
    EXPECT_TRUE(w.Status->PanelText(2).isEmpty());
}

// Each case starts from a new batch window, so the lists and pairs of one case never reach the
// next.
TEST_F(CandidateTest, AddCandidatePairsByNameOrListsTheFile)
{
    struct Case {
        const char* name;
        const char* dirA;  // sub-folder of the program folder; "" leaves DirA empty
        const char* dirB;
        QStringList listedA;  // TextA's list beforehand
        QStringList listedB;
        bool automatic;
        const char* folder;  // of the new file
        QString file;
        bool sideA;
        Names afterA;
        Names afterB;
        std::vector<std::pair<std::string, std::string>> pairs;
    } const cases[] = {
        {"the other list's name in another case pairs at once",
         "a",
         "b",
         {},
         {"A.TXT"},
         true,
         "a",
         "a.txt",
         true,
         {},
         {},
         {{"a.txt", "A.TXT"}}},
        {"a TextB file pairs with TextA's entry, TextA first",
         "a",
         "b",
         {"Readme.txt"},
         {},
         true,
         "b",
         "README.TXT",
         false,
         {},
         {},
         {{"Readme.txt", "README.TXT"}}},
        {"the very same file is not paired with itself",
         "a",
         "a",
         {},
         {"x.txt"},
         true,
         "a",
         "x.txt",
         true,
         {"x.txt"},
         {"x.txt"},
         {}},
        {"one folder, names differing in case, pair",
         "a",
         "a",
         {},
         {"X.txt"},
         true,
         "a",
         "x.txt",
         true,
         {},
         {},
         {{"x.txt", "X.txt"}}},
        {"unticked automatic pairing only lists",
         "a",
         "b",
         {},
         {"x.txt"},
         false,
         "a",
         "x.txt",
         true,
         {"x.txt"},
         {"x.txt"},
         {}},
        {"a name without partner is listed",
         "a",
         "b",
         {"m.txt"},
         {"y.txt"},
         true,
         "a",
         "x.txt",
         true,
         {"m.txt", "x.txt"},
         {"y.txt"},
         {}},
        {"a name already listed is not listed twice",
         "a",
         "b",
         {"X.TXT"},
         {},
         true,
         "a",
         "x.txt",
         true,
         {"X.TXT"},
         {},
         {}},
        {"a file of another folder is ignored", "a", "b", {}, {"x.txt"}, true, "b", "x.txt", true, {}, {"x.txt"}, {}},
        {"a folder differing only in case is another folder",
         "a",
         "b",
         {},
         {"x.txt"},
         true,
         "A",
         "x.txt",
         true,
         {},
         {"x.txt"},
         {}},
        {"another folder is ignored unticked too", "a", "b", {}, {}, false, "c", "x.txt", true, {}, {}, {}},
        {"no folder set yet: nothing is a candidate", "", "", {}, {}, true, "a", "x.txt", true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        batch = NewBatch();
        TForm2& w = *batch;
        // An empty folder name leaves that side's folder unset; the last case uses this to show
        // that a file belongs to no candidate folder then.
        if (*c.dirA) w.DirA = Bytes(DirOf(c.dirA));
        if (*c.dirB) w.DirB = Bytes(DirOf(c.dirB));
        // The lists are filled with automatic pairing off, so the starting state never pairs; the
        // case's own setting applies only to the one AddCandidate below.
        ListCandidates(true, c.listedA);
        ListCandidates(false, c.listedB);
        w.ChkAuto->setChecked(c.automatic);
        // The new file's path is its folder plus its name as bytes; folders "A" and "a" give
        // different paths, so case-blind matching of names does not extend to folders.
        w.AddCandidate(Bytes(DirOf(c.folder) + c.file), c.sideA);
        EXPECT_EQ(Entries(w.ListBoxL), c.afterA) << c.name;
        EXPECT_EQ(Entries(w.ListBoxR), c.afterB) << c.name;
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& row : Rows()) pairs.emplace_back(row.fields[0], row.fields[1]);
        EXPECT_EQ(pairs, c.pairs) << c.name;
        // Every pair made records the window's two folders in fields 2 and 3, not the folder the
        // new file came from.
        for (const auto& row : Rows()) {
            EXPECT_EQ(row.fields[2], w.DirA) << c.name;
            EXPECT_EQ(row.fields[3], w.DirB) << c.name;
        }
    }
}

// Sorting ignores ASCII letter case, giving a.txt, A1.txt, B.txt, c.txt; the full-width ｂ is not
// folded to b and comes after every ASCII name.
TEST_F(CandidateTest, ListsKeepTheirNamesSortedWhateverTheCase)
{
    TForm2& w = *batch;
    w.DirA = Bytes(DirA());
    ListCandidates(true, {"c.txt", "B.txt", "a.txt", "ｂ.txt", "A1.txt"});
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"a.txt", "A1.txt", "B.txt", "c.txt", "ｂ.txt"}));
}

// A fresh pair is ticked, has status code N, and names its result file after TextA's name with the
// extension replaced; both lists end empty, since each held only the paired name.
TEST_F(CandidateTest, NewPairIsTickedUncheckedAndNamesItsResultFile)
{
    TForm2& w = *batch;
    MakePair(QStringLiteral("新規.txt"), QStringLiteral("other.txt"));
    ASSERT_EQ(w.ListView->topLevelItemCount(), 1);
    const tovali::test::PairRow row = Row(0);
    EXPECT_TRUE(row.checked);
    EXPECT_EQ(row.caption, "ﾁｪｯｸ未");
    EXPECT_EQ(row.fields, (Names{"新規.txt", "other.txt", DirA().toStdString(), DirB().toStdString(), "N",
                                 "チェックされてません", "新規.ret"}));
    EXPECT_TRUE(Entries(w.ListBoxL).empty());
    EXPECT_TRUE(Entries(w.ListBoxR).empty());
}

TEST_F(CandidateTest, ResultFileNamesAreUniqueAmongThePairs)
{
    struct Case {
        const char* name;
        QStringList filesA;  // one pair each, in this order
        Names results;
    } const cases[] = {
        {"the extension is replaced", {"x.txt"}, {"x.ret"}},
        {"only the last extension", {"data.tar.gz"}, {"data.tar.ret"}},
        {"a name without extension gets one", {"readme"}, {"readme.ret"}},
        {"digits while another pair holds the name",
         {"name.txt", "name.txt", "name.csv"},
         {"name.ret", "name.ret1", "name.ret2"}},
        {"letter case tells names apart", {"name.txt", "NAME.txt"}, {"name.ret", "NAME.ret"}},
        {"a TextA file named like a result file", {"x.ret1", "x.txt"}, {"x.ret", "x.ret1"}},
    };
    // Every pair uses b.txt on TextB's side, so only TextA's name decides the result file. For
    // name.txt, name.txt, name.csv all three stem to name: the first takes name.ret, the next
    // finds it held and takes name.ret1, the third name.ret2. A TextA file called x.ret1 stems to
    // x and takes x.ret, so x.txt then takes x.ret1.
    for (const Case& c : cases) {
        batch = NewBatch();
        for (const QString& file : c.filesA) MakePair(file, QStringLiteral("b.txt"));
        Names results;
        for (const auto& row : Rows()) results.push_back(row.fields[6]);
        EXPECT_EQ(results, c.results) << c.name;
    }
}

TEST_F(CandidateTest, DeletingPairsFreesTheirResultFileNames)
{
    TForm2& w = *batch;
    MakePair(QStringLiteral("name.txt"), QStringLiteral("1.txt"));
    MakePair(QStringLiteral("name.txt"), QStringLiteral("2.txt"));
    // Deleting row 0 frees name.ret while row 1 keeps name.ret1.
    Item(0)->setSelected(true);
    w.BtnDel->click();
    ASSERT_EQ(w.ListView->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0).fields[6], "name.ret1");
    // The next pair takes the freed name.ret, and the one after finds ret and ret1 held and takes
    // name.ret2: the first free name counts up from the plain one.
    MakePair(QStringLiteral("name.txt"), QStringLiteral("3.txt"));
    EXPECT_EQ(Row(1).fields[6], "name.ret");
    MakePair(QStringLiteral("name.txt"), QStringLiteral("4.txt"));
    EXPECT_EQ(Row(2).fields[6], "name.ret2");

    // Every selected pair goes, an unticked one too; none selected, none goes.
    Item(0)->setCheckState(0, Qt::Unchecked);
    w.ListView->clearSelection();
    w.BtnDel->click();
    EXPECT_EQ(w.ListView->topLevelItemCount(), 3);
    w.ListView->selectAll();
    w.BtnDel->click();
    EXPECT_EQ(w.ListView->topLevelItemCount(), 0);
}

TEST_F(CandidateTest, ManualPairingSaysWhatIsMissing)
{
    struct Case {
        const char* name;
        const char* dirB;
        const char* selectA;  // nullptr: nothing selected
        const char* selectB;
        Names messages;
        int pairs;
    } const cases[] = {
        {"nothing selected in TextA's list", "b", nullptr, "y.txt", {"TextA候補を選択してください"}, 0},
        {"nothing selected in either", "b", nullptr, nullptr, {"TextA候補を選択してください"}, 0},
        {"nothing selected in TextB's list", "b", "x.txt", nullptr, {"TextB候補を選択してください"}, 0},
        {"the very same file", "a", "x.txt", "x.txt", {"選択したファイルは同一ファイルです"}, 0},
        {"any two names pair, also with automatic pairing on", "b", "x.txt", "y.txt", {}, 1},
        {"one folder, two names", "a", "x.txt", "y.txt", {}, 1},
        {"two folders, one name", "b", "x.txt", "x.txt", {}, 1},
    };
    // TextA's list always holds x.txt and z.txt, TextB's x.txt and y.txt; a dirB of "a" puts both
    // lists in one folder, so x.txt with x.txt is then one file.
    for (const Case& c : cases) {
        batch = NewBatch();
        TForm2& w = *batch;
        w.DirA = Bytes(DirA());
        w.DirB = Bytes(DirOf(c.dirB));
        ListCandidates(true, {"x.txt", "z.txt"});
        ListCandidates(false, {"x.txt", "y.txt"});
        if (c.selectA) Select(w.ListBoxL, QString::fromUtf8(c.selectA));
        if (c.selectB) Select(w.ListBoxR, QString::fromUtf8(c.selectB));
        dialogs.Clear();
        w.BtnIns->click();
        // Messages are compared as a sequence, so a missing TextA selection must be reported alone
        // and first, even when TextB's is missing too.
        EXPECT_EQ(dialogs.Texts(), c.messages) << c.name;
        EXPECT_EQ(w.ListView->topLevelItemCount(), c.pairs) << c.name;
        if (c.pairs) {
            // x.txt is the TextA choice in every pairing case, so z.txt is all that remains in
            // TextA's list.
            EXPECT_EQ(Entries(w.ListBoxL), Names{"z.txt"}) << c.name;
            EXPECT_EQ(Row(0).fields[0], c.selectA) << c.name;
            EXPECT_EQ(Row(0).fields[1], c.selectB) << c.name;
        } else {
            // A refused pairing removes nothing: both lists keep their two names.
            EXPECT_EQ(w.ListBoxL->count(), 2) << c.name;
            EXPECT_EQ(w.ListBoxR->count(), 2) << c.name;
        }
    }
}

TEST_F(CandidateTest, OpenButtonsStartTheSideAgainFromTheChosenFiles)
{
    ScriptedFileDialogs files;
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    const QString a = DirA();
    // Automatic pairing is off, so the chosen files are only listed and the list contents can be
    // compared directly.
    files.AcceptFiles({a + "one.txt", a + "two.txt"});
    w.BtnOpenA->click();
    EXPECT_EQ(w.DirA, Bytes(a));
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"one.txt", "two.txt"}));

    // The same folder again: the list is emptied first.
    files.AcceptFiles({a + "three.txt"});
    w.BtnOpenA->click();
    EXPECT_EQ(Entries(w.ListBoxL), Names{"three.txt"});

    // Files of other folders than the first one's are not candidates.
    files.AcceptFiles({DirB() + "b1.txt", a + "four.txt", DirB() + "b2.txt"});
    w.BtnOpenA->click();
    EXPECT_EQ(w.DirA, Bytes(DirB()));
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"b1.txt", "b2.txt"}));

    // A cancelled dialog changes nothing.
    files.Cancel();
    w.BtnOpenA->click();
    EXPECT_EQ(w.DirA, Bytes(DirB()));
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"b1.txt", "b2.txt"}));

    files.Accept(DirB() + "single.txt");
    w.BtnOpenB->click();
    EXPECT_EQ(w.DirB, Bytes(DirB()));
    EXPECT_EQ(Entries(w.ListBoxR), Names{"single.txt"});

    // Five dialogs ran: four for TextA, the cancelled one included, and one for TextB, so
    // Runs()[4] holds TextB's request.
    ASSERT_EQ(files.Runs().size(), 5u);
    const tovali::FileDialogRequest& first = files.Runs()[0].request;
    EXPECT_TRUE(first.multiSelect);
    // The request carries the filters as one string of text and pattern separated by bars; the
    // real dialog test shows them as two entries.
    EXPECT_EQ(first.filter, QStringLiteral("テキストファイル(*.txt)|*.txt|全てのファイル|*.*"));
    EXPECT_EQ(first.defaultExt, QStringLiteral("txt"));
    const tovali::FileDialogRequest& second = files.Runs()[4].request;
    EXPECT_FALSE(second.multiSelect);
    EXPECT_TRUE(second.filter.isEmpty());
    EXPECT_TRUE(second.defaultExt.isEmpty());
    // No scripted reply is left over, so every answer met a dialog the buttons actually opened.
    EXPECT_EQ(files.UnusedReplies(), 0u);
}

TEST_F(CandidateTest, OpeningFilesPairsThemWithTheOtherSidesNames)
{
    ScriptedFileDialogs files;
    TForm2& w = *batch;
    // With automatic pairing ticked by default, a.txt and b.txt are only listed, since TextB's
    // list is still empty.
    files.AcceptFiles({DirA() + "a.txt", DirA() + "b.txt"});
    w.BtnOpenA->click();
    // A.TXT matches a.txt regardless of case and pairs at once, so only b.txt stays listed and
    // TextB's list stays empty.
    files.Accept(DirB() + "A.TXT");
    w.BtnOpenB->click();
    EXPECT_EQ(Entries(w.ListBoxL), Names{"b.txt"});
    EXPECT_TRUE(Entries(w.ListBoxR).empty());
    ASSERT_EQ(w.ListView->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0).fields[0], "a.txt");
    EXPECT_EQ(Row(0).fields[1], "A.TXT");
}

TEST_F(CandidateTest, ClearButtonsEmptyAListAndKeepItsFolder)
{
    TForm2& w = *batch;
    w.DirA = Bytes(DirA());
    w.DirB = Bytes(DirB());
    ListCandidates(true, {"x.txt"});
    ListCandidates(false, {"y.txt"});
    // Each clear button empties only its own list; the folders stay set, so later files from them
    // are still accepted as candidates.
    w.BtnClrA->click();
    EXPECT_TRUE(Entries(w.ListBoxL).empty());
    EXPECT_EQ(Entries(w.ListBoxR), Names{"y.txt"});
    w.BtnClrB->click();
    EXPECT_TRUE(Entries(w.ListBoxR).empty());
    EXPECT_EQ(w.DirA, Bytes(DirA()));
    EXPECT_EQ(w.DirB, Bytes(DirB()));
}

TEST_F(CandidateTest, CtrlASelectsEveryPairAndNoOtherChordDoes)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool all;
    } const cases[] = {
        {"Ctrl+A", Qt::ControlModifier, true},
        {"Ctrl+Shift+A", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Alt+A", Qt::ControlModifier | Qt::AltModifier, false},
        {"A alone", Qt::NoModifier, false},
    };
    TForm2& w = *batch;
    // Three pairs give a count that tells a full selection apart from none.
    for (const char* name : {"1.txt", "2.txt", "3.txt"}) MakePair(QString::fromUtf8(name), QStringLiteral("b.txt"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const Case& c : cases) {
        // Each chord starts from no selection and with the focus on the pair list, so a chord that
        // selects nothing shows as zero and a stray selection cannot carry over.
        w.ListView->clearSelection();
        w.ListView->setFocus();
        QTest::keyClick(w.ListView, Qt::Key_A, c.modifiers);
        EXPECT_EQ(w.ListView->selectedItems().size(), c.all ? 3 : 0) << c.name;
    }
}

// The real dialogs: TextA's takes several files and offers its two filters,
// TextB's takes one and shows every file.
TEST_F(CandidateTest, RealOpenDialogsTakeSeveralOrOneFile)
{
    TForm2& w = *batch;
    w.ChkAuto->setChecked(false);
    WriteA("one.txt", "1\r\n");
    WriteA("two.txt", "2\r\n");
    WriteB("b.txt", "b\r\n");
    w.show();
    struct Seen {
        bool fileDialog = false;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QStringList filters;
    };
    // Installs a handler for the next modal window: it records whether it is a file dialog, its
    // file mode and its type entries, then types the names and accepts. Any other modal is closed,
    // so the click still returns.
    const auto work = [](Seen& seen, const QString& folder, const QString& typed) {
        WhenModalShows([&seen, folder, typed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            seen.fileDialog = dialog != nullptr;
            if (!dialog) {
                modal->close();
                return;
            }
            seen.mode = dialog->fileMode();
            // The type box is looked up by object name; if none is found the list stays empty and
            // the filter comparison fails instead.
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i) seen.filters << types->itemText(i);
            dialog->setDirectory(folder);
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    Seen a;
    // Names in double quotes separated by a space are how a dialog in ExistingFiles mode takes
    // several files typed at once.
    work(a, DirA(), QStringLiteral("\"one.txt\" \"two.txt\""));
    w.BtnOpenA->click();
    ASSERT_TRUE(a.fileDialog);
    EXPECT_EQ(a.mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(a.filters, (QStringList{"テキストファイル(*.txt)", "全てのファイル"}));
    EXPECT_EQ(Entries(w.ListBoxL), (Names{"one.txt", "two.txt"}));
    EXPECT_EQ(w.DirA, Bytes(DirA()));

    Seen b;
    work(b, DirB(), QStringLiteral("b.txt"));
    w.BtnOpenB->click();
    ASSERT_TRUE(b.fileDialog);
    EXPECT_EQ(b.mode, QFileDialog::ExistingFile);
    // TextB's request names no filter, yet the dialog still offers one non-empty entry, whose text
    // is not checked further.
    ASSERT_EQ(b.filters.size(), 1);
    EXPECT_FALSE(b.filters[0].isEmpty());
    EXPECT_EQ(Entries(w.ListBoxR), Names{"b.txt"});
    EXPECT_EQ(w.DirB, Bytes(DirB()));
}

// The main window's batch button shows the window without making it modal;
// closing it only hides it, its pairs kept.
TEST_F(CandidateTest, MainWindowsButtonShowsTheWindowAndClosingHidesIt)
{
    // BatchTest's NewBatch registered this window with the main window, so the main window's batch
    // button shows this very window.
    TForm2& w = *batch;
    MakePair(QStringLiteral("x.txt"), QStringLiteral("y.txt"));
    form->show();
    form->BtnChks->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    // Closing only hides: the fixture still owns the window, and the next press of the button
    // shows it again with its one pair.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.ListView->topLevelItemCount(), 1);
    form->BtnChks->click();
    EXPECT_TRUE(w.isVisible());
}

// With the main window beside it, a drop on a list still fills the list and
// leaves the panes as they were; a drop on a pane is still the main window's.
TEST_F(CandidateTest, DropsOnBothWindowsGoEachToItsOwnWindow)
{
    TForm2& w = *batch;
    WriteA("x.txt", "dropped\r\n");
    form->resize(700, 500);
    form->show();
    w.resize(400, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Automatic pairing is off, so the dropped file is only listed and no pair appears.
    w.ChkAuto->setChecked(false);
    EXPECT_TRUE(tovali::test::DropFiles(w.ListBoxL, {DirA() + QStringLiteral("x.txt")}).dropAccepted);
    EXPECT_EQ(Entries(w.ListBoxL), Names{"x.txt"});
    EXPECT_EQ(w.DirA, Bytes(DirA()));
    // The main window's TextA pane stays empty, which proves the drop on the list did not reach
    // it.
    EXPECT_EQ(form->MemoA->Lines().Count(), 0);
    // Both windows stand at the same place; the pane must be the widget
    // under the cursor.
    w.hide();
    EXPECT_TRUE(tovali::test::DropFiles(form->MemoA, {DirA() + QStringLiteral("x.txt")}).dropAccepted);
    // The pane took x.txt's single line, while the batch list keeps the entry from the first drop.
    ASSERT_EQ(form->MemoA->Lines().Count(), 1);
    EXPECT_EQ(form->MemoA->Lines().Line(0), "dropped");
    EXPECT_EQ(Entries(w.ListBoxL), Names{"x.txt"});
}

}  // namespace
