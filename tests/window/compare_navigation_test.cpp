// Navigation between differences with both panes kept in step, and the wheel
// that scrolls both panes together.
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "support/window_fixture.h"

using tovali::DiffEntry;
using tovali::DiffList;
using tovali::kDiffAdded;
using tovali::kDiffChanged;
using tovali::test::Numbered;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

namespace {

class NavigationTest : public WindowTest {
protected:
    // Both panes side by side, each showing exactly `rows` whole rows.
    TForm1& StartShowing(int rows, int linesA = 100, int linesB = 100)
    {
        TForm1& w = Start();
        w.MemoA->Lines().Assign(Numbered(linesA, "a"));
        w.MemoB->Lines().Assign(Numbered(linesB, "b"));
        w.resize(800, 300);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < 10 && w.MemoA->RowCount() != rows; ++i) {
            const int step = (rows - w.MemoA->RowCount()) * w.MemoA->RowHeight();
            w.resize(w.width(), w.height() + step);
            QApplication::processEvents();
        }
        EXPECT_EQ(w.MemoA->RowCount(), rows);
        EXPECT_EQ(w.MemoB->RowCount(), rows);
        return w;
    }
};

struct PaneState {
    int topA, rowA, topB, rowB;
    friend bool operator==(const PaneState&, const PaneState&) = default;
    friend std::ostream& operator<<(std::ostream& os, const PaneState& s)
    {
        return os << "A top " << s.topA << " row " << s.rowA << ", B top " << s.topB << " row " << s.rowB;
    }
};

PaneState StateOf(const TForm1& w) { return {w.MemoA->TopRow(), w.MemoA->Row(), w.MemoB->TopRow(), w.MemoB->Row()}; }

void Place(TForm1& w, const PaneState& s)
{
    w.MemoA->SetRow(s.rowA);
    w.MemoA->SetTopRow(s.topA);
    w.MemoB->SetRow(s.rowB);
    w.MemoB->SetTopRow(s.topB);
}

// One entry at `line` of TextA with partner `partner`, navigated down from
// TextA's button; a 100-line pane showing 20 rows.
TEST_F(NavigationTest, BringsTheFoundLineAndItsPartnerToTheSameHeight)
{
    struct Case {
        const char* name;
        int linesB;
        PaneState before;
        DiffEntry entry;
        PaneState after;
    } const cases[] = {
        {"out of view: to the middle", 100, {0, 0, 0, 0}, {50, 47, kDiffChanged}, {40, 50, 37, 47}},
        {"inside the view: S stays", 100, {0, 0, 0, 0}, {15, 47, kDiffChanged}, {0, 15, 32, 47}},
        {"near the start: S to 0", 100, {60, 0, 0, 0}, {3, 47, kDiffChanged}, {0, 3, 44, 47}},
        {"partner above: O clamped to 0", 100, {0, 0, 0, 0}, {50, 2, kDiffChanged}, {40, 50, 0, 2}},
        {"partner past a shorter O: O to its last line", 30, {0, 0, 0, 0}, {50, 45, kDiffChanged}, {40, 50, 29, 29}},
        // A damaged result file gives partners anywhere in 32 bits.
        {"the largest partner: O to its last line",
         100,
         {0, 0, 0, 0},
         {50, std::numeric_limits<std::int32_t>::max(), kDiffChanged},
         {40, 50, 99, 99}},
        {"the smallest partner: O to its first line",
         100,
         {0, 0, 0, 0},
         {50, std::numeric_limits<std::int32_t>::min(), kDiffChanged},
         {40, 50, 0, 0}},
    };
    for (const Case& c : cases) {
        TForm1& w = StartShowing(20, 100, c.linesB);
        w.DiffsA = {c.entry};
        Place(w, c.before);
        w.BtnADn->click();
        EXPECT_EQ(StateOf(w), c.after) << c.name;
    }
}

// A line at top row + rows shown counts as in view, so the top row is left
// to the pane, which brings the caret's row into view itself.
TEST_F(NavigationTest, TheRowJustBelowTheViewCountsAsInView)
{
    TForm1& w = StartShowing(20);
    w.DiffsA = {{20, 47, kDiffChanged}};
    w.BtnADn->click();
    EXPECT_EQ(w.MemoA->Row(), 20);
    EXPECT_LE(w.MemoA->TopRow(), 1) << "not centred";
    EXPECT_EQ(w.MemoB->TopRow(), 47 + w.MemoA->TopRow() - 20);
    EXPECT_EQ(w.MemoB->Row(), 47);
}

// The four buttons: the list searched, the pane it starts from, the direction.
TEST_F(NavigationTest, EachButtonSearchesItsOwnListAndDirection)
{
    TForm1& w = StartShowing(20);
    w.DiffsA = {{10, 12, kDiffChanged}, {30, 33, kDiffChanged}};
    w.DiffsB = {{12, 10, kDiffChanged}, {33, 30, kDiffChanged}, {60, 55, kDiffAdded}};
    Place(w, {0, 20, 0, 40});
    w.BtnADn->click();
    EXPECT_EQ(w.MemoA->Row(), 30);
    EXPECT_EQ(w.MemoB->Row(), 33);
    w.BtnAUp->click();
    EXPECT_EQ(w.MemoA->Row(), 10);
    EXPECT_EQ(w.MemoB->Row(), 12);
    w.MemoB->SetRow(40);
    w.BtnBDn->click();
    EXPECT_EQ(w.MemoB->Row(), 60);
    EXPECT_EQ(w.MemoA->Row(), 55);
    w.BtnBUp->click();
    EXPECT_EQ(w.MemoB->Row(), 33);
    EXPECT_EQ(w.MemoA->Row(), 30);
}

TEST_F(NavigationTest, WithoutAFurtherDifferenceGoesToTheEnds)
{
    struct Case {
        const char* name;
        int linesB;
        bool up;
        int rowA;  // S's caret
        int topB;  // O's top row
    } const cases[] = {
        {"down: S to its last line, O to the top row S shows at its end", 100, false, 99, 80},
        {"down with a shorter O: the pane clamps O's top row", 30, false, 99, 30},
        {"up: both to the start", 100, true, 0, 0},
    };
    for (const Case& c : cases) {
        TForm1& w = StartShowing(20, 100, c.linesB);
        w.DiffsA = {{3, 3, kDiffChanged}, {50, 50, kDiffChanged}};
        // Past the last entry going down, before the first going up.
        Place(w, c.up ? PaneState{0, 2, 20, 25} : PaneState{40, 60, 20, 25});
        (c.up ? w.BtnAUp : w.BtnADn)->click();
        EXPECT_EQ(w.MemoA->Row(), c.rowA) << c.name;
        EXPECT_EQ(w.MemoB->TopRow(), c.topB) << c.name;
        EXPECT_EQ(w.MemoB->Row(), 25) << c.name << ": O's caret stays";
        if (c.up) {
            EXPECT_EQ(w.MemoA->TopRow(), 0) << c.name;
        }
    }
}

TEST_F(NavigationTest, AnEmptyListMovesToTheEndsToo)
{
    TForm1& w = StartShowing(20);
    Place(w, {10, 15, 10, 15});
    w.BtnBDn->click();
    EXPECT_EQ(w.MemoB->Row(), 99);
    EXPECT_EQ(w.MemoA->TopRow(), 80);
    w.BtnBUp->click();
    EXPECT_EQ(w.MemoB->Row(), 0);
    EXPECT_EQ(w.MemoA->TopRow(), 0);
}

// After a move the searched pane has the focus; with nowhere to move, the
// focus stays where it was.
TEST_F(NavigationTest, GivesTheSearchedPaneTheFocusOnlyWhenItMoved)
{
    TForm1& w = StartShowing(20);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.DiffsA = {{50, 47, kDiffChanged}};
    w.MemoB->SetFocus();
    ASSERT_TRUE(w.MemoB->Focused());
    w.BtnADn->click();
    EXPECT_TRUE(w.MemoA->Focused());

    w.MemoB->SetFocus();
    w.BtnADn->click();  // from line 50 there is nothing further down
    EXPECT_EQ(w.MemoA->Row(), 99);
    EXPECT_TRUE(w.MemoB->Focused());
}

// Blocks of consecutive lines of one kind are one step each, on a real result.
TEST_F(NavigationTest, StepsOverBlocksOfAddedLines)
{
    TForm1& w = StartShowing(20);
    Lines a = Numbered(100, "a");
    Lines b = a;
    a.insert(a.begin() + 10, {"new 1", "new 2", "new 3"});  // TextA 10 .. 12
    a[40] = "changed";                                      // TextA 40
    Fill(w, a, b);
    w.BtnChk->click();
    ASSERT_EQ(w.DiffsA.size(), 4u);
    ASSERT_EQ(w.DiffsA[0].Kind, kDiffAdded);

    w.MemoA->SetRow(11);
    w.BtnADn->click();
    EXPECT_EQ(w.MemoA->Row(), 40) << "the next block, not the next line of the same block";
    w.BtnAUp->click();
    EXPECT_EQ(w.MemoA->Row(), 12) << "the last line of the previous block";
    w.MemoA->SetRow(10);
    w.BtnAUp->click();
    EXPECT_EQ(w.MemoA->Row(), 0) << "nothing above the first block";
}

TEST_F(NavigationTest, IgnoresSendersThatAreNoNavigationButton)
{
    TForm1& w = StartShowing(20);
    w.DiffsA = {{50, 47, kDiffChanged}};
    const PaneState before = StateOf(w);
    w.BtnADnClick(nullptr);
    w.BtnADnClick(w.MemoA);   // not a button
    w.BtnADnClick(w.BtnChk);  // a button with Tag 0
    QToolButton stray;
    stray.setProperty("Tag", 5);  // a Tag outside 1 .. 4
    w.BtnADnClick(&stray);
    EXPECT_EQ(StateOf(w), before);
}

// Each wheel step moves both panes one row, whichever pane gets it, each
// within 0 .. its line count.
TEST_F(NavigationTest, TheWheelScrollsBothPanesOneRowPerStep)
{
    TForm1& w = StartShowing(20, 100, 30);
    const auto wheel = [](tovali::TEditor* pane, int delta) {
        QWheelEvent event(QPointF(20, 20), pane->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &event);
    };
    w.MemoA->SetTopRow(5);
    w.MemoB->SetTopRow(0);
    wheel(w.MemoB, -120);  // down
    EXPECT_EQ(w.MemoA->TopRow(), 6);
    EXPECT_EQ(w.MemoB->TopRow(), 1);
    wheel(w.MemoA, -120);
    EXPECT_EQ(w.MemoA->TopRow(), 7);
    EXPECT_EQ(w.MemoB->TopRow(), 2);

    w.MemoB->SetTopRow(0);
    wheel(w.MemoA, 120);  // up
    EXPECT_EQ(w.MemoA->TopRow(), 6);
    EXPECT_EQ(w.MemoB->TopRow(), 0);

    w.MemoB->SetTopRow(30);  // at its line count
    wheel(w.MemoB, -120);
    EXPECT_EQ(w.MemoA->TopRow(), 7);
    EXPECT_EQ(w.MemoB->TopRow(), 30);
}

TEST_F(NavigationTest, TheWheelHandlersLeaveTheEventUnhandled)
{
    TForm1& w = StartShowing(20);
    bool handled = false;
    w.MemoAMouseWheelDown(w.MemoA, 0, QPoint(), handled);
    EXPECT_FALSE(handled);
    w.MemoAMouseWheelUp(w.MemoB, 0, QPoint(), handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(w.MemoA->TopRow(), 0);
}

}  // namespace
