// Painting of the pane: rows (through the row painter and the draw-line
// event), the line-number bar, the ruler, the caret and the input method's
// preedit.
#include "platform/editor/celllayout.h"
#include "platform/editor/glyphpainter.h"
#include "platform/editor/rowpainter.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/ui/sjisqstring.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <string>

namespace tovali {

namespace {

// Blanks, tabs and control tokens are never highlighted, even if a reserve word matches them.
bool MayBeHighlighted(int kind)
{
    return kind != TokenKind::Blank && kind != TokenKind::Tab && kind != TokenKind::Control;
}

// Each Shift-JIS byte takes one cell, so a double-byte character counts as two.
int PreeditCells(const QString& preedit) { return static_cast<int>(QStringToSjis(preedit).size()); }

}  // namespace

// The text is painted first, with canvas_ bound to the painter for OnDrawLine. The bar, ruler,
// preedit and caret follow in that order, so each one covers what came before it.
void TEditor::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(viewport()->rect(), TColorToQColor(color_));
    canvas_.Begin(&painter, glyphs_.get());
    PaintText(painter, event->rect());
    canvas_.End();
    PaintLeftbar(painter);
    PaintRuler(painter);
    PaintPreedit(painter);
    PaintCaret(painter);
}

editor::RowColors TEditor::MakeRowColors() const
{
    editor::RowColors colors;
    colors.text = TColorToQColor(fontColor_);
    colors.back = TColorToQColor(color_);
    colors.selectText = TColorToQColor(colors_.SelectColor());
    colors.selectBack = TColorToQColor(colors_.SelectBkColor());
    colors.reserveText = TColorToQColor(colors_.ReserveColor());
    colors.reserveBack = TColorToQColor(colors_.ReserveBkColor());
    colors.reserveBold = colors_.ReserveBold();
    colors.retMark = TColorToQColor(colors_.RetMarkColor());
    colors.eofMark = TColorToQColor(colors_.EofMarkColor());
    return colors;
}

void TEditor::PaintText(QPainter& painter, const QRect& dirty)
{
    const int height = viewport()->height();
    const int left = TextLeft();
    const int top = TextTop();
    QRect area(left, top, viewport()->width() - left, height - top);
    painter.save();
    painter.setClipRect(area);
    const editor::RowColors colors = MakeRowColors();
    const int count = lines_.Count();
    // Rows run from topRow_ until one starts below the viewport. Rows outside the dirty rectangle
    // are skipped.
    for (int row = topRow_; RowTop(row) < height; ++row) {
        int y = RowTop(row);
        if (y + RowHeight() <= dirty.top() || y > dirty.bottom()) continue;
        if (row < count) {
            PaintRow(painter, row, colors);
        } else {
            // The row after the text gets the EOF mark when the text is empty or ends with a line
            // break. Otherwise PaintRow puts the mark on the last line. The loop ends at the first
            // row after that.
            bool eofHere = row == count && (count == 0 || !doc_->LastLineWithoutBreak());
            if (eofHere && marks_.EofMarkVisible())
                editor::RowPainter::DrawEofMark(painter, *glyphs_, left - ScrollOffsetX(), y, colors.eofMark, area);
            if (row > count) break;
        }
    }
    painter.restore();
}

void TEditor::PaintRow(QPainter& painter, int row, const editor::RowColors& colors)
{
    const int count = lines_.Count();
    std::string_view stored = doc_->Line(row);
    // Tabs are expanded to spaces, so in shown one byte is one cell.
    const std::string shown = editor::ExpandTabs(stored, caret_.TabSpaceCount());
    editor::RowLayout layout;
    layout.shown = shown;
    layout.x = TextLeft() - ScrollOffsetX();
    layout.y = RowTop(row);
    layout.area = QRect(TextLeft(), layout.y, viewport()->width() - TextLeft(), RowHeight());
    // Selection bounds are in cells of the expanded line, as SelectedCells computes them.
    std::tie(layout.selectFrom, layout.selectTo) = SelectedCells(row, static_cast<int>(shown.size()));
    // A last line without a break shows the EOF mark instead of a line-end mark.
    bool lastWithoutBreak = row == count - 1 && doc_->LastLineWithoutBreak();
    layout.retMark = marks_.RetMarkVisible() && !lastWithoutBreak;
    layout.eofMark = marks_.EofMarkVisible() && lastWithoutBreak;
    editor::CellSpans highlights = reserveWords_.Count() > 0 ? HighlightSpans(stored) : editor::CellSpans{};
    // For each painted part, the canvas is reset to that part's colours, and the painter is saved
    // and restored, so a handler's changes affect neither the next part nor the next row.
    editor::RowPainter::Paint(painter, *glyphs_, layout, colors, highlights, [&](const QRect& part, bool selected) {
        if (!OnDrawLine) return;
        // The handler starts from the colours the part was drawn in.
        canvas_.SetBrushColor(selected ? colors_.SelectBkColor() : color_);
        canvas_.SetPenColor(fontColor_);
        canvas_.SetPenWidth(1);
        canvas_.SetPenStyle(TPenStyle::psSolid);
        canvas_.SetFontColor(fontColor_);
        canvas_.SetFontBold(false);
        painter.save();
        OnDrawLine(this, shown, layout.x, layout.y, row, part, selected);
        painter.restore();
    });
}

// Returns the selected cells of a row as a half-open range, with {0, 0} for none.
std::pair<int, int> TEditor::SelectedCells(int row, int lineCells) const
{
    if (!HasSelection()) return {0, 0};
    if (cursor_.box) {
        editor::BoxRange box = doc_->Box(cursor_);
        if (row < box.top || row > box.bottom) return {0, 0};
        // The block shows the characters it holds whole: those whose first
        // cell lies within it; past the end of the line, its own cells.
        std::string_view line = doc_->Line(row);
        // A block edge moves to the first character starting at or after the column. Past the line
        // end it stays at the column, but not before the line end.
        auto edge = [&](int col) {
            std::size_t byte = doc_->FirstCharFrom(line, col);
            return byte < line.size() ? doc_->CellOfPos({row, static_cast<int>(byte)}) : std::max(col, lineCells);
        };
        return {edge(box.left), edge(box.right)};
    }
    // The anchor and caret are ordered as row and column pairs. With the anchor at (2,5) and the
    // caret at (4,3), row 2 gives [5, cells+1), row 3 gives [0, cells+1) and row 4 gives [0, 3).
    std::pair<int, int> first(cursor_.anchorRow, cursor_.anchorCol);
    std::pair<int, int> last(cursor_.row, cursor_.col);
    if (last < first) std::swap(first, last);
    if (row < first.first || row > last.first) return {0, 0};
    int from = row == first.first ? first.second : 0;
    // A selected line break shows as the cell after the text.
    int to = row == last.first ? last.second : std::max(lineCells, from) + 1;
    return {from, to};
}

// Token widths add up to cell columns. A tab at column 6 with width 4 takes 4 − 6 % 4 = 2 cells,
// and any other token takes one cell per byte.
editor::CellSpans TEditor::HighlightSpans(std::string_view stored) const
{
    editor::CellSpans spans;
    TEditorRowParser parser(*this);
    parser.Start(stored, 0);
    const int tab = caret_.TabSpaceCount();
    int col = 0;
    for (TEditorToken token = parser.Next(); token.Kind != TokenKind::End; token = parser.Next()) {
        int cells = token.Kind == TokenKind::Tab ? tab - col % tab : static_cast<int>(token.Text.size());
        if (MayBeHighlighted(token.Kind) && reserveWords_.Matches(token.Text)) spans.emplace_back(col, col + cells);
        col += cells;
    }
    return spans;
}

// Line numbers start at 1 and are right-aligned at half a cell plus two pixels from the bar's
// right edge. The caret's row passes true to Draw.
void TEditor::PaintLeftbar(QPainter& painter)
{
    const int width = LeftbarWidth();
    if (width == 0) return;
    const int height = viewport()->height();
    painter.fillRect(QRect(0, 0, width, height), TColorToQColor(colors_.LeftbarBkColor()));
    const QColor color = TColorToQColor(colors_.LeftbarColor());
    const int w = CellWidth();
    const int right = width - w / 2 - 2;
    for (int row = topRow_; row < lines_.Count() && RowTop(row) < height; ++row) {
        std::string number = std::to_string(row + 1);
        int x = right - static_cast<int>(number.size()) * w;
        glyphs_->Draw(painter, x, RowTop(row), number, color, row == cursor_.row, 0, width);
    }
    painter.setPen(color);
    painter.drawLine(width - 1, 0, width - 1, height);
}

void TEditor::PaintRuler(QPainter& painter)
{
    const int height = RulerHeight();
    if (height == 0) return;
    const int width = viewport()->width();
    const QColor color = TColorToQColor(colors_.RulerColor());
    painter.fillRect(QRect(0, 0, width, height), TColorToQColor(colors_.RulerBkColor()));
    const int w = CellWidth();
    const int left = TextLeft();
    // The caret's column is shaded in a lighter ruler colour.
    painter.fillRect(QRect(left + (cursor_.col - leftCol_) * w, 0, w, height), color.lighter(160));
    QFont small = glyphs_->Font();
    small.setPixelSize(std::max(6, height - 4));
    painter.setFont(small);
    painter.setPen(color);
    for (int cell = leftCol_; left + (cell - leftCol_) * w < width; ++cell) {
        int x = left + (cell - leftCol_) * w;
        // Ticks are full height every tenth cell, half height every fifth and a quarter otherwise.
        // Numbers label every tenth cell except 0.
        int tick = cell % 10 == 0 ? height : cell % 5 == 0 ? height / 2 : height / 4;
        painter.drawLine(x, height - tick, x, height - 1);
        if (cell % 10 == 0 && cell > 0) painter.drawText(QPointF(x + 2, height - 3), QString::number(cell));
    }
    painter.drawLine(0, height - 1, width, height - 1);
}

void TEditor::PaintPreedit(QPainter& painter)
{
    if (preedit_.isEmpty()) return;
    std::string bytes = QStringToSjis(preedit_);
    QRect caret = CaretRect();
    // The preedit covers the text at the caret with its width in Shift-JIS bytes times the cell
    // width, and it is underlined.
    QRect box(caret.left(), caret.top(), static_cast<int>(bytes.size()) * CellWidth(), glyphs_->TextHeight());
    QColor text = TColorToQColor(fontColor_);
    painter.fillRect(box, TColorToQColor(color_));
    glyphs_->Draw(painter, box.left(), box.top(), bytes, text, false, box.left(), box.right() + 1);
    painter.setPen(text);
    painter.drawLine(box.left(), box.bottom(), box.right(), box.bottom());
}

void TEditor::PaintCaret(QPainter& painter)
{
    if (!hasFocus()) return;
    QRect caret = CaretRect();
    // The caret follows the preedit's cursor by the width of the preedit before it.
    caret.translate(PreeditCells(preedit_.left(preeditCursor_)) * CellWidth(), 0);
    // A caret scrolled under the line-number bar or the ruler is not drawn.
    if (caret.left() < TextLeft() || caret.top() < TextTop()) return;
    painter.fillRect(QRect(caret.left(), caret.top(), 2, caret.height()), TColorToQColor(fontColor_));
}

}  // namespace tovali
