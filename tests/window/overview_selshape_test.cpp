// The marker control on its own: the order of its drag events, its vertical
// limits, the pointer confined to the parent, and a disabled marker.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/ui/selshape.h"

using tovali::TMouseButton;
using tovali::TSelShape;
using tovali::TShiftState;

namespace {

// Puts a 13 by 30 marker at top 50 in a 200-pixel-high parent with MinTop 2. Each callback logs
// the marker's Top when it runs, and the down callback also logs whether Dragging() already holds,
// so the tests can tell whether an event comes before or after the marker moves.
class SelShapeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(40, 200);
        marker = new TSelShape(&parent);
        marker->setGeometry(3, 50, 13, 30);
        marker->MinTop = 2;
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        marker->OnMouseDown = [this](QObject*, TMouseButton b, TShiftState s, int, int) {
            log.push_back("down " + std::to_string(int(b)) + " " + std::to_string(s) + " at " +
                          std::to_string(marker->Top()) + (marker->Dragging() ? " dragging" : ""));
        };
        marker->OnMouseMove = [this](QObject*, TShiftState, int, int) {
            log.push_back("move at " + std::to_string(marker->Top()));
        };
        marker->OnMouseUp = [this](QObject*, TMouseButton b, TShiftState, int, int) {
            log.push_back("up " + std::to_string(int(b)) + " at " + std::to_string(marker->Top()));
        };
        // The press point is the marker's (5, 5), which is y 55 in the parent; the expected tops
        // below are counted from there.
        global = marker->mapToGlobal(QPoint(5, 5));
    }
    void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // The local position is mapped from the marker's current geometry, so once the marker has
        // moved, the same global point gives a different local point.
        QMouseEvent event(type, marker->mapFromGlobal(QPointF(global)), QPointF(global), button, buttons, keys);
        QApplication::sendEvent(marker, &event);
    }
    void MoveTo(int globalY, Qt::MouseButtons buttons)
    {
        global.setY(globalY);
        Send(QEvent::MouseMove, Qt::NoButton, buttons);
    }
    int ParentTop() const { return parent.mapToGlobal(QPoint(0, 0)).y(); }

    QWidget parent;
    TSelShape* marker = nullptr;
    QPoint global;
    std::vector<std::string> log;
};

TEST_F(SelShapeTest, RaisesItsEventsBeforeItMoves)
{
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, Qt::ShiftModifier);
    MoveTo(global.y() + 10, Qt::RightButton);
    MoveTo(global.y() + 10, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    const std::string right = std::to_string(int(TMouseButton::mbRight));
    const std::string shift = std::to_string(tovali::ssRight | tovali::ssShift);
    // Each handler sees the top from before its own step: the first move logs 50, the second logs
    // 60 after the first +10, and the release logs 70. The down entry has no " dragging", so
    // Dragging() is still false inside OnMouseDown. The shift state holds both ssRight and
    // ssShift.
    EXPECT_EQ(log, (std::vector<std::string>{"down " + right + " " + shift + " at 50", "move at 50", "move at 60",
                                             "up " + right + " at 70"}));
    EXPECT_FALSE(marker->Dragging());
    EXPECT_EQ(marker->x(), 3);
    EXPECT_EQ(marker->Height(), 30);
}

TEST_F(SelShapeTest, StaysBetweenMinTopAndTheParentsHeight)
{
    const struct {
        int maxBottom;
        int dy;
        int top;
    } cases[] = {
        {0, -30, 20}, {0, -100, 2}, {0, 100, 150}, {0, 200, 170}, {120, 200, 90}, {120, 20, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxBottom) + "/" + std::to_string(c.dy));
        marker->SetTop(50);
        marker->MaxBottom = c.maxBottom;
        // The point is taken again because the previous case left it moved.
        global = marker->mapToGlobal(QPoint(5, 5));
        const int start = global.y();
        Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
        MoveTo(start + c.dy, Qt::LeftButton);
        EXPECT_EQ(marker->Top(), c.top);
        Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    }
}

// Travel beyond the parent does not count: coming back, the marker moves only
// once the pointer is inside again.
TEST_F(SelShapeTest, ThePointerIsConfinedToTheParent)
{
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    // The pointer is held to the parent's top, so the marker stops at MinTop 2. The 500 pixels
    // beyond the parent are not kept for the move back.
    MoveTo(ParentTop() - 500, Qt::LeftButton);
    EXPECT_EQ(marker->Top(), 2);
    MoveTo(ParentTop() + 10, Qt::LeftButton);
    EXPECT_EQ(marker->Top(), 50 + (10 - 55));  // from the press at y 55 of the parent: 5
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

TEST_F(SelShapeTest, OnlyTheButtonThatStartedTheDragEndsIt)
{
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(marker->Dragging());
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(marker->Dragging());
    // Only the left down and the left up are logged; the right press and release during the drag
    // raise no event.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(SelShapeTest, ADisabledMarkerTakesNoMouseEvents)
{
    marker->setEnabled(false);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    MoveTo(global.y() + 20, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(marker->Top(), 50);
}

// A marker disabled in the middle of a drag ends the drag and says so.
TEST_F(SelShapeTest, DisablingEndsADrag)
{
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    marker->setEnabled(false);
    EXPECT_FALSE(marker->Dragging());
    // log[0] is the down from the press; disabling adds the up.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].substr(0, 2), "up");
}

// A marker lower than MinHeight is drawn and hit MinHeight high, grown
// upwards only where it would pass the bottom; its own place stays.
TEST_F(SelShapeTest, ALowMarkerIsShownAtLeastMinHeightHigh)
{
    const struct {
        int top, height;
        QRect shown;
    } cases[] = {
        {50, 1, QRect(3, 50, 13, 5)},   {196, 1, QRect(3, 195, 13, 5)},   {199, 1, QRect(3, 195, 13, 5)},
        {100, 3, QRect(3, 100, 13, 5)}, {100, 30, QRect(3, 100, 13, 30)}, {180, 40, QRect(3, 180, 13, 40)},
    };
    marker->MinHeight = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.top) + "/" + std::to_string(c.height));
        marker->SetHeight(c.height);
        marker->SetTop(c.top);
        EXPECT_EQ(marker->Top(), c.top);
        EXPECT_EQ(marker->Height(), c.height);
        EXPECT_EQ(marker->geometry(), c.shown);
    }
    // Dragged down, its top stops where a marker of its own height stops.
    marker->SetHeight(1);
    marker->SetTop(50);
    // The press lands on the marker's top row, which is y 50 in the parent.
    global = marker->mapToGlobal(QPoint(5, 0));
    Send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    MoveTo(ParentTop() + 1000, Qt::LeftButton);
    // The logical top reaches 200 - 1 = 199, as a one-pixel marker's would, while the drawn
    // rectangle stays at 195 to 199.
    EXPECT_EQ(marker->Top(), 199);
    EXPECT_EQ(marker->geometry(), QRect(3, 195, 13, 5));
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    // A geometry set from outside is the marker's place again.
    marker->setGeometry(3, 20, 13, 2);
    // setGeometry replaces the logical Top and Height, even though 2 is below MinHeight.
    EXPECT_EQ(marker->Top(), 20);
    EXPECT_EQ(marker->Height(), 2);
}

}  // namespace
