// Painting the panes' lines in the colours of their differences, and the
// marks on tabs and full-width spaces in all three panes.
#include <algorithm>
#include <string_view>

#include <QAction>

#include "platform/editor/teditor.h"
#include "window/tform1.h"

using tovali::TEditor;

namespace {

constexpr std::string_view kWideSpace = "\x81\x40";

// Windows rectangles end before their right edge; QRect::right() is the last
// pixel inside. The marks are placed against the former.
int RightEdge(const QRect& r) { return r.x() + r.width(); }

bool NeedsMarks(std::string_view stored)
{
    return stored.find('\t') != std::string_view::npos || stored.find(kWideSpace) != std::string_view::npos;
}

int AtLeastOne(int value) { return value == 0 ? 1 : value; }

tovali::TColor MarkColor(const TEditor& pane, bool selected)
{
    return selected ? pane.Colors().SelectColor() : pane.FontColor();
}

}  // namespace

void TForm1::connectPaintingEvents()
{
    const auto texts = [this](QObject* sender, const std::string& line, int x, int y, int index, QRect rect,
                              bool selected) { MemoADrawLine(sender, line, x, y, index, rect, selected); };
    MemoA->OnDrawLine = texts;
    MemoB->OnDrawLine = texts;
    InfoMemo->OnDrawLine = [this](QObject* sender, const std::string& line, int x, int y, int index, QRect rect,
                                  bool selected) { InfoMemoDrawLine(sender, line, x, y, index, rect, selected); };
}

void TForm1::MemoADrawLine(QObject* Sender, const std::string& LineStr, int X, int Y, int Index, QRect ARect,
                           bool Selected)
{
    auto* pane = qobject_cast<TEditor*>(Sender);
    if (!pane) return;
    if (!Selected && !PopANoErrShow->isChecked()) {
        const tovali::DiffEntry* entry = tovali::FindDiffAtLine(Index, Session.Diffs(SideIdOf(pane)));
        if (entry) {
            tovali::TEditorCanvas& canvas = pane->Canvas();
            switch (entry->Kind) {
            case tovali::kDiffAdded: canvas.SetBrushColor(InsColor); break;
            case tovali::kDiffChanged: canvas.SetBrushColor(UpdColor); break;
            case tovali::kDiffMoved: canvas.SetBrushColor(MovColor); break;
            default: break;  // only a damaged result file brings another kind
            }
            canvas.ExtTextOut(X, Y, tovali::ETO_OPAQUE | tovali::ETO_CLIPPED, ARect, LineStr);
        }
    }
    DrawMarks(pane, Index, ARect, Y, Selected);
}

void TForm1::InfoMemoDrawLine(QObject* Sender, const std::string&, int, int Y, int Index, QRect ARect, bool Selected)
{
    auto* pane = qobject_cast<TEditor*>(Sender);
    if (!pane) return;
    DrawMarks(pane, Index, ARect, Y, Selected);
}

// Walks the row's stored text, where the tabs are still single bytes, and
// widens the positions by the cells each tab adds on screen.
void TForm1::DrawMarks(TEditor* Pane, int Index, const QRect& ARect, int Y, bool Selected)
{
    if (Index < 0 || Index >= Pane->Lines().Count()) return;
    const std::string_view stored = Pane->Lines().Line(static_cast<std::size_t>(Index));
    if (!NeedsMarks(stored)) return;
    const int w = Pane->CellWidth();
    const int tabCells = Pane->Caret().TabSpaceCount();
    const int origin = Pane->TextLeft() - Pane->ScrollOffsetX();
    int widening = 0;
    tovali::TEditorRowParser parser(*Pane);
    parser.Start(stored, Pane->RowParseState(Index));
    for (tovali::TEditorToken token = parser.Next(); token.Kind != tovali::TokenKind::End; token = parser.Next()) {
        const int x = origin + token.Offset * w + widening;
        if (token.Kind == tovali::TokenKind::Tab) {
            if (TabShow && ARect.left() <= x && x <= RightEdge(ARect) - w) DrawTabMark(Pane, ARect, x, Y, Selected);
            widening += w * (tabCells - 1 - ((token.Offset + widening / w) % tabCells));
        } else if (token.Kind == tovali::TokenKind::DoubleByteSymbol && token.Text == kWideSpace && DSpcShow) {
            DrawWideSpaceMark(Pane, ARect, x, Y, Selected);
        }
    }
}

// An arrow head pointing right, two strokes.
void TForm1::DrawTabMark(TEditor* Pane, const QRect& ARect, int X, int Y, bool Selected)
{
    if (!Pane || X < ARect.left()) return;
    const int w = Pane->CellWidth();
    const int rowHeight = Pane->RowHeight();
    const int x0 = X + 2;
    const int yc = Y + (rowHeight - Pane->Margin().Line()) / 2;
    const int length = AtLeastOne(w / 2);
    const int half = AtLeastOne(rowHeight / 8);
    tovali::TEditorCanvas& canvas = Pane->Canvas();
    canvas.SetPenColor(MarkColor(*Pane, Selected));
    canvas.SetPenWidth(AtLeastOne(w / 8));
    canvas.MoveTo(x0, yc - half);
    canvas.LineTo(x0 + length, yc);
    canvas.MoveTo(x0, yc + half);
    canvas.LineTo(x0 + length, yc);
}

// A square outline inside the character's two cells; where the drawn part
// begins inside the square, the square lacks its left side.
void TForm1::DrawWideSpaceMark(TEditor* Pane, const QRect& ARect, int X, int Y, bool Selected)
{
    if (!Pane) return;
    const int side = 2 * (Pane->CellWidth() - Pane->Margin().Character()) - 4;
    const int x0 = X + 2;
    const int y0 = Y + 2;
    const int x1 = x0 + side;
    const int y1 = y0 + side - 1;
    if (x1 < ARect.left()) return;
    tovali::TEditorCanvas& canvas = Pane->Canvas();
    canvas.SetPenColor(MarkColor(*Pane, Selected));
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(tovali::TPenStyle::psSolid);
    canvas.SetBrushStyle(tovali::TBrushStyle::bsClear);
    canvas.MoveTo(std::max(ARect.left(), x0), y1);
    canvas.LineTo(x1, y1);
    canvas.LineTo(x1, y0);
    canvas.LineTo(std::max(ARect.left() - 1, x0), y0);
    if (x0 >= ARect.left()) canvas.LineTo(x0, y1);
}
