// Dragging the overview bar's markers with synthetic mouse events: one marker
// and its pane, or with the right button alone both markers and panes, and
// the limits that hold the other marker inside the bar.
#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/ui/paintbox.h"
#include "platform/ui/selshape.h"
#include "support/window_fixture.h"

using tovali::TSelShape;
using tovali::test::Numbered;
using tovali::test::ShownWindowTest;
using Lines = std::vector<std::string>;

namespace {

// A pointer on a marker: pressed, moved by screen pixels, released.
class Pointer {
public:
    Pointer(TSelShape* marker, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier)
        : marker_(marker), button_(button), keys_(keys), global_(marker->mapToGlobal(QPoint(6, 3)))
    {
        Send(QEvent::MouseButtonPress, button_, button_);
    }
    void MoveBy(int dy)
    {
        global_.ry() += dy;
        Send(QEvent::MouseMove, Qt::NoButton, button_);
    }
    void Release() { Send(QEvent::MouseButtonRelease, button_, Qt::NoButton); }

private:
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = marker_->mapFromGlobal(QPointF(global_));
        QMouseEvent event(type, local, QPointF(global_), button, buttons, keys_);
        QApplication::sendEvent(marker_, &event);
    }
    TSelShape* marker_;
    Qt::MouseButton button_;
    Qt::KeyboardModifiers keys_;
    QPoint global_;
};

class OverviewDragTest : public ShownWindowTest {
protected:
    TForm1& StartWithLongTexts()
    {
        TForm1& w = StartShown();
        w.MemoA->Lines().Assign(Numbered(1000));
        w.MemoB->Lines().Assign(Numbered(1000));
        h = w.TextArea->height();
        EXPECT_GT(h, 150);
        return w;
    }
    // The top row a marker's top stands for.
    int RowAt(int top) const { return (top - 2) * 1000 / h; }
    int h = 0;
};

// The pane follows the marker as it stood before each move; the marker moves
// only up and down and stops at its limits.
TEST_F(OverviewDragTest, DraggingAMarkerScrollsItsPane)
{
    TForm1& w = StartWithLongTexts();
    const int left = w.BvlErrA->x();
    Pointer p(w.BvlErrA, Qt::LeftButton);
    EXPECT_EQ(w.ThumbDrag, 1);
    EXPECT_FALSE(w.ThumbsLinked);
    p.MoveBy(40);
    EXPECT_EQ(w.BvlErrA->Top(), 42);
    EXPECT_EQ(w.MemoA->TopRow(), 0);  // set from the top before this move
    p.MoveBy(20);
    EXPECT_EQ(w.MemoA->TopRow(), RowAt(42));
    EXPECT_EQ(w.BvlErrA->Top(), 62);  // not moved back by the pane's top-row change
    EXPECT_EQ(w.BvlErrA->x(), left);
    EXPECT_EQ(w.MemoB->TopRow(), 0);
    // Neither marker follows its pane during the drag.
    w.MemoB->SetTopRow(300);
    EXPECT_EQ(w.BvlErrB->Top(), 2);

    p.MoveBy(5 * h);
    EXPECT_EQ(w.BvlErrA->Top(), w.PnlErr->height() - w.BvlErrA->Height());
    p.MoveBy(-10 * h);
    EXPECT_EQ(w.BvlErrA->Top(), 2);
    p.MoveBy(0);
    EXPECT_EQ(w.MemoA->TopRow(), 0);
    p.Release();
    EXPECT_EQ(w.ThumbDrag, 0);
    EXPECT_FALSE(w.ThumbsLinked);

    // After the drag the markers follow the panes again.
    w.MemoA->SetTopRow(500);
    EXPECT_EQ(w.BvlErrA->Top(), 2 + h * 500 / 1000);
}

TEST_F(OverviewDragTest, OnlyTheRightButtonAloneLinksTheMarkers)
{
    const struct {
        Qt::MouseButton button;
        Qt::KeyboardModifiers keys;
        bool linked;
    } cases[] = {
        {Qt::RightButton, Qt::NoModifier, true},       {Qt::RightButton, Qt::ShiftModifier, false},
        {Qt::RightButton, Qt::ControlModifier, false}, {Qt::RightButton, Qt::AltModifier, false},
        {Qt::LeftButton, Qt::NoModifier, false},       {Qt::MiddleButton, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.button)) + "/" + std::to_string(int(c.keys)));
        TForm1& w = StartWithLongTexts();
        w.MemoB->SetTopRow(200);
        const int topB = w.BvlErrB->Top();
        const int gap = topB - w.BvlErrA->Top();
        Pointer p(w.BvlErrA, c.button, c.keys);
        EXPECT_EQ(w.ThumbsLinked, c.linked);
        EXPECT_EQ(w.ThumbGap, gap);
        p.MoveBy(30);
        p.MoveBy(0);
        EXPECT_EQ(w.BvlErrA->Top(), 32);
        EXPECT_EQ(w.MemoA->TopRow(), RowAt(32));
        if (c.linked) {
            EXPECT_EQ(w.BvlErrB->Top(), 32 + gap);
            EXPECT_EQ(w.MemoB->TopRow(), RowAt(32 + gap));
        } else {
            EXPECT_EQ(w.BvlErrB->Top(), topB);
            EXPECT_EQ(w.MemoB->TopRow(), 200);
        }
        p.Release();
        EXPECT_FALSE(w.ThumbsLinked);
    }
}

// The other marker keeps its gap until it meets the top (2) or the bottom of
// the bar; the dragged one stops at its own limits.
TEST_F(OverviewDragTest, ALinkedDragKeepsTheOtherMarkerInsideTheBar)
{
    TForm1& w = StartWithLongTexts();
    const int bottom = w.PnlErr->height();
    // A below B: dragged by B, A keeps its gap both ways.
    w.MemoA->SetTopRow(300);
    const int gap = w.BvlErrA->Top() - w.BvlErrB->Top();
    ASSERT_GT(gap, 20);
    Pointer up(w.BvlErrB, Qt::RightButton);
    EXPECT_EQ(w.ThumbDrag, 2);
    up.MoveBy(10);
    up.MoveBy(0);
    EXPECT_EQ(w.BvlErrA->Top(), 12 + gap);
    up.MoveBy(-10);
    up.MoveBy(0);
    EXPECT_EQ(w.BvlErrB->Top(), 2);
    EXPECT_EQ(w.BvlErrA->Top(), 2 + gap);
    up.Release();

    // A below B, dragged down: B first keeps its gap, A meets the bottom.
    Pointer down(w.BvlErrB, Qt::RightButton);
    for (int i = 0; i < 40; ++i) {
        down.MoveBy(h / 20);
        EXPECT_GE(w.BvlErrA->Top(), 2);
        EXPECT_LE(w.BvlErrA->Top() + w.BvlErrA->Height(), bottom);
    }
    down.MoveBy(0);
    EXPECT_EQ(w.BvlErrB->Top(), bottom - w.BvlErrB->Height());
    EXPECT_EQ(w.BvlErrA->Top(), bottom - w.BvlErrA->Height());
    EXPECT_EQ(w.MemoA->TopRow(), RowAt(bottom - w.BvlErrA->Height()));
    down.Release();

    // B above A again, gap negative for A: dragging A up stops B at 2.
    w.MemoB->SetTopRow(0);
    w.MemoA->SetTopRow(400);
    Pointer a(w.BvlErrA, Qt::RightButton);
    EXPECT_LT(w.ThumbGap, 0);
    a.MoveBy(-h / 4);
    a.MoveBy(0);
    EXPECT_EQ(w.BvlErrB->Top(), 2);
    EXPECT_EQ(w.MemoB->TopRow(), 0);
    a.Release();
}

TEST_F(OverviewDragTest, ADisabledMarkerCannotBeDragged)
{
    TForm1& w = StartWithLongTexts();
    w.MemoA->Lines().Assign(Numbered(3));
    ASSERT_FALSE(w.BvlErrA->isEnabled());
    Pointer p(w.BvlErrA, Qt::LeftButton);
    p.MoveBy(30);
    EXPECT_EQ(w.ThumbDrag, 0);
    EXPECT_EQ(w.BvlErrA->Top(), 2);
    p.Release();
}

}  // namespace
