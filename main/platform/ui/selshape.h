// A marker shape the user drags up and down: a hollow rectangle outline over
// whatever lies beneath it. The overview bar uses one per text to show and
// move the part its pane shows.
//
// A press of any mouse button on an enabled marker raises OnMouseDown and
// starts a drag. Each pointer move during the drag raises OnMouseMove first
// and then moves the marker by the pointer's vertical travel since the press,
// its top kept between MinTop and the limit (MaxBottom, or the parent's
// height when MaxBottom is 0) less its height. The pointer counts as confined
// to the parent's area: travel beyond it does not move the marker. Releasing
// the button that started the drag raises OnMouseUp and ends it. A disabled
// marker receives no mouse events.
//
// Top and Height are the marker's own place, which the drag moves and its
// owner maps to rows. A marker lower than MinHeight is still drawn and hit
// MinHeight pixels high, grown downwards (upwards where that would pass the
// bottom limit), so that a marker of one pixel can be seen and taken; its
// own place, and so the rows a drag reaches, stay as they are: the pointer
// may pass the parent's bottom by what the marker grew.
#pragma once

#include <functional>

#include <QPoint>
#include <QRect>
#include <QWidget>

#include "platform/ui/virtualkeys.h"

namespace tovali {

enum class TMouseButton {
    mbLeft,
    mbRight,
    mbMiddle
};

class TSelShape : public QWidget {
    Q_OBJECT

public:
    explicit TSelShape(QWidget* parent = nullptr);

    int Top() const;
    void SetTop(int top);
    int Height() const;
    void SetHeight(int height);

    int MinTop = 0;
    int MaxBottom = 0;  // 0: the parent's height
    // The least height drawn and hit; takes effect at the next SetTop or
    // SetHeight.
    int MinHeight = 0;

    bool Dragging() const { return dragging_; }

    // X and Y are in the marker's own coordinates.
    using MouseButtonEvent = std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
    using MouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;
    MouseButtonEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
    MouseButtonEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Whether the widget still stands where Place put it; a geometry set
    // from outside makes the widget's own the marker's place again.
    bool Placed() const { return placed_ == geometry(); }
    void Place(int top, int height);
    int BottomLimit() const;
    int ConfinedGlobalY(QPoint global) const;
    void EndDrag(TMouseButton button, TShiftState shift, QPoint local);

    int top_ = 0;
    int height_ = 0;
    QRect placed_;
    bool dragging_ = false;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    int pressTop_ = 0;
    int pressGlobalY_ = 0;
};

}  // namespace tovali
