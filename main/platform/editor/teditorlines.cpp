// The pane's line list as the program sees it, and its file reader and writer.
#include "platform/editor/celllayout.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/text/filereplace.h"
#include "platform/text/wholefile.h"

#include <QScrollBar>

#include <cstring>
#include <stdexcept>

namespace tovali {

namespace {

constexpr char kEndOfFile = 0x1A;

void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count) throw std::out_of_range("line index out of range");
}

}  // namespace

std::size_t TEditorLines::LineCount() const { return std::size_t(doc_.Count()); }

std::string_view TEditorLines::Line(std::size_t index) const { return doc_.Buffer().Store().Line(index); }

std::string TEditorLines::Strings(int index) const
{
    CheckIndex(index, Count());
    return std::string(Line(std::size_t(index)));
}

void TEditorLines::Put(int index, std::string_view line) { doc_.SetLine(index, line); }

void TEditorLines::Add(std::string_view line) { doc_.AppendLine(line); }

void TEditorLines::Insert(int index, std::string_view line) { doc_.InsertLine(index, line); }

void TEditorLines::Delete(int index) { doc_.DeleteLine(index); }

void TEditorLines::Clear() { doc_.Clear(); }

void TEditorLines::Assign(const LineSource& lines)
{
    if (&lines != this) doc_.ReplaceAll(lines);
}

void TEditorLines::Assign(const std::vector<std::string>& lines) { doc_.ReplaceAll(lines); }

void TEditorLines::TakeOver(StringList&& lines) { doc_.ReplaceAll(std::move(lines)); }

void TEditorLines::Reorder(const std::vector<std::uint32_t>& order) { doc_.ReorderLines(order); }

void TEditorLines::CopyTo(StringList& target) const
{
    editor::RefillLines(target, LineCount(), [&](std::size_t i) { return Line(i); });
}

void TEditorLines::BeginUpdate() { doc_.BeginUpdate(); }

void TEditorLines::EndUpdate() { doc_.EndUpdate(); }

std::string TEditorLines::Text() const
{
    std::string text = JoinedText(*this);
    if (doc_.LastLineWithoutBreak() && !text.empty()) text.resize(text.size() - 2);
    return text;
}

void TEditorLines::SetText(std::string_view text)
{
    detail::ByteBlock block;
    block.Resize(text.size());
    if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
    doc_.ReplaceAllText(std::move(block));
}

// Only a regular file is read: a pipe would wait for a writer, and a device
// may never end. A file that its writer holds locked is refused, as every
// other reader of texts does.
void TEditorLines::LoadFromFile(const std::string& path)
{
    WholeFileOptions options;
    options.endsAt = kEndOfFile;
    doc_.LoadText(ReadWholeFile(path, options));
}

// Through the safe replacement, as every writer of a user's file: a write
// that fails half way leaves the old file whole.
void TEditorLines::SaveToFile(const std::string& path) const
{
    const FileReplaceResult result = ReplaceFileContents(path, Text(), UserFileReplace());
    if (!result.ok()) throw FileError(path + ": " + result.reason);
}

bool TEditorLines::LastLineWithoutBreak() const { return doc_.LastLineWithoutBreak(); }

void TEditorLines::SetLastLineWithoutBreak(bool on) { doc_.SetLastLineWithoutBreak(on); }

// ---------------------------------------------------------------------------
// What the document tells the pane

void TEditor::TextChanged(const editor::TextChange& change)
{
    const int oldRow = cursor_.row;
    const int oldCol = cursor_.col;
    const int oldTop = topRow_;
    if (change.wholeText) {
        StartAtFirstColumn();
        if (!change.changed) return;
        RecomputeWidth();
    }
    for (int row = change.firstRow; row <= change.lastRow; ++row) NoteWidth(doc_->Line(row));
    if (change.caret) {
        // A user's edit: the caret stands where the edit left it, in view.
        cursor_ = *change.caret;
        goalCol_ = -1;
        UpdateScrollBars();
        NotifyChange();
        RaiseCaretMoved(oldRow, oldCol);
        ScrollCaret();
        return;
    }
    cursor_ = doc_->Clamped(cursor_);
    topRow_ = std::clamp(topRow_, 0, lines_.Count());
    if (doc_->InUpdate()) {
        changedInUpdate_ = true;
        return;
    }
    UpdateScrollBars();
    NotifyChange();
    RaiseCaretMoved(oldRow, oldCol);
    if (topRow_ != oldTop && OnTopRowChange) OnTopRowChange(this);
}

void TEditor::UpdateBegun()
{
    updateStartRow_ = cursor_.row;
    updateStartCol_ = cursor_.col;
    updateStartTop_ = topRow_;
}

void TEditor::UpdateEnded()
{
    UpdateScrollBars();
    Invalidate();
    if (!changedInUpdate_) return;
    changedInUpdate_ = false;
    if (OnChange) OnChange(this);
    RaiseCaretMoved(updateStartRow_, updateStartCol_);
    if (topRow_ != updateStartTop_ && OnTopRowChange) OnTopRowChange(this);
}

void TEditor::LineEndChanged() { Invalidate(); }

// The caret and the selection keep their characters: their cell columns
// follow the new tab width. Without the free caret, a caret past the end of
// its line comes back to it.
void TEditor::CellRulesChanged(int oldTabWidth, bool oldFreeCaret)
{
    const int tab = doc_->TabWidth();
    if (tab != oldTabWidth && !cursor_.box) {
        const auto follow = [&](int row, int& col) {
            std::string_view line = doc_->Line(row);
            if (col > editor::LineCells(line, oldTabWidth)) return;
            const editor::ColumnHit hit = editor::BoundaryAtColumn(line, col, oldTabWidth, false);
            col = editor::ColumnOfByte(line, hit.byte, tab);
        };
        follow(cursor_.row, cursor_.col);
        follow(cursor_.anchorRow, cursor_.anchorCol);
    }
    if (tab != oldTabWidth) RecomputeWidth();
    if (oldFreeCaret && !doc_->FreeCaret()) PlaceCaret(cursor_.row, cursor_.col, HasSelection(), cursor_.box);
    SettingsChanged();
}

// ---------------------------------------------------------------------------

// A text that replaced another is seen from its start: a view left scrolled
// far to the right would show nothing, and with the free caret typing there
// would pad the line with blanks the user never typed.
void TEditor::StartAtFirstColumn()
{
    cursor_.col = 0;
    cursor_.anchorRow = cursor_.row;
    cursor_.anchorCol = 0;
    cursor_.box = false;
    goalCol_ = -1;
    if (leftCol_ != 0) {
        leftCol_ = 0;
        UpdateScrollBars();
        Invalidate();
    }
}

void TEditor::NotifyChange()
{
    if (doc_->InUpdate()) {
        changedInUpdate_ = true;
        return;
    }
    Invalidate();
    if (OnChange) OnChange(this);
}

}  // namespace tovali
