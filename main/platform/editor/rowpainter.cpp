/*
 * Paint asks Parts for the row's pieces and gives each one its own clip and background fill. A
 * selected piece is drawn whole in the selection colour. Any other piece goes to DrawPlainPart,
 * which alternates plain runs with highlighted runs. After every piece the painter is restored and
 * the call-back runs. The line-end mark and the end-of-file mark are drawn last, outside the
 * per-part clips.
 */
#include "platform/editor/rowpainter.h"

#include "platform/editor/glyphpainter.h"

#include <QPainter>

#include <algorithm>

namespace tovali::editor {

namespace {

// Drawn like text, one cell per byte.
constexpr std::string_view kEofMark = "[EOF]";

void DrawPlainPart(QPainter& painter, const GlyphPainter& glyphs, const RowLayout& row, const RowColors& colors,
                   const CellSpans& highlights, const QRect& part)
{
    // A run from cell a to cell b starts at pixel row.x + a * w; drawRun ignores empty or backward
    // runs.
    const int w = glyphs.CellWidth();
    const int cells = static_cast<int>(row.shown.size());
    int cell = 0;
    auto drawRun = [&](int from, int to, const QColor& color, bool bold) {
        if (to > from)
            glyphs.Draw(painter, row.x + from * w, row.y, row.shown.substr(std::size_t(from), std::size_t(to - from)),
                        color, bold, part.left(), part.right() + 1);
    };
    for (const auto& [from, to] : highlights) {
        // Spans wholly outside the part are skipped. Example: with w = 8 and row.x = 0, span [2,
        // 5) covers pixels 16 to 40, so a part starting at pixel 40 skips it.
        if (to * w + row.x <= part.left() || from * w + row.x > part.right()) continue;
        drawRun(cell, from, colors.text, false);
        if (colors.reserveBack.isValid())
            painter.fillRect(QRect(row.x + from * w, row.area.top(), (to - from) * w, row.area.height()) & part,
                             colors.reserveBack);
        drawRun(from, to, colors.reserveText, colors.reserveBold);
        cell = to;
    }
    // The text after the last drawn span, or the whole row if no span was drawn.
    drawRun(cell, cells, colors.text, false);
}

// A small arrow down and to the left in the cell after the text.
void DrawRetMark(QPainter& painter, int x, const QRect& area, int cellWidth, int textHeight, const QColor& color)
{
    // Example: with cellWidth 8 and textHeight 16, the shaft runs from 4 to 12 pixels below the
    // row top at x + 6, then left to x + 1, with a head of 2 pixels.
    int top = area.top() + textHeight / 4;
    int bottom = area.top() + textHeight * 3 / 4;
    int right = x + cellWidth * 3 / 4;
    int left = x + 1;
    int head = std::max(2, cellWidth / 3);
    painter.setPen(QPen(color, 1));
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
    painter.drawLine(left, bottom, left + head, bottom - head);
    painter.drawLine(left, bottom, left + head, bottom + head);
}

}  // namespace

std::vector<std::pair<QRect, bool>> RowPainter::Parts(const RowLayout& row, int cellWidth)
{
    std::vector<std::pair<QRect, bool>> parts;
    const QRect& area = row.area;
    if (row.selectTo <= row.selectFrom) {
        parts.emplace_back(area, false);
        return parts;
    }
    // QRect's right() is inclusive, hence the +1 for an exclusive edge.
    int left = area.left();
    int right = area.right() + 1;
    // Example: area from 0 to 100, row.x 0, cell width 8, selection [2, 5): the parts are [0, 16),
    // [16, 40) selected, and [40, 100).
    int selLeft = std::clamp(row.x + row.selectFrom * cellWidth, left, right);
    int selRight = std::clamp(row.x + row.selectTo * cellWidth, left, right);
    auto add = [&](int from, int to, bool selected) {
        if (to > from) parts.emplace_back(QRect(from, area.top(), to - from, area.height()), selected);
    };
    add(left, selLeft, false);
    add(selLeft, selRight, true);
    add(selRight, right, false);
    // Only a zero-width area leaves no part; it still yields one.
    if (parts.empty()) parts.emplace_back(area, false);
    return parts;
}

void RowPainter::Paint(QPainter& painter, const GlyphPainter& glyphs, const RowLayout& row, const RowColors& colors,
                       const CellSpans& highlights, const PartDrawn& partDrawn)
{
    const int w = glyphs.CellWidth();
    for (const auto& [part, selected] : Parts(row, w)) {
        // Saving and restoring keeps each part's clip from reaching the next part or the marks.
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        painter.fillRect(part, selected ? colors.selectBack : colors.back);
        if (selected)
            glyphs.Draw(painter, row.x, row.y, row.shown, colors.selectText, false, part.left(), part.right() + 1);
        else
            DrawPlainPart(painter, glyphs, row, colors, highlights, part);
        painter.restore();
        // The call-back runs after restore, so it sees the painter without the part's clip.
        if (partDrawn) partDrawn(part, selected);
    }
    const int endCell = static_cast<int>(row.shown.size());
    const int endX = row.x + endCell * w;
    // The break counts as selected when the selection covers the cell right after the text; with 5
    // cells of text, that needs selectFrom ≤ 5 and selectTo > 5.
    bool breakSelected = row.selectFrom <= endCell && row.selectTo > endCell;
    // The mark is skipped once its cell lies wholly left of the area.
    if (row.retMark && endX + w > row.area.left())
        DrawRetMark(painter, endX, row.area, w, glyphs.TextHeight(),
                    breakSelected ? colors.selectText : colors.retMark);
    if (row.eofMark) DrawEofMark(painter, glyphs, endX, row.y, colors.eofMark, row.area);
}

void RowPainter::DrawEofMark(QPainter& painter, const GlyphPainter& glyphs, int x, int y, const QColor& color,
                             const QRect& clip)
{
    glyphs.Draw(painter, x, y, kEofMark, color, false, clip.left(), clip.right() + 1);
}

}  // namespace tovali::editor
