/*
 * Paints through the owner's OnPaint, with Canvas() set only while that call runs.
 */
#include "platform/ui/paintbox.h"

#include <QPainter>

namespace tovali {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {}

void PaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint) return;
    QPainter painter(this);
    canvas_ = &painter;
    // Clears canvas_ even when OnPaint throws, before the painter itself is destroyed.
    struct Reset {
        QPainter*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{canvas_};
    OnPaint(this);
}

}  // namespace tovali
