// The pane's line list as the program sees it, and its file reader and writer.
#include "platform/editor/glyphpainter.h"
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

std::size_t TEditorLines::LineCount() const { return std::size_t(owner_.doc_->Count()); }

std::string_view TEditorLines::Line(std::size_t index) const { return owner_.doc_->Buffer().Store().Line(index); }

std::string TEditorLines::Strings(int index) const
{
    CheckIndex(index, Count());
    return std::string(Line(std::size_t(index)));
}

void TEditorLines::Put(int index, std::string_view line)
{
    owner_.doc_->SetLine(index, line);
    owner_.NoteWidth(line);
    owner_.LinesChanged(true);
}

void TEditorLines::Add(std::string_view line)
{
    owner_.doc_->AppendLine(line);
    owner_.NoteWidth(line);
    owner_.LinesChanged(true);
}

void TEditorLines::Insert(int index, std::string_view line)
{
    owner_.doc_->InsertLine(index, line);
    owner_.NoteWidth(line);
    owner_.LinesChanged(true);
}

void TEditorLines::Delete(int index)
{
    owner_.doc_->DeleteLine(index);
    owner_.LinesChanged(true);
}

void TEditorLines::Clear()
{
    const bool held = Count() > 0;
    owner_.doc_->Clear();
    if (!held) {
        owner_.StartAtFirstColumn();
        return;
    }
    owner_.RecomputeWidth();
    owner_.LinesChanged(true, true);
}

void TEditorLines::Assign(const LineSource& lines)
{
    if (&lines == this) return;
    owner_.doc_->ReplaceAll(lines);
    owner_.RecomputeWidth();
    owner_.LinesChanged(true, true);
}

void TEditorLines::Assign(const std::vector<std::string>& lines)
{
    owner_.doc_->ReplaceAll(lines);
    owner_.RecomputeWidth();
    owner_.LinesChanged(true, true);
}

void TEditorLines::TakeOver(StringList&& lines)
{
    owner_.doc_->ReplaceAll(std::move(lines));
    owner_.RecomputeWidth();
    owner_.LinesChanged(true, true);
}

void TEditorLines::CopyTo(StringList& target) const
{
    editor::RefillLines(target, LineCount(), [&](std::size_t i) { return Line(i); });
}

void TEditorLines::BeginUpdate()
{
    if (owner_.updateDepth_++ == 0) {
        owner_.updateStartRow_ = owner_.cursor_.row;
        owner_.updateStartCol_ = owner_.cursor_.col;
        owner_.updateStartTop_ = owner_.topRow_;
    }
}

void TEditorLines::EndUpdate()
{
    if (owner_.updateDepth_ == 0 || --owner_.updateDepth_ > 0) return;
    owner_.UpdateScrollBars();
    owner_.Invalidate();
    if (!owner_.changedInUpdate_) return;
    owner_.changedInUpdate_ = false;
    if (owner_.OnChange) owner_.OnChange(&owner_);
    owner_.RaiseCaretMoved(owner_.updateStartRow_, owner_.updateStartCol_);
    if (owner_.topRow_ != owner_.updateStartTop_ && owner_.OnTopRowChange) owner_.OnTopRowChange(&owner_);
}

std::string TEditorLines::Text() const
{
    std::string text = JoinedText(*this);
    if (owner_.doc_->LastLineWithoutBreak() && !text.empty()) text.resize(text.size() - 2);
    return text;
}

void TEditorLines::SetText(std::string_view text)
{
    detail::ByteBlock block;
    block.Resize(text.size());
    if (!text.empty()) std::memcpy(block.data(), text.data(), text.size());
    owner_.doc_->ReplaceAllText(std::move(block));
    owner_.RecomputeWidth();
    owner_.LinesChanged(true, true);
}

// Only a regular file is read: a pipe would wait for a writer, and a device
// may never end. A file that its writer holds locked is refused, as every
// other reader of texts does.
void TEditorLines::LoadFromFile(const std::string& path)
{
    WholeFileOptions options;
    options.endsAt = kEndOfFile;
    TakeText(ReadWholeFile(path, options));
}

void TEditorLines::TakeText(detail::ByteBlock bytes)
{
    owner_.doc_->ReplaceAllText(std::move(bytes));
    owner_.RecomputeWidth();
    owner_.doc_->SetModified(false);
    owner_.LinesChanged(false, true);
}

// Through the safe replacement, as every writer of a user's file: a write
// that fails half way leaves the old file whole.
void TEditorLines::SaveToFile(const std::string& path) const
{
    const FileReplaceResult result = ReplaceFileContents(path, Text(), UserFileReplace());
    if (!result.ok()) throw FileError(path + ": " + result.reason);
}

bool TEditorLines::LastLineWithoutBreak() const { return owner_.doc_->LastLineWithoutBreak(); }

void TEditorLines::SetLastLineWithoutBreak(bool on)
{
    owner_.doc_->SetLastLineWithoutBreak(on);
    owner_.Invalidate();
}

// ---------------------------------------------------------------------------

void TEditor::LinesChanged(bool markModified, bool wholeText)
{
    if (markModified) doc_->SetModified(true);
    int oldRow = cursor_.row;
    int oldCol = cursor_.col;
    int oldTop = topRow_;
    if (wholeText) StartAtFirstColumn();
    cursor_ = doc_->Clamped(cursor_);
    topRow_ = std::clamp(topRow_, 0, lines_.Count());
    if (updateDepth_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    UpdateScrollBars();
    NotifyChange();
    RaiseCaretMoved(oldRow, oldCol);
    if (topRow_ != oldTop && OnTopRowChange) OnTopRowChange(this);
}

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
    if (updateDepth_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    Invalidate();
    if (OnChange) OnChange(this);
}

}  // namespace tovali
