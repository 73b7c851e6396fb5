#include "platform/ui/selshape.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tovali {

namespace {

TShiftState ShiftOf(const QMouseEvent* event) { return ShiftStateFromQt(event->modifiers(), event->buttons()); }

TMouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

QPoint LocalOf(const QMouseEvent* event) { return event->position().toPoint(); }

}  // namespace

TSelShape::TSelShape(QWidget* parent) : QWidget(parent)
{
    // Hollow: whatever lies beneath shows through inside the outline.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

int TSelShape::Top() const { return Placed() ? top_ : y(); }

int TSelShape::Height() const { return Placed() ? height_ : height(); }

void TSelShape::SetTop(int top) { Place(top, Height()); }

void TSelShape::SetHeight(int height) { Place(Top(), std::max(0, height)); }

void TSelShape::Place(int top, int height)
{
    const int shown = std::max(height, MinHeight);
    const int grown = shown - height;
    // Grown into the bar rather than past its bottom, never above its own top
    // by more than it grew.
    const int limit = MaxBottom > 0 || parentWidget() ? BottomLimit() : top + shown;
    const int shownTop = top - std::clamp(top + shown - limit, 0, grown);
    top_ = top;
    height_ = height;
    placed_ = QRect(x(), shownTop, width(), shown);
    setGeometry(placed_);
}

void TSelShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

int TSelShape::BottomLimit() const
{
    if (MaxBottom > 0) return MaxBottom;
    return parentWidget() ? parentWidget()->height() : Top() + Height();
}

// Where the pointer would stand were it kept inside the parent's area.
int TSelShape::ConfinedGlobalY(QPoint global) const
{
    const QWidget* area = parentWidget();
    if (!area) return global.y();
    const int top = area->mapToGlobal(QPoint(0, 0)).y();
    // A marker shown taller than it is may be taken below its own rows; the
    // pointer may go as much further down, so that its top still reaches
    // the bottom limit.
    const int grown = std::max(0, MinHeight - Height());
    return std::clamp(global.y(), top, top + std::max(0, area->height() - 1) + grown);
}

void TSelShape::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (dragging_) return;
    const QPoint local = LocalOf(event);
    if (OnMouseDown) OnMouseDown(this, ButtonOf(event->button()), ShiftOf(event), local.x(), local.y());
    // The handler may have disabled or hidden the marker.
    if (!isEnabled() || !isVisible()) return;
    dragging_ = true;
    dragButton_ = event->button();
    pressTop_ = Top();
    pressGlobalY_ = ConfinedGlobalY(event->globalPosition().toPoint());
}

void TSelShape::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_) return;
    const QPoint local = LocalOf(event);
    if (OnMouseMove) OnMouseMove(this, ShiftOf(event), local.x(), local.y());
    if (!dragging_) return;
    const int travel = ConfinedGlobalY(event->globalPosition().toPoint()) - pressGlobalY_;
    int top = std::min(pressTop_ + travel, BottomLimit() - Height());
    top = std::max(top, MinTop);
    if (top != Top()) SetTop(top);
}

void TSelShape::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!dragging_ || event->button() != dragButton_) return;
    EndDrag(ButtonOf(event->button()), ShiftOf(event), LocalOf(event));
}

void TSelShape::EndDrag(TMouseButton button, TShiftState shift, QPoint local)
{
    dragging_ = false;
    dragButton_ = Qt::NoButton;
    if (OnMouseUp) OnMouseUp(this, button, shift, local.x(), local.y());
}

// A marker that stops taking mouse events in the middle of a drag would
// never see its button released; the drag ends there instead, so whoever
// follows it is told.
void TSelShape::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled() && dragging_)
        EndDrag(ButtonOf(dragButton_), 0, mapFromGlobal(QCursor::pos()));
}

void TSelShape::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (dragging_) EndDrag(ButtonOf(dragButton_), 0, mapFromGlobal(QCursor::pos()));
}

}  // namespace tovali
