/*
 * paintEvent replaces QLabel's drawing: it draws the frame, then the caption as ShownText elides
 * it to the contents width.
 */
#include "platform/ui/elidinglabel.h"

#include <QPainter>
#include <QStyle>

namespace tovali {

ElidingLabel::ElidingLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // An Ignored horizontal policy lets layouts shrink the label below its text's width, which
    // eliding needs.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidingLabel::ShownText() const
{
    // This is recomputed at each paint, so a resize changes what is cut.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize ElidingLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void ElidingLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

}  // namespace tovali
