// The user's edits: the document makes each one on the caret the pane holds;
// the pane then takes the caret it gives back, repaints, scrolls and notifies.
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/editor/textsearch.h"

namespace tovali {

void TEditor::ApplyEdit(const editor::EditResult& result)
{
    switch (result.kind) {
    case editor::EditResult::Kind::Nothing: return;
    case editor::EditResult::Kind::Moved: PlaceCaret(result.caret.row, result.caret.col, false); return;
    case editor::EditResult::Kind::Edited: break;
    }
    int oldRow = cursor_.row;
    int oldCol = cursor_.col;
    cursor_ = result.caret;
    goalCol_ = -1;
    if (!result.changed) {
        RaiseCaretMoved(oldRow, oldCol);
        ScrollCaret();
        return;
    }
    for (int row = result.firstRow; row <= result.lastRow; ++row) NoteWidth(doc_->Line(row));
    UpdateScrollBars();
    NotifyChange();
    RaiseCaretMoved(oldRow, oldCol);
    ScrollCaret();
}

void TEditor::DeleteSelection() { ApplyEdit(doc_->DeleteSelection(cursor_)); }

void TEditor::InsertText(const editor::TextLines& text, editor::EditKind kind, bool pad)
{
    ApplyEdit(doc_->InsertText(cursor_, text, kind, pad));
}

void TEditor::TypeBytes(const std::string& bytes) { ApplyEdit(doc_->TypeBytes(cursor_, bytes)); }

void TEditor::NewLine() { ApplyEdit(doc_->NewLine(cursor_)); }

void TEditor::Backspace() { ApplyEdit(doc_->Backspace(cursor_)); }

void TEditor::DeleteForward() { ApplyEdit(doc_->DeleteForward(cursor_)); }

void TEditor::PasteBox(const editor::TextLines& rows) { ApplyEdit(doc_->PasteBox(cursor_, rows)); }

void TEditor::SetSelText(std::string_view text) { InsertText(editor::SplitLines(text), editor::EditKind::Other); }

// ---------------------------------------------------------------------------
// Undo

bool TEditor::CanUndo() const { return doc_->CanUndo(); }

bool TEditor::CanRedo() const { return doc_->CanRedo(); }

void TEditor::ClearUndo() { doc_->ClearUndo(); }

void TEditor::Undo() { ApplyUndoStep(doc_->Undo()); }

void TEditor::Redo() { ApplyUndoStep(doc_->Redo()); }

void TEditor::ApplyUndoStep(const std::optional<editor::CaretState>& state)
{
    if (!state) return;
    NoteWidth(doc_->Line(state->row));
    UpdateScrollBars();
    NotifyChange();
    RestoreCaretState(*state);
}

}  // namespace tovali
