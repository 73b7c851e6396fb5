// Dragging the overview bar's markers with synthetic mouse events: one marker
// and its pane, or with the right button alone both markers and panes, and
// the limits that hold the other marker inside the bar.
#include <algorithm>
#include <cstdint>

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
        TForm1& w = StartShownWith(Numbered(1000), Numbered(1000));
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

// On a text of 120,000 lines a marker stands for one pixel row; it is drawn
// and taken 5 pixels high all the same, and its drag reaches the same rows.
TEST_F(OverviewDragTest, AMarkerOfALargeTextIsDrawnAndTakenFivePixelsHigh)
{
    TForm1& w = StartShown();
    constexpr int kLines = 120000;
    w.MemoA->Lines().Assign(Numbered(kLines));
    w.MemoB->Lines().Assign(Numbered(kLines));
    const int bar = w.TextArea->height();
    ASSERT_GT(bar, 150);
    ASSERT_EQ(w.BvlErrA->Height(), bar * w.MemoA->RowCount() / kLines + 1);
    ASSERT_LT(w.BvlErrA->Height(), 5);
    const QRect shown = w.BvlErrA->geometry();
    EXPECT_EQ(shown.top(), w.BvlErrA->Top());
    EXPECT_EQ(shown.height(), 5);

    // The press 3 pixels below its top lands on the marker.
    for (int dy = 0; dy < 5; ++dy) EXPECT_EQ(w.PnlErr->childAt(shown.left() + 6, shown.top() + dy), w.BvlErrA) << dy;
    // Its outline reaches from its top to 5 pixels down.
    const QImage image = w.PnlErr->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb outline = image.pixel(shown.left(), shown.top());
    EXPECT_EQ(qGray(outline), 0);
    EXPECT_EQ(image.pixel(shown.left(), shown.top() + 4), outline);
    EXPECT_EQ(image.pixel(shown.left() + 6, shown.top() + 4), outline);

    // Dragged to the bottom, the top goes as far as a one-pixel marker's, and
    // the pane shows the rows that top stands for; the outline stays in the bar.
    Pointer p(w.BvlErrA, Qt::LeftButton);
    p.MoveBy(5 * bar);
    p.MoveBy(0);
    const int lowest = w.PnlErr->height() - w.BvlErrA->Height();
    EXPECT_EQ(w.BvlErrA->Top(), lowest);
    EXPECT_EQ(w.MemoA->TopRow(), std::min<std::int64_t>(kLines, std::int64_t(lowest - 2) * kLines / bar));
    EXPECT_EQ(w.BvlErrA->geometry().height(), 5);
    EXPECT_EQ(w.BvlErrA->geometry().bottom(), w.PnlErr->height() - 1);
    p.Release();

    // Following the pane, it keeps its place and its drawn height.
    w.MemoA->SetTopRow(kLines / 2);
    EXPECT_EQ(w.BvlErrA->Top(), 2 + bar * (kLines / 2) / kLines);
    EXPECT_EQ(w.BvlErrA->geometry().top(), w.BvlErrA->Top());
    EXPECT_EQ(w.BvlErrA->geometry().height(), 5);
}

}  // namespace
