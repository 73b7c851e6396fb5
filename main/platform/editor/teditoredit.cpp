// The user's edits: the document makes each one on the caret the pane holds;
// the pane then takes the caret it gives back, repaints, scrolls and notifies.
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/editor/textsearch.h"

namespace tovali {

// A change of the text reached the pane as the document's notice, with the
// caret the edit leaves; here only an edit that changed nothing, or that
// only moves the caret, is placed.
void TEditor::ApplyEdit(const editor::EditResult& result)
{
    switch (result.kind) {
    case editor::EditResult::Kind::Nothing: return;
    case editor::EditResult::Kind::Moved: PlaceCaret(result.caret.row, result.caret.col, false); return;
    case editor::EditResult::Kind::Edited: break;
    }
    if (result.changed) return;
    int oldRow = cursor_.row;
    int oldCol = cursor_.col;
    cursor_ = result.caret;
    goalCol_ = -1;
    RaiseCaretMoved(oldRow, oldCol);
    ScrollCaret();
}

void TEditor::InsertText(const editor::TextLines& text, editor::EditKind kind)
{
    ApplyEdit(doc_->InsertText(cursor_, text, kind));
}

void TEditor::SetSelText(std::string_view text) { InsertText(editor::SplitLines(text), editor::EditKind::Other); }

// ---------------------------------------------------------------------------
// Undo

bool TEditor::CanUndo() const { return doc_->CanUndo(); }

bool TEditor::CanRedo() const { return doc_->CanRedo(); }

void TEditor::ClearUndo() { doc_->ClearUndo(); }

// The document tells the pane of the step, with the caret it restores.
void TEditor::Undo() { doc_->Undo(); }

void TEditor::Redo() { doc_->Redo(); }

}  // namespace tovali
