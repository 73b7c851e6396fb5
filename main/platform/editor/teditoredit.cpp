// The user's edits. Each has one shape: check, begin, record (the buffer's
// Replace), change, notify, end.
#include "platform/editor/celllayout.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textsearch.h"

#include <algorithm>

namespace tovali {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

bool TEditor::BeginUserEdit(editor::EditKind kind)
{
    if (readOnly_)
        return false;
    buffer_->BeginEdit(kind, CaretStateNow());
    return true;
}

void TEditor::EndUserEdit(editor::TextPos caret)
{
    int oldRow = caretRow_;
    int oldCol = caretCol_;
    caretRow_ = std::clamp(caret.row, 0, LastRow());
    caretCol_ = NormalizeCol(caretRow_, CellOfPos(caret));
    anchorRow_ = caretRow_;
    anchorCol_ = caretCol_;
    box_ = false;
    goalCol_ = -1;
    if (!buffer_->EndEdit(CaretStateNow())) {
        RaiseCaretMoved(oldRow, oldCol);
        ScrollCaret();
        return;
    }
    modified_ = true;
    NoteWidth(buffer_->Line(caretRow_));
    UpdateScrollBars();
    NotifyChange();
    RaiseCaretMoved(oldRow, oldCol);
    ScrollCaret();
}

editor::TextPos TEditor::DeleteSelectionInEdit()
{
    if (!HasSelection())
        return PosOfCell(caretRow_, caretCol_);
    if (box_) {
        BoxRange box = Box();
        for (int row = box.top; row <= box.bottom && row < buffer_->Count(); ++row) {
            auto [from, to] = BoxBytes(row, box);
            if (to > from)
                buffer_->Replace({row, int(from)}, {row, int(to)}, {""});
        }
        box_ = false;
        return {box.top, static_cast<int>(BoxBytes(box.top, box).first)};
    }
    editor::TextPos from, to;
    StreamRange(from, to);
    buffer_->Replace(from, to, {""});
    return from;
}

void TEditor::DeleteSelection()
{
    if (BeginUserEdit(editor::EditKind::Other))
        EndUserEdit(DeleteSelectionInEdit());
}

void TEditor::InsertText(const editor::TextLines& text, editor::EditKind kind, bool pad)
{
    if (!BeginUserEdit(kind))
        return;
    editor::TextLines inserted = text.empty() ? editor::TextLines{""} : text;
    editor::TextPos at;
    if (HasSelection()) {
        at = DeleteSelectionInEdit();
    } else {
        at = PosOfCell(caretRow_, caretCol_);
        std::string_view line = buffer_->Line(at.row);
        int cells = editor::LineCells(line, caret_.TabSpaceCount());
        // The free caret past the end of the line: blanks fill the gap.
        if (pad && caretCol_ > cells && at.byte == static_cast<int>(line.size()))
            inserted.front().insert(0, std::size_t(caretCol_ - cells), ' ');
    }
    editor::TextPos end = buffer_->Replace(at, at, inserted);
    for (int row = at.row; row <= end.row; ++row)
        NoteWidth(buffer_->Line(row));
    EndUserEdit(end);
}

void TEditor::TypeBytes(const std::string& bytes)
{
    if (bytes.empty())
        return;
    // Typing a word is one undo step: a step ends where a new word begins.
    if (HasSelection() || (lastTypedBlank_ && !IsBlank(bytes.front())))
        buffer_->BreakMerge();
    lastTypedBlank_ = IsBlank(bytes.back());
    InsertText({bytes}, editor::EditKind::Typing);
}

void TEditor::NewLine()
{
    InsertText({"", ""}, editor::EditKind::Other, false);
}

void TEditor::Backspace()
{
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    std::string_view line = buffer_->Line(caretRow_);
    if (caretCol_ > editor::LineCells(line, caret_.TabSpaceCount())) {
        PlaceCaret(caretRow_, caretCol_ - 1, false);  // past the end there is nothing to delete
        return;
    }
    editor::TextPos at = PosOfCell(caretRow_, caretCol_);
    editor::TextPos from;
    if (at.byte > 0)
        from = {at.row, static_cast<int>(editor::CharStartAtOrBefore(line, std::size_t(at.byte - 1)))};
    else if (at.row > 0)
        from = {at.row - 1, static_cast<int>(buffer_->Line(at.row - 1).size())};
    else
        return;
    if (!BeginUserEdit(editor::EditKind::DeleteBack))
        return;
    buffer_->Replace(from, at, {""});
    EndUserEdit(from);
}

void TEditor::DeleteForward()
{
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    editor::TextPos at = PosOfCell(caretRow_, caretCol_);
    std::string_view line = buffer_->Line(at.row);
    if (at.byte < static_cast<int>(line.size())) {
        if (!BeginUserEdit(editor::EditKind::DeleteForward))
            return;
        int end = at.byte + static_cast<int>(editor::CharBytes(line, std::size_t(at.byte)));
        buffer_->Replace(at, {at.row, end}, {""});
        EndUserEdit(at);
        return;
    }
    if (at.row + 1 >= buffer_->Count())
        return;
    // Joining the next line onto a caret past the end keeps the caret's column.
    int gap = caretCol_ - editor::LineCells(line, caret_.TabSpaceCount());
    std::string padding(std::size_t(std::max(0, gap)), ' ');
    if (!BeginUserEdit(editor::EditKind::DeleteForward))
        return;
    buffer_->Replace(at, {at.row + 1, 0}, {padding});
    NoteWidth(buffer_->Line(at.row));
    EndUserEdit({at.row, at.byte + static_cast<int>(padding.size())});
}

void TEditor::PasteBox(const editor::TextLines& rows)
{
    if (!BeginUserEdit(editor::EditKind::Other))
        return;
    int row0 = caretRow_;
    int col0 = caretCol_;
    if (HasSelection()) {
        editor::TextPos at = DeleteSelectionInEdit();
        row0 = at.row;
        col0 = CellOfPos(at);
    }
    // Rows the block reaches below the end of the text are added first.
    int needed = row0 + static_cast<int>(rows.size());
    if (buffer_->Count() == 0 && needed > 1) {
        buffer_->Replace({0, 0}, {0, 0}, editor::TextLines(std::size_t(needed), ""));
    } else if (buffer_->Count() > 0 && buffer_->Count() < needed) {
        editor::TextPos last = buffer_->EndPos();
        buffer_->Replace(last, last, editor::TextLines(std::size_t(needed - buffer_->Count() + 1), ""));
    }
    editor::TextPos end{row0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int row = row0 + static_cast<int>(i);
        std::string_view line = buffer_->Line(row);
        int cells = editor::LineCells(line, caret_.TabSpaceCount());
        std::string text = rows[i];
        editor::TextPos at{row, static_cast<int>(FirstCharFrom(line, col0))};
        if (cells < col0 && !text.empty())
            text.insert(0, std::size_t(col0 - cells), ' ');
        end = text.empty() ? at : buffer_->Replace(at, at, {text});
        NoteWidth(buffer_->Line(row));
    }
    EndUserEdit(end);
}

void TEditor::SetSelText(std::string_view text)
{
    InsertText(editor::SplitLines(text), editor::EditKind::Other);
}

// ---------------------------------------------------------------------------
// Undo

bool TEditor::CanUndo() const
{
    return buffer_->CanUndo();
}

bool TEditor::CanRedo() const
{
    return buffer_->CanRedo();
}

void TEditor::ClearUndo()
{
    buffer_->ClearUndo();
}

void TEditor::Undo()
{
    if (!readOnly_)
        ApplyUndoStep(buffer_->Undo());
}

void TEditor::Redo()
{
    if (!readOnly_)
        ApplyUndoStep(buffer_->Redo());
}

void TEditor::ApplyUndoStep(const std::optional<editor::CaretState>& state)
{
    if (!state)
        return;
    modified_ = true;
    lastTypedBlank_ = false;
    NoteWidth(buffer_->Line(state->row));
    UpdateScrollBars();
    NotifyChange();
    RestoreCaretState(*state);
}

}  // namespace tovali
