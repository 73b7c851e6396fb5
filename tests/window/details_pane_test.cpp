// The caret line's description in the last status panel, and the details
// pane with the first differing word of a changed pair selected.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/text/codepage.h"
#include "platform/ui/statusbar.h"
#include "support/window_fixture.h"

using tovali::DiffEntry;
using tovali::kDiffAdded;
using tovali::kDiffChanged;
using tovali::kDiffMoved;
using tovali::test::Numbered;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

using tovali::test::Sjis;

namespace {

class DetailsTest : public WindowTest {
protected:
    std::string Panel6() const { return form->Status->PanelText(6).toStdString(); }
    // The caret to a row, described as a move of the caret does.
    void MoveTo(tovali::TEditor* pane, int row)
    {
        pane->SetRow(row);
        form->MemoACaretMoved(pane);
    }
};

TEST_F(DetailsTest, DescribesTheCaretLineByItsKind)
{
    struct Case {
        const char* name;
        bool sideA;
        DiffEntry entry;
        const char* panel;
    } const cases[] = {
        {"added in A", true, {3, 0, kDiffAdded}, "[TextA] 追加行です。"},
        {"changed in A", true, {3, 11, kDiffChanged}, "[TextA] 変更行です。TextB=12行"},
        {"moved in A", true, {3, 0, kDiffMoved}, "[TextA] 移動行です。TextB=1行"},
        {"added in B", false, {3, 7, kDiffAdded}, "[TextB] 追加行です。"},
        {"changed in B", false, {3, 4, kDiffChanged}, "[TextB] 変更行です。TextA=5行"},
        {"moved in B", false, {3, 19, kDiffMoved}, "[TextB] 移動行です。TextA=20行"},
        {"damaged kind", true, {3, 2, 7}, ""},
        {"no entry on the line", true, {4, 2, kDiffAdded}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartWith(Numbered(30, "a"), Numbered(30, "b"));
        w.Status->SetPanelText(6, QStringLiteral("old"));
        (c.sideA ? w.DiffsA : w.DiffsB) = {c.entry};
        w.LastInfoRow = -1;
        MoveTo(c.sideA ? w.MemoA : w.MemoB, 3);
        EXPECT_EQ(Panel6(), c.panel);
        EXPECT_EQ(w.LastInfoRow, 3);
    }
}

// One described row serves both panes: the same row in the other pane, or a
// move along the row, describes nothing anew.
TEST_F(DetailsTest, DescribesAgainOnlyOnAnotherRow)
{
    TForm1& w = StartWith(Numbered(30, "a"), Numbered(30, "b"));
    w.DiffsA = {{7, 7, kDiffChanged}};
    w.DiffsB = {{7, 7, kDiffChanged}, {8, 8, kDiffAdded}};
    MoveTo(w.MemoA, 7);
    EXPECT_EQ(Panel6(), "[TextA] 変更行です。TextB=8行");
    w.MemoA->SetCol(3);
    MoveTo(w.MemoB, 7);
    EXPECT_EQ(Panel6(), "[TextA] 変更行です。TextB=8行");
    MoveTo(w.MemoB, 8);
    EXPECT_EQ(Panel6(), "[TextB] 追加行です。");
    // After a clearing even the same row is described again.
    w.DiffsB = {{8, 8, kDiffAdded}};
    w.LastInfoRow = 8;
    w.ClearResults();
    EXPECT_EQ(w.LastInfoRow, -1);
    EXPECT_EQ(Panel6(), "[TextB] 追加行です。");  // the clearing leaves the text
    MoveTo(w.MemoB, 8);
    EXPECT_EQ(Panel6(), "");
}

// The caret moved by the pane itself raises the description.
TEST_F(DetailsTest, FollowsTheCaretOfEitherPane)
{
    TForm1& w = StartWith(Numbered(10, "a"), Numbered(10, "b"));
    w.DiffsB = {{2, 5, kDiffMoved}};
    w.MemoB->SetRow(2);
    EXPECT_EQ(Panel6(), "[TextB] 移動行です。TextA=6行");
    w.MemoA->SetRow(4);
    EXPECT_EQ(Panel6(), "");
}

// Line A over line B, the first differing word of line A selected, or the
// tail of the longer line; offsets in bytes, the line break counting 2.
TEST_F(DetailsTest, SelectsTheFirstDifferingWord)
{
    struct Case {
        const char* name;
        std::string a, b;
        std::int64_t start, length;
    } const cases[] = {
        {"full stop ends the word", "abc.def", "xyz_uvw", 0, 3},
        {"underscore belongs to it", "ab_cd", "xy.zz", 0, 5},
        {"an equal character ends it", "abc,def", "abX,def", 2, 1},
        {"double-byte character", Sjis("あいう"), Sjis("あえう"), 2, 2},
        {"after ASCII and double-byte", Sjis("xあいう"), Sjis("xあえう"), 3, 2},
        {"double-byte run", Sjis("表示する"), Sjis("表現しない"), 2, 6},
        {"a delimiter may begin it", "a.b", "a,b", 1, 1},
        {"the space is a delimiter", "ab cd", "xy zz", 0, 2},
        {"ends at the shorter line", "abcdef", "aXY", 1, 2},
        {"line A longer", "abcdef", "abc", 3, 3},
        {"line B longer", "abc", "abcdef", 8, 3},
        {"line B longer, double-byte", Sjis("日本"), Sjis("日本語"), 10, 2},
        {"equal lines", "same", "same", 0, 0},
        {"empty line A", "", "xyz", 2, 3},
        {"a lone lead byte is one byte", "\x81 ab", "\x81 xb", 2, 1},
        // The pane pairs a lead byte with the byte after it, trail byte or not:
        // the word is made of the characters the pane selects.
        {"a lead byte takes the digit after it",
         "\x81"
         "1b",
         "\x81"
         "2b",
         0, 2},
        {"a damaged pair goes on the word",
         "x\x81"
         "1.",
         "y\x81"
         "2.",
         0, 3},
        {"an equal damaged pair ends the word",
         "x\x81"
         "1.",
         "y\x81"
         "1.",
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartWith({"0"}, {"0"});
        w.PopAUpdShowClick(w.PopAUpdShow);
        w.MemoA->Lines().Assign(Lines{"x", c.a});
        w.MemoB->Lines().Assign(Lines{"x", "y", c.b});
        w.DiffsA = {{1, 2, kDiffChanged}};
        w.DiffsB = {{2, 1, kDiffChanged}};
        w.LastInfoRow = -1;
        MoveTo(w.MemoA, 1);
        EXPECT_EQ(w.InfoMemo->Lines().Text(), c.a + "\r\n" + c.b);
        EXPECT_EQ(w.InfoMemo->SelStart(), c.start);
        EXPECT_EQ(w.InfoMemo->SelLength(), c.length);
        // From TextB's side the pair stands the same way round.
        w.LastInfoRow = -1;
        MoveTo(w.MemoB, 2);
        EXPECT_EQ(w.InfoMemo->Lines().Text(), c.a + "\r\n" + c.b);
        EXPECT_EQ(w.InfoMemo->SelStart(), c.start);
        EXPECT_EQ(w.InfoMemo->SelLength(), c.length);
    }
}

TEST_F(DetailsTest, FillsThePaneOnlyForAChangedPairThatStillExists)
{
    struct Case {
        const char* name;
        DiffEntry entry;
        int linesB;
        const char* panel;
    } const cases[] = {
        {"added", {2, 1, kDiffAdded}, 5, "[TextA] 追加行です。"},
        {"moved", {2, 1, kDiffMoved}, 5, "[TextA] 移動行です。TextB=2行"},
        {"partner deleted since", {2, 5, kDiffChanged}, 3, "[TextA] 変更行です。TextB=6行"},
        {"negative partner", {2, -1, kDiffChanged}, 3, "[TextA] 変更行です。TextB=0行"},
        // A damaged result file may hold any 32-bit number.
        {"largest partner", {2, 2147483647, kDiffMoved}, 3, "[TextA] 移動行です。TextB=2147483648行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartWith(Numbered(5, "a"), {});
        w.PopAUpdShowClick(w.PopAUpdShow);
        w.MemoB->Lines().Assign(Numbered(c.linesB, "b"));
        w.InfoMemo->Lines().SetText("old\r\ntext");
        w.DiffsA = {c.entry};
        w.LastInfoRow = -1;
        MoveTo(w.MemoA, 2);
        EXPECT_EQ(Panel6(), c.panel);
        EXPECT_EQ(w.InfoMemo->Lines().Count(), 0);
    }
}

TEST_F(DetailsTest, AMoveToALineWithoutDifferenceEmptiesBoth)
{
    TForm1& w = StartWith(Numbered(5, "a"), Numbered(5, "b"));
    w.DiffsA = {{1, 1, kDiffChanged}};
    w.DiffsB = {{1, 1, kDiffChanged}};
    w.PopAUpdShowClick(w.PopAUpdShow);
    MoveTo(w.MemoA, 1);
    EXPECT_EQ(w.InfoMemo->Lines().Text(), "a1\r\nb1");
    MoveTo(w.MemoA, 3);
    EXPECT_EQ(Panel6(), "");
    EXPECT_EQ(w.InfoMemo->Lines().Count(), 0);
}

// While the pane is hidden only the panel is written.
TEST_F(DetailsTest, LeavesAHiddenPaneAlone)
{
    TForm1& w = StartWith(Numbered(5, "a"), Numbered(5, "b"));
    w.DiffsA = {{1, 1, kDiffChanged}};
    w.InfoMemo->Lines().SetText("kept");
    MoveTo(w.MemoA, 1);
    EXPECT_EQ(Panel6(), "[TextA] 変更行です。TextB=2行");
    EXPECT_EQ(w.InfoMemo->Lines().Text(), "kept");
}

// Both menu items toggle the pane and carry its check; showing describes the
// caret line of the item's pane at once.
TEST_F(DetailsTest, ShowingDescribesTheCaretLineOfTheMenusPane)
{
    TForm1& w = StartWith(Numbered(5, "a"), Numbered(5, "b"));
    w.DiffsA = {{1, 3, kDiffChanged}};
    w.DiffsB = {{3, 1, kDiffChanged}};
    w.MemoB->SetRow(3);
    w.MemoA->SetRow(1);  // moved last in TextA
    w.PopBUpdShow->trigger();
    EXPECT_TRUE(w.DetailsShown());
    EXPECT_TRUE(w.PopAUpdShow->isChecked());
    EXPECT_TRUE(w.PopBUpdShow->isChecked());
    EXPECT_EQ(Panel6(), "[TextB] 変更行です。TextA=2行");
    EXPECT_EQ(w.InfoMemo->Lines().Text(), "a1\r\nb3");

    w.PopAUpdShow->trigger();
    EXPECT_FALSE(w.DetailsShown());
    EXPECT_FALSE(w.PopAUpdShow->isChecked());
    EXPECT_FALSE(w.PopBUpdShow->isChecked());

    w.PopAUpdShow->trigger();
    EXPECT_EQ(Panel6(), "[TextA] 変更行です。TextB=4行");
    w.BtnUpdClose->click();
    EXPECT_FALSE(w.DetailsShown());
    EXPECT_FALSE(w.PopAUpdShow->isChecked());
    EXPECT_FALSE(w.PopBUpdShow->isChecked());
}

TEST_F(DetailsTest, CopiesTheWholeTextWithCtrlCOrTheMenu)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool copies;
    } const cases[] = {
        {"Ctrl+C", Qt::ControlModifier, true},
        {"Ctrl+Shift+C", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"Ctrl+Alt+C", Qt::ControlModifier | Qt::AltModifier, false},
        {"C alone", Qt::NoModifier, false},
    };
    const auto start = [&]() -> TForm1& {
        ResetForRow();
        TForm1& w = StartWith({Sjis("あいう")}, {Sjis("あえう")});
        w.DiffsA = {{0, 0, kDiffChanged}};
        w.PopAUpdShowClick(w.PopAUpdShow);
        return w;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = start();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(w.InfoMemo, Qt::Key_C, c.modifiers);
        EXPECT_EQ(QApplication::clipboard()->text(),
                  c.copies ? QStringLiteral("あいう\r\nあえう") : QStringLiteral("before"));
        EXPECT_EQ(w.InfoMemo->SelLength(), c.copies ? 0 : 2);
        EXPECT_EQ(w.InfoMemo->Lines().Text(), Sjis("あいう\r\nあえう"));  // read-only
    }
    TForm1& w = start();
    QApplication::clipboard()->clear();
    w.PopInfoCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("あいう\r\nあえう"));
    EXPECT_EQ(w.InfoMemo->SelLength(), 0);
    QApplication::clipboard()->clear();
}

}  // namespace
