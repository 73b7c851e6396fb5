// The selection as byte offsets and text, the clipboard, and search.
#include "platform/editor/celllayout.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/teditor.h"
#include "platform/editor/textsearch.h"
#include "platform/text/codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace tovali {

namespace {

// A line break counts two bytes in offsets, as CR LF.
constexpr std::int64_t kBreakBytes = 2;

QString ToQString(std::string_view sjis)
{
    std::u16string text = codepage::SjisToUtf16(sjis);
    return QString::fromStdU16String(text);
}

}  // namespace

bool TEditor::HasSelection() const
{
    if (box_)
        return anchorCol_ != caretCol_;
    return anchorRow_ != caretRow_ || anchorCol_ != caretCol_;
}

bool TEditor::SelectionIsBox() const
{
    return box_ && HasSelection();
}

void TEditor::StreamRange(editor::TextPos& from, editor::TextPos& to) const
{
    bool anchorFirst = std::pair(anchorRow_, anchorCol_) < std::pair(caretRow_, caretCol_);
    from = anchorFirst ? PosOfCell(anchorRow_, anchorCol_) : PosOfCell(caretRow_, caretCol_);
    to = anchorFirst ? PosOfCell(caretRow_, caretCol_) : PosOfCell(anchorRow_, anchorCol_);
}

TEditor::BoxRange TEditor::Box() const
{
    return {std::min(anchorRow_, caretRow_), std::max(anchorRow_, caretRow_), std::min(anchorCol_, caretCol_),
            std::max(anchorCol_, caretCol_)};
}

std::size_t TEditor::FirstCharFrom(std::string_view line, int col) const
{
    editor::ColumnHit hit = editor::BoundaryAtColumn(line, col, caret_.TabSpaceCount(), false);
    if (hit.byte < line.size() && hit.col < col)
        return hit.byte + editor::CharBytes(line, hit.byte);
    return hit.byte;
}

// A character belongs to a block when its first cell lies within the block.
std::pair<std::size_t, std::size_t> TEditor::BoxBytes(int row, const BoxRange& box) const
{
    std::string_view line = buffer_->Line(row);
    return {FirstCharFrom(line, box.left), FirstCharFrom(line, box.right)};
}

std::int64_t TEditor::OffsetOf(editor::TextPos pos) const
{
    std::int64_t offset = 0;
    const editor::LineStore& store = buffer_->Store();
    int rows = std::min(pos.row, static_cast<int>(store.Count()));
    for (int row = 0; row < rows; ++row)
        offset += std::int64_t(store.Line(std::size_t(row)).size()) + kBreakBytes;
    return offset + pos.byte;
}

editor::TextPos TEditor::PosAtOffset(std::int64_t offset, bool roundUp) const
{
    offset = std::max<std::int64_t>(0, offset);
    const editor::LineStore& store = buffer_->Store();
    for (std::size_t row = 0; row < store.Count(); ++row) {
        std::string_view line = store.Line(row);
        auto length = std::int64_t(line.size());
        if (offset <= length) {
            std::size_t byte = editor::CharStartAtOrBefore(line, std::size_t(offset));
            if (roundUp && byte < std::size_t(offset))
                byte += editor::CharBytes(line, byte);
            return {static_cast<int>(row), static_cast<int>(byte)};
        }
        offset -= length + kBreakBytes;
        if (offset < 0)  // inside the line break
            return {static_cast<int>(row), static_cast<int>(length)};
    }
    return buffer_->EndPos();
}

std::string TEditor::TextOf(const editor::TextLines& lines) const
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append("\r\n");
        text.append(lines[i]);
    }
    return text;
}

std::int64_t TEditor::CaretOffset() const
{
    return OffsetOf(PosOfCell(caretRow_, caretCol_));
}

std::int64_t TEditor::SelStart() const
{
    if (!HasSelection())
        return CaretOffset();
    if (box_) {
        BoxRange box = Box();
        return OffsetOf({box.top, static_cast<int>(BoxBytes(box.top, box).first)});
    }
    editor::TextPos from, to;
    StreamRange(from, to);
    return OffsetOf(from);
}

std::int64_t TEditor::SelLength() const
{
    if (!HasSelection())
        return 0;
    if (box_)
        return std::int64_t(SelText().size());
    editor::TextPos from, to;
    StreamRange(from, to);
    return OffsetOf(to) - OffsetOf(from);
}

std::string TEditor::SelText() const
{
    if (!HasSelection())
        return {};
    if (box_) {
        BoxRange box = Box();
        editor::TextLines rows;
        for (int row = box.top; row <= box.bottom && row < lines_.Count(); ++row) {
            auto [from, to] = BoxBytes(row, box);
            rows.emplace_back(buffer_->Line(row).substr(from, to - from));
        }
        return TextOf(rows);
    }
    editor::TextPos from, to;
    StreamRange(from, to);
    return TextOf(buffer_->Extract(from, to));
}

void TEditor::SetSelStart(std::int64_t offset)
{
    editor::TextPos pos = PosAtOffset(offset, false);
    PlaceCaret(pos.row, CellOfPos(pos), false);
}

void TEditor::SetSelLength(std::int64_t length)
{
    // Counted from the selection's start, which is the caret when nothing is selected.
    editor::TextPos start = PosAtOffset(SelStart(), false);
    editor::TextPos end = PosAtOffset(OffsetOf(start) + std::max<std::int64_t>(0, length), true);
    Select(start.row, CellOfPos(start), end.row, CellOfPos(end));
}

void TEditor::Select(int anchorRow, int anchorCol, int row, int col)
{
    anchorRow_ = std::clamp(anchorRow, 0, LastRow());
    anchorCol_ = NormalizeCol(anchorRow_, anchorCol);
    box_ = false;
    Invalidate();
    PlaceCaret(row, col, true);
}

void TEditor::SelectAll()
{
    editor::TextPos end = buffer_->EndPos();
    Select(0, 0, end.row, CellOfPos(end));
}

void TEditor::SelectWordFromCaret()
{
    editor::TextPos pos = PosOfCell(caretRow_, caretCol_);
    std::string_view line = buffer_->Line(pos.row);
    TEditorRowParser parser(*this);
    parser.Start(line, RowParseState(pos.row));
    TEditorToken found;
    for (TEditorToken token = parser.Next(); token.Kind != TokenKind::End; token = parser.Next()) {
        found = token;
        if (pos.byte < token.Offset + static_cast<int>(token.Text.size()))
            break;
    }
    if (found.Kind == TokenKind::End)
        return;
    int from = CellOfPos({pos.row, found.Offset});
    int to = CellOfPos({pos.row, found.Offset + static_cast<int>(found.Text.size())});
    Select(pos.row, from, pos.row, to);
}

void TEditor::ClearSelection()
{
    if (!HasSelection())
        return;
    anchorRow_ = caretRow_;
    anchorCol_ = caretCol_;
    box_ = false;
    Invalidate();
}

// ---------------------------------------------------------------------------
// Clipboard

void TEditor::CopyToClipboard() const
{
    PutOnClipboard(SelText());
}

void TEditor::PutOnClipboard(const std::string& bytes) const
{
    if (bytes.empty())
        return;
    auto* mime = new QMimeData;
    mime->setText(ToQString(bytes));
    QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    mime->setData(QString::fromLatin1(kEditorBytesMime), raw);
    if (box_)
        mime->setData(QString::fromLatin1(kEditorBoxMime), raw);
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TEditor::CutToClipboard()
{
    std::string bytes = SelText();
    if (bytes.empty())
        return;
    PutOnClipboard(bytes);
    DeleteSelection();
}

void TEditor::PasteFromClipboard()
{
    if (readOnly_)
        return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime == nullptr)
        return;
    std::string bytes;
    QString bytesType = QString::fromLatin1(kEditorBytesMime);
    if (mime->hasFormat(bytesType)) {
        // Copied from a pane: its own bytes, also those without a Unicode form.
        QByteArray raw = mime->data(bytesType);
        bytes.assign(raw.constData(), std::size_t(raw.size()));
    } else if (mime->hasText()) {
        bytes = codepage::Utf16ToSjis(mime->text().toStdU16String());
    } else {
        return;
    }
    if (bytes.empty())
        return;
    if (mime->hasFormat(QString::fromLatin1(kEditorBoxMime)))
        PasteBox(editor::SplitLines(bytes));
    else
        InsertText(editor::SplitLines(bytes), editor::EditKind::Other);
}

// ---------------------------------------------------------------------------
// Search

bool TEditor::Search(std::string_view text, unsigned options)
{
    editor::TextLines needle = editor::SplitLines(text);
    editor::TextPos caret = PosOfCell(caretRow_, caretCol_);
    editor::TextPos from = caret, to = caret;
    if (HasSelection() && !box_)
        StreamRange(from, to);
    std::optional<editor::SearchHit> hit = (options & sfrDown) ? editor::FindForward(*buffer_, to, needle)
                                                               : editor::FindBackward(*buffer_, from, needle);
    if (!hit)
        return false;
    Select(hit->from.row, CellOfPos(hit->from), hit->to.row, CellOfPos(hit->to));
    return true;
}

}  // namespace tovali
