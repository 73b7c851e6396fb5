/*
 * Converts between TColor and QColor and carries out TEditorCanvas's drawing calls on the QPainter
 * that Begin supplies and End withdraws. Without a painter the drawing calls do nothing, though
 * LineTo still moves the pen position. ExtTextOut also needs the GlyphPainter given to Begin, and
 * draws its text through it.
 */
#include "platform/editor/glyphpainter.h"
#include "platform/editor/teditor.h"

#include <QPainter>

#include <climits>
#include <cstdlib>

namespace tovali {

namespace {

Qt::PenStyle QtPenStyle(TPenStyle style)
{
    switch (style) {
    case TPenStyle::psSolid: return Qt::SolidLine;
    case TPenStyle::psDash: return Qt::DashLine;
    case TPenStyle::psDot: return Qt::DotLine;
    case TPenStyle::psDashDot: return Qt::DashDotLine;
    case TPenStyle::psDashDotDot: return Qt::DashDotDotLine;
    case TPenStyle::psClear: return Qt::NoPen;
    }
    // Reached only by a value outside the listed styles.
    return Qt::SolidLine;
}

}  // namespace

QColor TColorToQColor(TColor color)
{
    if (color == clNone) return QColor();
    auto value = static_cast<std::uint32_t>(color);
    // Red is in the low byte, green in the next and blue in the third, so 0x0000FF is pure red;
    // clNone gives an invalid QColor.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

TColor QColorToTColor(const QColor& color)
{
    if (!color.isValid()) return clNone;
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

void TEditorCanvas::SetBrushColor(TColor color)
{
    brushColor_ = color;
    // Setting a colour also makes the brush solid, so FillRect paints again after a clear brush.
    brushStyle_ = TBrushStyle::bsSolid;
}

void TEditorCanvas::LineTo(int x, int y)
{
    QPoint from = penPos_;
    penPos_ = QPoint(x, y);
    if (painter_ == nullptr || penStyle_ == TPenStyle::psClear) return;
    int dx = x - from.x();
    int dy = y - from.y();
    int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0) return;
    // The end point is left out: the line stops one step short of it.
    QPointF last(from.x() + double(dx) * (steps - 1) / steps, from.y() + double(dy) * (steps - 1) / steps);
    QPen pen(TColorToQColor(penColor_), penWidth_, QtPenStyle(penStyle_), penWidth_ > 1 ? Qt::RoundCap : Qt::SquareCap);
    painter_->save();
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setPen(pen);
    painter_->drawLine(QPointF(from), QPointF(std::round(last.x()), std::round(last.y())));
    painter_->restore();
}

void TEditorCanvas::FillRect(const QRect& rect)
{
    if (painter_ == nullptr || brushStyle_ == TBrushStyle::bsClear) return;
    painter_->fillRect(rect, TColorToQColor(brushColor_));
}

void TEditorCanvas::ExtTextOut(int X, int Y, unsigned Options, const QRect& Rect, std::string_view Text)
{
    if (painter_ == nullptr || glyphs_ == nullptr) return;
    painter_->save();
    bool clipped = (Options & ETO_CLIPPED) != 0;
    // The clip narrows whatever clip is already set. The same bounds go to Draw, so glyphs outside
    // them are skipped; right() + 1 makes the right bound exclusive, and INT_MIN and INT_MAX mean
    // no limit.
    if (clipped) painter_->setClipRect(Rect, Qt::IntersectClip);
    // With ETO_OPAQUE, Rect is filled with the brush colour before the text goes over it.
    if (Options & ETO_OPAQUE) painter_->fillRect(Rect, TColorToQColor(brushColor_));
    glyphs_->Draw(*painter_, X, Y, Text, TColorToQColor(fontColor_), fontBold_, clipped ? Rect.left() : INT_MIN,
                  clipped ? Rect.right() + 1 : INT_MAX);
    painter_->restore();
}

void TEditorCanvas::Begin(QPainter* painter, const editor::GlyphPainter* glyphs)
{
    painter_ = painter;
    glyphs_ = glyphs;
}

void TEditorCanvas::End() { painter_ = nullptr; }

}  // namespace tovali
