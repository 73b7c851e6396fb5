/*
 * Holds the pane's lines in an EditorBuffer and converts between cell columns, byte positions and
 * whole-text offsets. The document keeps no caret: each query or edit takes the pane's CaretState
 * and returns a new one, in an EditResult or from Undo and Redo. Program changes replace lines,
 * set modified_ and notify the observer. User edits run BeginUserEdit, then buffer Replace calls,
 * then EndUserEdit, which normalizes the caret and closes the undo step; the observer is notified
 * only when the buffer reports a change. lastTypedBlank_ is shared by TypeBytes, Commit and
 * Stepped and decides where one typing undo step ends.
 */
#include "platform/editor/textdocument.h"

#include "platform/editor/celllayout.h"
#include "platform/editor/textsearch.h"

#include <algorithm>

namespace tovali::editor {

namespace {

// A line break counts two bytes in offsets, as CR LF.
constexpr std::int64_t kBreakBytes = 2;

// Tabs count as blanks too for the word rule that ends a typing undo step.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Returns 0 for an empty text, so std::clamp(row, 0, LastRow()) always gets a valid range.
int TextDocument::LastRow() const { return std::max(0, Count() - 1); }

// ---------------------------------------------------------------------------
// Program changes and the observer

namespace {

// The row fields keep their defaults (0, -1), an empty range, because wholeText stands for every
// row.
TextChange WholeText()
{
    TextChange change;
    change.wholeText = true;
    return change;
}

TextChange Rows(int first, int last)
{
    TextChange change;
    change.firstRow = first;
    change.lastRow = last;
    return change;
}

}  // namespace

void TextDocument::BeginUpdate()
{
    // The depth always rises, but the observer hears only the step from 0 to 1.
    if (updateDepth_++ == 0 && observer_) observer_->UpdateBegun();
}

void TextDocument::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate is ignored, so the depth never goes negative. The
    // observer hears only the return to 0.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    if (observer_) observer_->UpdateEnded();
}

void TextDocument::Notify(const TextChange& change)
{
    if (observer_) observer_->TextChanged(change);
}

void TextDocument::ProgramChanged(const TextChange& change)
{
    // Set before notifying, so the observer already reads Modified() as true.
    modified_ = true;
    Notify(change);
}

void TextDocument::ReplaceAll(const LineSource& lines)
{
    buffer_.ReplaceAll(lines);
    // A list of lines carries no information about the final break, so the flag is reset to having
    // one.
    lastLineWithoutBreak_ = false;
    ProgramChanged(WholeText());
}

void TextDocument::ReplaceAll(const std::vector<std::string>& lines)
{
    buffer_.ReplaceAll(lines);
    lastLineWithoutBreak_ = false;
    ProgramChanged(WholeText());
}

void TextDocument::ReplaceAll(StringList&& lines)
{
    buffer_.ReplaceAll(std::move(lines));
    lastLineWithoutBreak_ = false;
    ProgramChanged(WholeText());
}

void TextDocument::ReorderLines(const std::vector<std::uint32_t>& order)
{
    buffer_.ReorderLines(order);
    // lastLineWithoutBreak_ is left alone: the end of the text keeps its line break or its lack of
    // one.
    ProgramChanged(WholeText());
}

void TextDocument::ReplaceAllText(detail::ByteBlock text)
{
    lastLineWithoutBreak_ = buffer_.ReplaceAllText(std::move(text));
    ProgramChanged(WholeText());
}

void TextDocument::LoadText(detail::ByteBlock text)
{
    lastLineWithoutBreak_ = buffer_.ReplaceAllText(std::move(text));
    modified_ = false;
    Notify(WholeText());
}

void TextDocument::SetLine(int row, std::string_view line)
{
    buffer_.SetLine(row, line);
    ProgramChanged(Rows(row, row));
}

void TextDocument::InsertLine(int row, std::string_view line)
{
    buffer_.InsertLine(row, line);
    // Only the new row is listed. The rows below it shift, but their text is unchanged.
    ProgramChanged(Rows(row, row));
}

void TextDocument::DeleteLine(int row)
{
    buffer_.DeleteLine(row);
    // An empty range (0, -1): rows move up, but none holds new text.
    ProgramChanged(Rows(0, -1));
}

void TextDocument::AppendLine(std::string_view line)
{
    buffer_.AppendLine(line);
    ProgramChanged(Rows(Count() - 1, Count() - 1));
}

void TextDocument::Clear()
{
    // Taken before the buffer is emptied, to tell a real change from emptying an already empty
    // text.
    const bool held = Count() > 0;
    buffer_.Clear();
    lastLineWithoutBreak_ = false;
    if (held) {
        ProgramChanged(WholeText());
        return;
    }
    // Emptying an empty text leaves modified_ as it was, but still notifies the observer so the
    // view starts over.
    TextChange nothing = WholeText();
    nothing.changed = false;
    Notify(nothing);
}

void TextDocument::SetLastLineWithoutBreak(bool on)
{
    lastLineWithoutBreak_ = on;
    if (observer_) observer_->LineEndChanged();
}

// ---------------------------------------------------------------------------
// Cells

void TextDocument::SetCellRules(int tabWidth, bool freeCaret)
{
    // The previous rules go to the observer so it can map its columns from the old layout to the
    // new.
    const int oldTabWidth = tabWidth_;
    const bool oldFreeCaret = freeCaret_;
    tabWidth_ = tabWidth;
    freeCaret_ = freeCaret;
    if (observer_) observer_->CellRulesChanged(oldTabWidth, oldFreeCaret);
}

int TextDocument::NormalizeCol(int row, int col) const
{
    col = std::max(0, col);
    std::string_view line = Line(row);
    ColumnHit hit = BoundaryAtColumn(line, col, tabWidth_, false);
    // A column inside the line returns the boundary column that BoundaryAtColumn gives. At or past
    // the end, a 5-cell line and col 20 give 20 with a free caret and 5 without; col 20000 stops
    // at 10005.
    if (hit.byte < line.size()) return hit.col;
    int end = LineCells(line, tabWidth_);
    return freeCaret_ ? std::min(col, end + kFreeCaretReach) : end;
}

TextPos TextDocument::PosOfCell(int row, int col) const
{
    ColumnHit hit = BoundaryAtColumn(Line(row), col, tabWidth_, false);
    return {row, static_cast<int>(hit.byte)};
}

int TextDocument::CellOfPos(TextPos pos) const
{
    // A negative byte is treated as 0.
    return ColumnOfByte(Line(pos.row), std::size_t(std::max(0, pos.byte)), tabWidth_);
}

std::size_t TextDocument::FirstCharFrom(std::string_view line, int col) const
{
    ColumnHit hit = BoundaryAtColumn(line, col, tabWidth_, false);
    // A column inside a character or a tab steps to the next character. With a double-byte
    // character on cells 4-5 and col 5, the boundary at cell 4 lies before 5, so the byte after
    // that character is returned.
    if (hit.byte < line.size() && hit.col < col) return hit.byte + CharBytes(line, hit.byte);
    return hit.byte;
}

// ---------------------------------------------------------------------------
// Caret and selection

bool TextDocument::HasSelection(const CaretState& caret) const
{
    // A block needs differing columns. For a stream, a different row or column is enough.
    if (caret.box) return caret.anchorCol != caret.col;
    return caret.anchorRow != caret.row || caret.anchorCol != caret.col;
}

std::pair<TextPos, TextPos> TextDocument::StreamRange(const CaretState& caret) const
{
    TextPos anchor = PosOfCell(caret.anchorRow, caret.anchorCol);
    TextPos at = PosOfCell(caret.row, caret.col);
    // Order is decided by cell coordinates, row first. An equal pair returns the caret first,
    // which gives the same range.
    bool anchorFirst = std::pair(caret.anchorRow, caret.anchorCol) < std::pair(caret.row, caret.col);
    return anchorFirst ? std::pair(anchor, at) : std::pair(at, anchor);
}

BoxRange TextDocument::Box(const CaretState& caret) const
{
    // The right edge is exclusive: a block from col 3 to col 7 covers cells 3 to 6.
    return {std::min(caret.anchorRow, caret.row), std::max(caret.anchorRow, caret.row),
            std::min(caret.anchorCol, caret.col), std::max(caret.anchorCol, caret.col)};
}

std::pair<std::size_t, std::size_t> TextDocument::BoxBytes(int row, const BoxRange& box) const
{
    std::string_view line = Line(row);
    // Both edges go through FirstCharFrom. With left 4 and right 8, a double-byte character on
    // cells 3-4 is left out and one on cells 7-8 is taken in.
    return {FirstCharFrom(line, box.left), FirstCharFrom(line, box.right)};
}

CaretState TextDocument::Placed(const CaretState& caret, int row, int col, bool extend, bool box) const
{
    CaretState placed = caret;
    placed.row = std::clamp(row, 0, LastRow());
    // A block column is only floored at 0, so it may fall inside a character or past the end of
    // the line even without the free caret.
    placed.col = box ? std::max(0, col) : NormalizeCol(placed.row, col);
    if (!extend) {
        placed.anchorRow = placed.row;
        placed.anchorCol = placed.col;
        placed.box = false;
    } else {
        placed.box = box;
    }
    return placed;
}

CaretState TextDocument::Clamped(const CaretState& caret) const
{
    CaretState clamped = caret;
    clamped.row = std::clamp(caret.row, 0, LastRow());
    clamped.col = NormalizeCol(clamped.row, caret.col);
    clamped.anchorRow = std::clamp(caret.anchorRow, 0, LastRow());
    // As in Placed, a block anchor is not normalized, only floored.
    clamped.anchorCol = caret.box ? std::max(0, caret.anchorCol) : NormalizeCol(clamped.anchorRow, caret.anchorCol);
    return clamped;
}

std::int64_t TextDocument::OffsetOf(TextPos pos) const
{
    std::int64_t offset = 0;
    const LineStore& store = buffer_.Store();
    int rows = std::min(pos.row, static_cast<int>(store.Count()));
    // Lines "abc" and "de": {1, 1} gives 3 + 2 + 1 = 6. Rows beyond the text are not counted, and
    // pos.byte is added unchecked.
    for (int row = 0; row < rows; ++row) offset += std::int64_t(store.Line(std::size_t(row)).size()) + kBreakBytes;
    return offset + pos.byte;
}

TextPos TextDocument::PosAtOffset(std::int64_t offset, bool roundUp) const
{
    offset = std::max<std::int64_t>(0, offset);
    const LineStore& store = buffer_.Store();
    for (std::size_t row = 0; row < store.Count(); ++row) {
        std::string_view line = store.Line(row);
        auto length = std::int64_t(line.size());
        if (offset <= length) {
            // Rounds down to a character start. With roundUp, an offset in the middle of a
            // character moves to the start of the next one.
            std::size_t byte = CharStartAtOrBefore(line, std::size_t(offset));
            if (roundUp && byte < std::size_t(offset)) byte += CharBytes(line, byte);
            return {static_cast<int>(row), static_cast<int>(byte)};
        }
        offset -= length + kBreakBytes;
        // Lines "abc" and "de": offset 4 gives 4 - 5 = -1, between CR and LF, so {0, 3}. Offset 5
        // goes on to {1, 0}.
        if (offset < 0)  // inside the line break
            return {static_cast<int>(row), static_cast<int>(length)};
    }
    // An offset beyond the whole text gives the end position.
    return buffer_.EndPos();
}

std::string TextDocument::JoinedRows(const TextLines& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // CR LF goes between rows, none after the last: an empty list gives "" and one row gives
        // its own text.
        if (i > 0) text.append("\r\n");
        text.append(lines[i]);
    }
    return text;
}

std::string TextDocument::SelText(const CaretState& caret) const
{
    if (!HasSelection(caret)) return {};
    if (caret.box) {
        BoxRange box = Box(caret);
        TextLines rows;
        // Each row of the block yields an entry, empty when the block lies past the row's end, so
        // the row count is kept.
        for (int row = box.top; row <= box.bottom && row < Count(); ++row) {
            auto [from, to] = BoxBytes(row, box);
            rows.emplace_back(Line(row).substr(from, to - from));
        }
        return JoinedRows(rows);
    }
    auto [from, to] = StreamRange(caret);
    return JoinedRows(buffer_.Extract(from, to));
}

std::int64_t TextDocument::SelStart(const CaretState& caret) const
{
    if (!HasSelection(caret)) return OffsetOf(PosOfCell(caret.row, caret.col));
    if (caret.box) {
        BoxRange box = Box(caret);
        // A block starts at its top row's left-edge character.
        return OffsetOf({box.top, static_cast<int>(BoxBytes(box.top, box).first)});
    }
    return OffsetOf(StreamRange(caret).first);
}

std::int64_t TextDocument::SelLength(const CaretState& caret) const
{
    if (!HasSelection(caret)) return 0;
    // The length of the joined text, CR LF between rows included, not a span of offsets.
    if (caret.box) return std::int64_t(SelText(caret).size());
    auto [from, to] = StreamRange(caret);
    // Both offsets count a break as 2, so this equals the size of SelText's CR LF-joined text.
    return OffsetOf(to) - OffsetOf(from);
}

// ---------------------------------------------------------------------------
// Edits

bool TextDocument::BeginUserEdit(EditKind kind, const CaretState& caret)
{
    // Read-only opens no undo step. The callers then return an empty EditResult of kind Nothing.
    if (readOnly_) return false;
    buffer_.BeginEdit(kind, caret);
    return true;
}

// The caret ends where the edit put it, nothing selected.
EditResult TextDocument::EndUserEdit(TextPos caret, int firstRow, int lastRow)
{
    EditResult result;
    result.kind = EditResult::Kind::Edited;
    result.caret.row = std::clamp(caret.row, 0, LastRow());
    // The caret is clamped and normalized to the text as it now stands, and the anchor collapses
    // onto it.
    result.caret.col = NormalizeCol(result.caret.row, CellOfPos(caret));
    result.caret.anchorRow = result.caret.row;
    result.caret.anchorCol = result.caret.col;
    result.caret.box = false;
    // When the buffer reports no change, modified_ stays as it was and the observer is not told.
    // Otherwise the row range is widened to include the caret's row.
    result.changed = buffer_.EndEdit(result.caret);
    if (result.changed) {
        modified_ = true;
        result.firstRow = std::min(firstRow, result.caret.row);
        result.lastRow = std::max(lastRow, result.caret.row);
        TextChange change = Rows(result.firstRow, result.lastRow);
        change.caret = result.caret;
        Notify(change);
    }
    return result;
}

TextPos TextDocument::DeleteSelectionInEdit(const CaretState& caret)
{
    if (!HasSelection(caret)) return PosOfCell(caret.row, caret.col);
    if (caret.box) {
        BoxRange box = Box(caret);
        for (int row = box.top; row <= box.bottom && row < Count(); ++row) {
            auto [from, to] = BoxBytes(row, box);
            // Each row is replaced on its own line, so other rows' bytes are unaffected. Rows
            // where the block holds no characters are skipped.
            if (to > from) buffer_.Replace({row, int(from)}, {row, int(to)}, {""});
        }
        // Recomputed after the deletion: the caret stands at the top row's left edge.
        return {box.top, static_cast<int>(BoxBytes(box.top, box).first)};
    }
    auto [from, to] = StreamRange(caret);
    // A single empty line as the replacement removes the range.
    buffer_.Replace(from, to, {""});
    return from;
}

EditResult TextDocument::DeleteSelection(const CaretState& caret)
{
    if (!BeginUserEdit(EditKind::Other, caret)) return {};
    TextPos at = DeleteSelectionInEdit(caret);
    return EndUserEdit(at, at.row, at.row);
}

EditResult TextDocument::InsertText(const CaretState& caret, const TextLines& text, EditKind kind, bool pad)
{
    if (!BeginUserEdit(kind, caret)) return {};
    // An empty list becomes one empty line, so Replace always receives at least one line.
    TextLines inserted = text.empty() ? TextLines{""} : text;
    TextPos at;
    if (HasSelection(caret)) {
        at = DeleteSelectionInEdit(caret);
    } else {
        at = PosOfCell(caret.row, caret.col);
        std::string_view line = Line(at.row);
        int cells = LineCells(line, tabWidth_);
        // The free caret past the end of the line: blanks fill the gap.
        if (pad && caret.col > cells && at.byte == static_cast<int>(line.size()))
            inserted.front().insert(0, std::size_t(caret.col - cells), ' ');
    }
    // Replace returns the position after the inserted text, which becomes the caret.
    TextPos end = buffer_.Replace(at, at, inserted);
    return EndUserEdit(end, at.row, end.row);
}

EditResult TextDocument::TypeBytes(const CaretState& caret, const std::string& bytes)
{
    if (bytes.empty()) return {};
    // Typing a word is one undo step: a step ends where a new word begins.
    if (HasSelection(caret) || (lastTypedBlank_ && !IsBlank(bytes.front()))) buffer_.BreakMerge();
    // Set before InsertText, so it is updated even when the document is read-only.
    lastTypedBlank_ = IsBlank(bytes.back());
    return InsertText(caret, {bytes}, EditKind::Typing);
}

EditResult TextDocument::Commit(const CaretState& caret, const std::string& bytes)
{
    lastTypedBlank_ = false;
    // Input-method text clears the blank rule, so the next typed character does not break the step
    // because of an earlier blank.
    return InsertText(caret, SplitLines(bytes), EditKind::Other);
}

EditResult TextDocument::NewLine(const CaretState& caret)
{
    // Two empty lines make one line break at the caret, with no padding past the line's end.
    return InsertText(caret, {"", ""}, EditKind::Other, false);
}

EditResult TextDocument::Backspace(const CaretState& caret)
{
    if (HasSelection(caret)) return DeleteSelection(caret);
    std::string_view line = Line(caret.row);
    // Only a free caret can stand past the end. It moves one column left, and no undo step is
    // opened.
    if (caret.col > LineCells(line, tabWidth_)) {
        // Past the end there is nothing to delete: the caret steps back.
        EditResult moved;
        moved.kind = EditResult::Kind::Moved;
        moved.caret = Placed(caret, caret.row, caret.col - 1, false, false);
        return moved;
    }
    TextPos at = PosOfCell(caret.row, caret.col);
    TextPos from;
    // Removes the whole character before the caret, so both bytes of a double-byte character go in
    // one step. At a line start, the line break is removed instead; at the start of the text,
    // nothing happens.
    if (at.byte > 0)
        from = {at.row, static_cast<int>(CharStartAtOrBefore(line, std::size_t(at.byte - 1)))};
    else if (at.row > 0)
        from = {at.row - 1, static_cast<int>(Line(at.row - 1).size())};
    else
        return {};
    // Opened only after the no-op cases have returned, so they leave no empty undo step.
    if (!BeginUserEdit(EditKind::DeleteBack, caret)) return {};
    buffer_.Replace(from, at, {""});
    return EndUserEdit(from, from.row, from.row);
}

EditResult TextDocument::DeleteForward(const CaretState& caret)
{
    if (HasSelection(caret)) return DeleteSelection(caret);
    TextPos at = PosOfCell(caret.row, caret.col);
    std::string_view line = Line(at.row);
    if (at.byte < static_cast<int>(line.size())) {
        if (!BeginUserEdit(EditKind::DeleteForward, caret)) return {};
        int end = at.byte + static_cast<int>(CharBytes(line, std::size_t(at.byte)));
        buffer_.Replace(at, {at.row, end}, {""});
        return EndUserEdit(at, at.row, at.row);
    }
    // At the end of the last line there is nothing to join.
    if (at.row + 1 >= Count()) return {};
    // Joining the next line onto a caret past the end keeps the caret's column.
    int gap = caret.col - LineCells(line, tabWidth_);
    std::string padding(std::size_t(std::max(0, gap)), ' ');
    if (!BeginUserEdit(EditKind::DeleteForward, caret)) return {};
    buffer_.Replace(at, {at.row + 1, 0}, {padding});
    return EndUserEdit({at.row, at.byte + static_cast<int>(padding.size())}, at.row, at.row);
}

EditResult TextDocument::PasteBox(const CaretState& caret, const TextLines& rows)
{
    if (!BeginUserEdit(EditKind::Other, caret)) return {};
    int row0 = caret.row;
    int col0 = caret.col;
    // A selection is removed first, and the block then starts where that left the caret.
    if (HasSelection(caret)) {
        TextPos at = DeleteSelectionInEdit(caret);
        row0 = at.row;
        col0 = CellOfPos(at);
    }
    // Rows the block reaches below the end of the text are added first.
    int needed = row0 + static_cast<int>(rows.size());
    if (Count() == 0 && needed > 1) {
        buffer_.Replace({0, 0}, {0, 0}, TextLines(std::size_t(needed), ""));
    } else if (Count() > 0 && Count() < needed) {
        TextPos last = buffer_.EndPos();
        // Inserting n empty lines at the end adds n - 1 rows, since the first merges with the last
        // line. With 3 rows, row0 2 and a 3-row block, needed is 5, 3 lines are inserted, and the
        // text reaches 5 rows.
        buffer_.Replace(last, last, TextLines(std::size_t(needed - Count() + 1), ""));
    }
    TextPos end{row0, 0};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int row = row0 + static_cast<int>(i);
        std::string_view line = Line(row);
        int cells = LineCells(line, tabWidth_);
        std::string text = rows[i];
        TextPos at{row, static_cast<int>(FirstCharFrom(line, col0))};
        // A short row is padded up to col0: a 2-cell line with col0 5 gets 3 blanks before the
        // text. Empty block rows insert nothing and are not padded.
        if (cells < col0 && !text.empty()) text.insert(0, std::size_t(col0 - cells), ' ');
        // end follows the last insertion, so the caret ends after the last row's text.
        end = text.empty() ? at : buffer_.Replace(at, at, {text});
    }
    return EndUserEdit(end, row0, row0 + static_cast<int>(rows.size()) - 1);
}

// Read-only returns nullopt without touching the undo history.
std::optional<CaretState> TextDocument::Undo() { return readOnly_ ? std::nullopt : Stepped(buffer_.Undo()); }

std::optional<CaretState> TextDocument::Redo() { return readOnly_ ? std::nullopt : Stepped(buffer_.Redo()); }

std::optional<CaretState> TextDocument::Stepped(std::optional<CaretState> state)
{
    if (state) {
        modified_ = true;
        // The blank rule is reset, so typing after an undo does not break a step because of blanks
        // typed earlier.
        lastTypedBlank_ = false;
        TextChange change = Rows(state->row, state->row);
        // The observer gets a clamped copy, since the recorded caret may not fit the current text,
        // but the caller gets the state as the buffer recorded it.
        change.caret = Clamped(*state);
        Notify(change);
    }
    return state;
}

}  // namespace tovali::editor
