// The selection as byte offsets and text, the clipboard, and search.
#include "platform/editor/celllayout.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textdocument.h"
#include "platform/editor/textsearch.h"
#include "platform/ui/sjisqstring.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <tuple>

namespace tovali {

// Delegates to the document, which compares only the columns for a box caret, so a box spanning
// rows but zero columns wide counts as no selection.
bool TEditor::HasSelection() const { return doc_->HasSelection(cursor_); }

bool TEditor::SelectionIsBox() const { return cursor_.box && HasSelection(); }

// A free caret past the end of its line maps to a byte in the line, so the offset does not count
// the blank cells beyond the line's end.
std::int64_t TEditor::CaretOffset() const { return doc_->OffsetOf(doc_->PosOfCell(cursor_.row, cursor_.col)); }

std::int64_t TEditor::SelStart() const { return doc_->SelStart(cursor_); }

std::int64_t TEditor::SelLength() const { return doc_->SelLength(cursor_); }

std::string TEditor::SelText() const { return doc_->SelText(cursor_); }

void TEditor::SetSelStart(std::int64_t offset)
{
    // The offset is rounded down to a character start, so an offset between the two bytes of a
    // double-byte character lands on its lead byte.
    editor::TextPos pos = doc_->PosAtOffset(offset, false);
    PlaceCaret(pos.row, doc_->CellOfPos(pos), false);
}

void TEditor::SetSelLength(std::int64_t length)
{
    // Counted from the selection's start, which is the caret when nothing is selected.
    editor::TextPos start = doc_->PosAtOffset(SelStart(), false);
    // The end is rounded up, so a length that cuts a double-byte character takes in all of it:
    // start 10, length 3, characters of two bytes at 10 and 12, gives end offset 14. A negative
    // length counts as zero.
    editor::TextPos end = doc_->PosAtOffset(doc_->OffsetOf(start) + std::max<std::int64_t>(0, length), true);
    Select(start.row, doc_->CellOfPos(start), end.row, doc_->CellOfPos(end));
}

void TEditor::Select(int anchorRow, int anchorCol, int row, int col)
{
    // The anchor is clamped and normalized here because PlaceCaret only handles the caret end; a
    // Select is always a stream selection, never a block.
    cursor_.anchorRow = std::clamp(anchorRow, 0, doc_->LastRow());
    cursor_.anchorCol = doc_->NormalizeCol(cursor_.anchorRow, anchorCol);
    cursor_.box = false;
    Invalidate();
    PlaceCaret(row, col, true);
}

void TEditor::SelectAll()
{
    editor::TextPos end = doc_->Buffer().EndPos();
    Select(0, 0, end.row, doc_->CellOfPos(end));
}

void TEditor::SelectWordFromCaret()
{
    // Takes the first token whose end lies beyond the caret's byte. In "ab cd" with the caret at
    // byte 2, "ab" ends at 2 and is passed over, so the blank is selected. At the end of the line
    // no token qualifies, so the last token is kept. An empty line has no tokens and selects
    // nothing.
    editor::TextPos pos = doc_->PosOfCell(cursor_.row, cursor_.col);
    std::string_view line = doc_->Line(pos.row);
    TEditorRowParser parser(*this);
    parser.Start(line, RowParseState(pos.row));
    TEditorToken found;
    for (TEditorToken token = parser.Next(); token.Kind != TokenKind::End; token = parser.Next()) {
        found = token;
        if (pos.byte < token.Offset + static_cast<int>(token.Text.size())) break;
    }
    if (found.Kind == TokenKind::End) return;
    int from = doc_->CellOfPos({pos.row, found.Offset});
    int to = doc_->CellOfPos({pos.row, found.Offset + static_cast<int>(found.Text.size())});
    Select(pos.row, from, pos.row, to);
}

void TEditor::ClearSelection()
{
    // With no selection there is nothing to repaint. Otherwise the anchor collapses onto the
    // caret, which does not move.
    if (!HasSelection()) return;
    cursor_.anchorRow = cursor_.row;
    cursor_.anchorCol = cursor_.col;
    cursor_.box = false;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Clipboard

void TEditor::CopyToClipboard() const { PutOnClipboard(SelText()); }

// The text form is converted from Shift_JIS for other programs. The raw bytes go under the pane's
// own type so a paste into a pane gets them back unchanged. The box type marks a block copy. The
// clipboard takes ownership of the QMimeData.
void TEditor::PutOnClipboard(const std::string& bytes) const
{
    if (bytes.empty()) return;
    auto* mime = new QMimeData;
    mime->setText(SjisToQString(bytes));
    QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    mime->setData(QString::fromLatin1(kEditorBytesMime), raw);
    if (cursor_.box) mime->setData(QString::fromLatin1(kEditorBoxMime), raw);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TEditor::CutToClipboard()
{
    std::string bytes = SelText();
    if (bytes.empty()) return;
    PutOnClipboard(bytes);
    // In a read-only document the text is still copied, but the delete returns a Nothing result.
    ApplyEdit(doc_->DeleteSelection(cursor_));
}

void TEditor::PasteFromClipboard()
{
    // Read-only is checked before the clipboard is read, so nothing is converted for nothing.
    if (doc_->ReadOnly()) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime == nullptr) return;
    std::string bytes;
    QString bytesType = QString::fromLatin1(kEditorBytesMime);
    if (mime->hasFormat(bytesType)) {
        // Copied from a pane: its own bytes, also those without a Unicode form.
        QByteArray raw = mime->data(bytesType);
        bytes.assign(raw.constData(), std::size_t(raw.size()));
    } else if (mime->hasText()) {
        bytes = QStringToSjis(mime->text());
    } else {
        return;
    }
    if (bytes.empty()) return;
    // A block copied from a pane is pasted as a block at the caret's column. Anything else is
    // inserted as stream text.
    if (mime->hasFormat(QString::fromLatin1(kEditorBoxMime)))
        ApplyEdit(doc_->PasteBox(cursor_, editor::SplitLines(bytes)));
    else
        InsertText(editor::SplitLines(bytes), editor::EditKind::Other);
}

// ---------------------------------------------------------------------------
// Search

bool TEditor::Search(std::string_view text, unsigned options)
{
    editor::TextLines needle = editor::SplitLines(text);
    editor::TextPos caret = doc_->PosOfCell(cursor_.row, cursor_.col);
    editor::TextPos from = caret, to = caret;
    // A block selection is ignored: the search starts from the caret. A forward search starts from
    // the selection's end and a backward one from its start, so repeating a search moves past the
    // current hit.
    if (HasSelection() && !cursor_.box) std::tie(from, to) = doc_->StreamRange(cursor_);
    std::optional<editor::SearchHit> hit = (options & sfrDown) ? editor::FindForward(doc_->Buffer(), to, needle)
                                                               : editor::FindBackward(doc_->Buffer(), from, needle);
    if (!hit) return false;
    Select(hit->from.row, doc_->CellOfPos(hit->from), hit->to.row, doc_->CellOfPos(hit->to));
    return true;
}

}  // namespace tovali
