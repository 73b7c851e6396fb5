// Keys, mouse, wheel and the input method.
#include "platform/editor/celllayout.h"
#include "platform/editor/glyphpainter.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/editor/textsearch.h"
#include "platform/ui/sjisqstring.h"

#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tovali {

namespace {

// One wheel event of the handlers per notch of a wheel.
constexpr int kWheelStep = 120;
// While a drag holds the pointer outside the text, the selection grows and
// the text scrolls this often (milliseconds).
constexpr int kDragScrollInterval = 50;

// Accepts only text that holds at least one character and no C0 control character or DEL, so keys
// such as Escape or Ctrl combinations that carry a control character never reach the document as
// typed bytes.
bool IsTypedText(const QString& text)
{
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace

// Routes Tab and Backtab to keyPressEvent so they edit instead of moving focus. A ShortcutOverride
// without Ctrl or Alt, other than Escape, is accepted, so Qt delivers that key as a key press to
// the pane rather than to a shortcut.
bool TEditor::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab is a key of the pane, not a move to the next control.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && key->key() != Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

// The program's OnKeyDown sees the key first. When key reads 0 after the handler returns, the
// event counts as consumed and the pane's own movement and editing keys are skipped. Otherwise
// movement is tried before editing.
void TEditor::keyPressEvent(QKeyEvent* event)
{
    WORD key = VirtualKeyFromQtKey(event->key());
    if (key != 0 && OnKeyDown) {
        OnKeyDown(this, key, ShiftStateFromQt(event->modifiers()));
        if (key == 0) {
            event->accept();
            return;
        }
    }
    if (HandleMovementKey(event) || HandleEditingKey(event))
        event->accept();
    else
        event->ignore();
}

// Handles caret keys without Alt. Shift extends the selection. Every move except Up, Down, PageUp
// and PageDown forgets the goal column. Ctrl with Up or Down is consumed but does nothing.
bool TEditor::HandleMovementKey(QKeyEvent* event)
{
    Qt::KeyboardModifiers mods = event->modifiers();
    bool extend = mods & Qt::ShiftModifier;
    bool ctrl = mods & Qt::ControlModifier;
    if (mods & Qt::AltModifier) return false;
    std::string_view line = doc_->Line(cursor_.row);
    const int tab = caret_.TabSpaceCount();
    const int cells = editor::LineCells(line, tab);
    auto moveTo = [&](int row, int col) {
        goalCol_ = -1;
        PlaceCaret(row, col, extend);
    };
    // Vertical moves aim at goalCol_ when one is set and keep it afterwards, so a caret at column
    // 10 that passes a short line can aim at 10 again on the next longer line.
    auto moveVertically = [&](int rows) {
        int goal = goalCol_ >= 0 ? goalCol_ : cursor_.col;
        PlaceCaret(cursor_.row + rows, goal, extend);
        goalCol_ = goal;
    };
    switch (event->key()) {
    // Past the end of the line (free caret), Left steps back one cell. Otherwise it steps to the
    // start of the character before the caret's byte, so a double-byte character is skipped whole.
    // At column 0 it goes to the end of the previous line.
    case Qt::Key_Left:
        if (ctrl)
            MoveWord(false, extend);
        else if (cursor_.col > cells)
            moveTo(cursor_.row, cursor_.col - 1);
        else if (cursor_.col > 0)
            moveTo(cursor_.row,
                   doc_->CellOfPos(
                       {cursor_.row, static_cast<int>(editor::CharStartAtOrBefore(
                                         line, std::size_t(doc_->PosOfCell(cursor_.row, cursor_.col).byte - 1)))}));
        else if (cursor_.row > 0)
            moveTo(cursor_.row - 1, editor::LineCells(doc_->Line(cursor_.row - 1), tab));
        return true;
    // Right steps over the whole character at the caret. At the line end it goes one cell further
    // with the free caret, or else to the start of the next line. On the last line it stays put.
    case Qt::Key_Right:
        if (ctrl) {
            MoveWord(true, extend);
        } else if (cursor_.col < cells) {
            editor::TextPos at = doc_->PosOfCell(cursor_.row, cursor_.col);
            moveTo(
                cursor_.row,
                doc_->CellOfPos({at.row, at.byte + static_cast<int>(editor::CharBytes(line, std::size_t(at.byte)))}));
        } else if (caret_.FreeCaret()) {
            moveTo(cursor_.row, cursor_.col + 1);
        } else if (cursor_.row < doc_->LastRow()) {
            moveTo(cursor_.row + 1, 0);
        }
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl) moveVertically(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    // The view moves by one page, kept no lower than the last row, and then the caret moves by the
    // same number of rows toward its goal column.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        int rows = (event->key() == Qt::Key_PageUp ? -1 : 1) * RowCount();
        SetTopRow(std::min(topRow_ + rows, doc_->LastRow()));
        moveVertically(rows);
        return true;
    }
    case Qt::Key_Home: moveTo(ctrl ? 0 : cursor_.row, 0); return true;
    case Qt::Key_End:
        if (ctrl)
            moveTo(doc_->LastRow(), editor::LineCells(doc_->Line(doc_->LastRow()), tab));
        else
            moveTo(cursor_.row, cells);
        return true;
    default: return false;
    }
}

// Backspace, Delete, Return, Enter and Tab edit at the caret. Any other key edits only when it
// carries printable text, which is converted to Shift-JIS bytes before the document types it.
bool TEditor::HandleEditingKey(QKeyEvent* event)
{
    Qt::KeyboardModifiers mods = event->modifiers();
    bool ctrl = mods & Qt::ControlModifier;
    bool alt = mods & Qt::AltModifier;
    int key = event->key();
    // Alt alone and Ctrl with Alt are left to other handlers.
    if (ctrl || alt) {
        // Ctrl with H, I and M types Backspace, Tab and Return; the control
        // characters of the other letters are ignored.
        if (!ctrl || alt) return false;
        if (key == Qt::Key_H)
            key = Qt::Key_Backspace;
        else if (key == Qt::Key_I)
            key = Qt::Key_Tab;
        else if (key == Qt::Key_M)
            key = Qt::Key_Return;
        else
            return false;
    }
    switch (key) {
    case Qt::Key_Backspace: ApplyEdit(doc_->Backspace(cursor_)); return true;
    case Qt::Key_Delete: ApplyEdit(doc_->DeleteForward(cursor_)); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: ApplyEdit(doc_->NewLine(cursor_)); return true;
    case Qt::Key_Tab: ApplyEdit(doc_->TypeBytes(cursor_, "\t")); return true;
    default: break;
    }
    if (ctrl || !IsTypedText(event->text())) return false;
    ApplyEdit(doc_->TypeBytes(cursor_, QStringToSjis(event->text())));
    return true;
}

// Moves by words within a line. At the end of a line a forward move goes to the start of the next
// row, and at column 0 a backward move goes to the end of the previous row.
void TEditor::MoveWord(bool forward, bool extend)
{
    goalCol_ = -1;
    editor::TextPos at = doc_->PosOfCell(cursor_.row, cursor_.col);
    std::string_view line = doc_->Line(at.row);
    if (forward && at.byte >= static_cast<int>(line.size())) {
        if (at.row < doc_->LastRow()) PlaceCaret(at.row + 1, 0, extend);
        return;
    }
    if (!forward && at.byte == 0) {
        if (at.row > 0)
            PlaceCaret(at.row - 1, editor::LineCells(doc_->Line(at.row - 1), caret_.TabSpaceCount()), extend);
        return;
    }
    // Word starts: the first token after a blank run, or any token that is not blank.
    TEditorRowParser parser(*this);
    // The parser starts in the state of the row, so tokens that continue from earlier rows split
    // the same way they do when painted.
    parser.Start(line, RowParseState(at.row));
    int target = forward ? static_cast<int>(line.size()) : 0;
    // Forward takes the first non-blank token starting after the caret, or the line end. Backward
    // takes the last non-blank token starting before it, or byte 0. If the tokens of "ab  cd" are
    // ab, a blank and cd, a caret at byte 1 goes forward to byte 4.
    for (TEditorToken token = parser.Next(); token.Kind != TokenKind::End; token = parser.Next()) {
        if (token.Kind == TokenKind::Blank || token.Kind == TokenKind::Tab) continue;
        if (forward && token.Offset > at.byte) {
            target = token.Offset;
            break;
        }
        if (!forward && token.Offset < at.byte) target = token.Offset;
    }
    PlaceCaret(at.row, doc_->CellOfPos({at.row, target}), extend);
}

// ---------------------------------------------------------------------------
// Mouse

void TEditor::MouseToCaret(QPoint point, bool extend, bool box)
{
    // The row is clamped into the text. A block keeps the raw cell, even one inside a double-byte
    // character or past the line end.
    int row = 0;
    int col = 0;
    PointToRowCol(point, row, col);
    row = std::clamp(row, 0, doc_->LastRow());
    // A character of width 2 at cell 6 sends a pointer at 7.2 cells to 8 (1.2 ≥ 1) and one at 6.5
    // to 6. Past the line end, the cell from PointToRowCol is kept.
    if (!box) {
        // The nearer edge of the character under the pointer.
        double cells = double(point.x() - TextLeft()) / CellWidth() + leftCol_;
        std::string_view line = doc_->Line(row);
        const int tab = caret_.TabSpaceCount();
        editor::ColumnHit hit =
            editor::BoundaryAtColumn(line, std::max(0, static_cast<int>(std::floor(cells))), tab, false);
        if (hit.byte < line.size()) {
            int width = editor::CharCells(line, hit.byte, hit.col, tab);
            col = cells - hit.col >= width / 2.0 ? hit.col + width : hit.col;
        }
    }
    goalCol_ = -1;
    PlaceCaret(row, col, extend, box);
}

void TEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    QPoint at = event->position().toPoint();
    MouseToCaret(at, event->modifiers() & Qt::ShiftModifier, false);
    // A block is anchored at the cell under the pointer, also past the end of a line.
    PointToRowCol(at, dragAnchorRow_, dragAnchorCol_);
    // Only the row is clamped, so the anchor column may lie beyond the line.
    dragAnchorRow_ = std::clamp(dragAnchorRow_, 0, doc_->LastRow());
    dragging_ = true;
    // Alt at press time makes the whole drag a block selection.
    dragBox_ = event->modifiers() & Qt::AltModifier;
}

void TEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    DragTo(event->position().toPoint());
}

// Keeps the last pointer position for the timer, which repeats the drag there while the pointer
// stays outside the text area.
void TEditor::DragTo(QPoint point)
{
    dragPoint_ = point;
    // For a block, the anchor is reset to the pressed cell before every move, because MouseToCaret
    // would otherwise keep an anchor snapped to a character edge.
    if (dragBox_) {
        cursor_.anchorRow = dragAnchorRow_;
        cursor_.anchorCol = dragAnchorCol_;
    }
    MouseToCaret(point, true, dragBox_);
    // The text area excludes the line-number bar and the ruler, so hovering over them also keeps
    // the timer running.
    const QRect text(TextLeft(), TextTop(), viewport()->width() - TextLeft(), viewport()->height() - TextTop());
    if (text.contains(point))
        dragScroll_.stop();
    else if (!dragScroll_.isActive())
        dragScroll_.start(kDragScrollInterval, this);
}

void TEditor::timerEvent(QTimerEvent* event)
{
    // Timers other than the drag timer belong to the base class.
    if (event->timerId() != dragScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The press grabbed the mouse, so the release always ends the drag.
    if (dragging_)
        DragTo(dragPoint_);
    else
        dragScroll_.stop();
}

void TEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging_ = false;
        dragScroll_.stop();
    }
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    // The caret goes to the start of the character under the pointer, not to
    // its nearer edge, so that the word at the caret is the one clicked.
    int row = 0;
    // Unlike a single click, the column is the floor of the pointer's cell, not the nearer
    // character edge.
    int col = 0;
    PointToRowCol(event->position().toPoint(), row, col);
    double cells = double(event->position().x() - TextLeft()) / CellWidth() + leftCol_;
    goalCol_ = -1;
    PlaceCaret(row, std::max(0, static_cast<int>(std::floor(cells))), false);
    if (OnDblClick) OnDblClick(this);
}

// Wheel deltas add up in wheelAngle_, and each full 120 calls the up or down handler once. Three
// touchpad deltas of 40 make one call, and a delta of 300 makes two calls and leaves 60 for the
// next event.
void TEditor::wheelEvent(QWheelEvent* event)
{
    event->accept();
    wheelAngle_ += event->angleDelta().y();
    TShiftState shift = ShiftStateFromQt(event->modifiers(), event->buttons());
    QPoint at = event->position().toPoint();
    while (wheelAngle_ >= kWheelStep || wheelAngle_ <= -kWheelStep) {
        bool up = wheelAngle_ > 0;
        wheelAngle_ += up ? -kWheelStep : kWheelStep;
        bool handled = false;
        const TEditorWheelEvent& handler = up ? OnMouseWheelUp : OnMouseWheelDown;
        if (handler) handler(this, shift, at, handled);
    }
}

// A menu pops up only when popupMenu_ is set.
void TEditor::contextMenuEvent(QContextMenuEvent* event)
{
    if (popupMenu_ != nullptr) {
        popupMenu_->popup(event->globalPos());
        event->accept();
    }
}

// Repaints because the caret is drawn only while the pane has focus.
void TEditor::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    Invalidate();
}

void TEditor::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A release that goes to another widget would never end the drag, so losing focus ends it
    // here.
    dragging_ = false;
    dragScroll_.stop();
    Invalidate();
}

// ---------------------------------------------------------------------------
// Input method

void TEditor::inputMethodEvent(QInputMethodEvent* event)
{
    // A read-only pane takes no composition, which matches ImEnabled.
    if (doc_->ReadOnly()) {
        event->ignore();
        return;
    }
    // Committed text becomes an edit at the caret. The preedit is only stored for painting, and
    // its cursor defaults to its end unless a Cursor attribute places it inside.
    if (!event->commitString().isEmpty()) ApplyEdit(doc_->Commit(cursor_, QStringToSjis(event->commitString())));
    preedit_ = event->preeditString();
    preeditCursor_ = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor)
            preeditCursor_ = std::clamp(attribute.start, 0, static_cast<int>(preedit_.size()));
    Invalidate();
    event->accept();
}

QVariant TEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    std::string_view line = doc_->Line(cursor_.row);
    editor::TextPos at = doc_->PosOfCell(cursor_.row, cursor_.col);
    switch (query) {
    case Qt::ImEnabled: return !doc_->ReadOnly();
    case Qt::ImCursorRectangle: {
        // The candidate window stands beside the caret, behind the preedit.
        QRect caret = CaretRect();
        // The Shift-JIS byte count of the preedit before its cursor stands for its width in cells.
        std::string preedit = QStringToSjis(preedit_.left(preeditCursor_));
        caret.translate(static_cast<int>(preedit.size()) * CellWidth(), 0);
        caret.setWidth(1);
        // CaretRect is in viewport coordinates, so it is shifted by the viewport's offset into the
        // pane's own coordinates.
        return QRect(caret.topLeft() + viewport()->pos(), caret.size());
    }
    case Qt::ImFont: return glyphs_->Font();
    case Qt::ImSurroundingText: return SjisToQString(line);
    case Qt::ImCursorPosition:
    // The caret's byte offset within the line is turned into a count of UTF-16 units by converting
    // the prefix. The anchor reports the same position.
    case Qt::ImAnchorPosition: return static_cast<int>(SjisToQString(line.substr(0, std::size_t(at.byte))).size());
    case Qt::ImCurrentSelection: return SjisToQString(SelText());
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace tovali
