// The canvas a pane paints its rows on, for its draw-line handlers.
#pragma once

#include "platform/editor/tcolor.h"

#include <QPoint>
#include <QRect>

#include <string_view>

class QPainter;

namespace tovali {

class TEditor;
namespace editor {
class GlyphPainter;
}  // namespace editor

// The canvas a pane paints its rows on, handed to OnDrawLine handlers through
// TEditor::Canvas(). Outside a paint its drawing operations do nothing.
enum class TBrushStyle {
    bsSolid,
    bsClear
};
enum class TPenStyle {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear
};

// Options of ExtTextOut (the Windows values).
inline constexpr unsigned ETO_OPAQUE = 0x0002;
inline constexpr unsigned ETO_CLIPPED = 0x0004;

class TEditorCanvas {
public:
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);  // also makes the brush solid
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }

    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor color) { penColor_ = color; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style) { penStyle_ = style; }

    // Colour and face of ExtTextOut's text; the pane sets them to its own text
    // font and colour before each draw-line event.
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color) { fontColor_ = color; }
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool bold) { fontBold_ = bold; }

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Draws from the pen position to (x, y), leaving out the end point, and
    // moves the pen there.
    void LineTo(int x, int y);
    // Fills the rectangle (right and bottom edges excluded) with a solid brush.
    void FillRect(const QRect& rect);

    // Draws Text with its first cell at x = X and its row top at y = Y, one cell
    // per byte (a double-byte character over its two cells). ETO_OPAQUE first
    // fills Rect with the brush colour; ETO_CLIPPED draws nothing outside Rect.
    // The whole text is drawn, however long: a coloured long row shows its tail.
    void ExtTextOut(int X, int Y, unsigned Options, const QRect& Rect, std::string_view Text);

    // The painter underneath, for drawing this interface lacks; null outside a paint.
    QPainter* Painter() const { return painter_; }

private:
    friend class TEditor;
    void Begin(QPainter* painter, const editor::GlyphPainter* glyphs);
    void End();

    QPainter* painter_ = nullptr;
    const editor::GlyphPainter* glyphs_ = nullptr;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    TPenStyle penStyle_ = TPenStyle::psSolid;
    TColor fontColor_ = clBlack;
    bool fontBold_ = false;
    QPoint penPos_;
};

}  // namespace tovali
