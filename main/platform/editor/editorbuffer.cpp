/*
 * Holds the pane's lines in a LineStore and records the user's edits for undo. A user edit calls
 * BeginEdit, which opens a Group or continues the last one of the same kind, then one or more
 * Replace, each applying a range replacement through Apply and storing a Record or merging it via
 * Coalesce, then EndEdit. EndEdit drops a group that recorded nothing and turns a lone empty line
 * left by a deletion back into no lines. Undo and Redo replay a group's records backwards or
 * forwards and move the group between the two stacks. Program changes bypass recording and empty
 * both stacks.
 */
#include "platform/editor/editorbuffer.h"

#include <algorithm>
#include <stdexcept>

namespace tovali::editor {

namespace {

// An empty list and a single empty line both mean "no text".
bool IsNoText(const TextLines& text) { return text.empty() || (text.size() == 1 && text[0].empty()); }

}  // namespace

std::string_view EditorBuffer::Line(int row) const
{
    // An out-of-range row reads as empty, so an empty text (Count() 0) reads row 0 as "".
    if (row < 0 || row >= Count()) return {};
    return store_.Line(std::size_t(row));
}

void EditorBuffer::BeginEdit(EditKind kind, const CaretState& before)
{
    changed_ = false;
    // A kind of Other always starts a new group. changed_ is reset here so that EndEdit reports
    // only this transaction.
    bool continues = mergeOpen_ && kind != EditKind::Other && !undo_.empty() && undo_.back().kind == kind;
    if (!continues) {
        Group group;
        group.kind = kind;
        group.before = before;
        undo_.push_back(std::move(group));
    }
}

TextPos EditorBuffer::Replace(TextPos from, TextPos to, const TextLines& text)
{
    // BeginEdit must have been called first, so that a group is at the back.
    Group& group = undo_.back();
    Record record;
    record.at = from;
    record.removed = Extract(from, to);
    // An empty insertion is stored as {""}, so Apply and EndOf always get at least one line.
    record.inserted = IsNoText(text) ? TextLines{""} : text;
    record.emptyBefore = Count() == 0;
    // A call that neither inserts nor removes anything records nothing and leaves the redo stack
    // alone.
    if (IsNoText(text) && (record.emptyBefore || IsNoText(record.removed))) return from;
    redo_.clear();
    changed_ = true;
    // An empty text has no line to edit, so an empty one is added first; emptyBefore lets undo
    // take it away again.
    if (record.emptyBefore) store_.Append("");
    TextPos end = Apply(from, to, record.inserted);
    group.removedText = group.removedText || !IsNoText(record.removed);
    // Either the new record extends the group's last one or it is appended.
    if (!Coalesce(group, from, to, record.inserted, record.removed)) group.records.push_back(std::move(record));
    return end;
}

bool EditorBuffer::EndEdit(const CaretState& after)
{
    Group& group = undo_.back();
    if (group.records.empty()) {
        undo_.pop_back();
        return false;
    }
    // Deleting all of a text leaves no line at all, as a text read from an
    // empty file has none.
    if (group.removedText && Count() == 1 && Line(0).empty()) {
        store_.Splice(0, 1, {});
        group.records.back().emptyAfter = true;
    }
    group.after = after;
    // After a Typing or Delete group the window stays open, so the next BeginEdit of the same kind
    // extends this group; BreakMerge, Undo, Redo or ClearUndo close it.
    mergeOpen_ = group.kind != EditKind::Other;
    return changed_;
}

std::optional<CaretState> EditorBuffer::Undo()
{
    if (undo_.empty()) return std::nullopt;
    Group group = std::move(undo_.back());
    undo_.pop_back();
    // Records are undone in reverse, because each record's positions were taken after the earlier
    // records of the group had been applied.
    for (auto it = group.records.rbegin(); it != group.records.rend(); ++it) UndoRecord(*it);
    CaretState before = group.before;
    redo_.push_back(std::move(group));
    mergeOpen_ = false;
    return before;
}

std::optional<CaretState> EditorBuffer::Redo()
{
    if (redo_.empty()) return std::nullopt;
    Group group = std::move(redo_.back());
    redo_.pop_back();
    for (const Record& record : group.records) RedoRecord(record);
    CaretState after = group.after;
    undo_.push_back(std::move(group));
    mergeOpen_ = false;
    return after;
}

void EditorBuffer::ClearUndo()
{
    // Swapping with empty vectors frees the stacks' storage, which clear() would keep.
    std::vector<Group>().swap(undo_);
    std::vector<Group>().swap(redo_);
    mergeOpen_ = false;
}

TextLines EditorBuffer::Extract(TextPos from, TextPos to) const
{
    // An empty text, or an empty or reversed range, gives {""}.
    if (Count() == 0 || to <= from) return {""};
    std::string_view first = Line(from.row);
    std::size_t fromByte = std::min<std::size_t>(std::size_t(from.byte), first.size());
    if (from.row == to.row) {
        std::size_t toByte = std::min<std::size_t>(std::size_t(to.byte), first.size());
        // Both bytes are clamped to the line, and the min keeps the length from underflowing. On
        // "abc", bytes 5 to 7 give "".
        return {std::string(first.substr(fromByte, toByte - std::min(toByte, fromByte)))};
    }
    TextLines text;
    text.emplace_back(first.substr(fromByte));
    for (int row = from.row + 1; row < to.row; ++row) text.emplace_back(Line(row));
    std::string_view last = Line(to.row);
    text.emplace_back(last.substr(0, std::min<std::size_t>(std::size_t(to.byte), last.size())));
    return text;
}

TextPos EditorBuffer::EndPos() const
{
    if (Count() == 0) return {};
    return {Count() - 1, static_cast<int>(Line(Count() - 1).size())};
}

TextPos EditorBuffer::EndOf(TextPos at, const TextLines& text)
{
    // At {2, 3} with {"ab"}, the end is {2, 5}; with {"ab", "cd", "e"}, it is {4, 1}.
    if (text.size() <= 1) return {at.row, at.byte + (text.empty() ? 0 : static_cast<int>(text[0].size()))};
    return {at.row + static_cast<int>(text.size()) - 1, static_cast<int>(text.back().size())};
}

TextPos EditorBuffer::Apply(TextPos from, TextPos to, const TextLines& text)
{
    // Needs at least one line, which Replace and RedoRecord add to an empty text first. Rows are
    // clamped to existing lines and bytes to line lengths.
    int last = Count() - 1;
    from.row = std::clamp(from.row, 0, last);
    to.row = std::clamp(to.row, from.row, last);
    std::string_view firstLine = store_.Line(std::size_t(from.row));
    std::size_t fromByte = std::min<std::size_t>(std::size_t(std::max(from.byte, 0)), firstLine.size());
    std::size_t toByte =
        std::min<std::size_t>(std::size_t(std::max(to.byte, 0)), store_.Line(std::size_t(to.row)).size());
    // A replacement on one line by one line edits bytes in place instead of rebuilding lines.
    if (from.row == to.row && text.size() == 1) {
        toByte = std::max(toByte, fromByte);
        if (toByte > fromByte) store_.EraseBytes(std::size_t(from.row), fromByte, toByte - fromByte);
        if (!text[0].empty()) store_.InsertBytes(std::size_t(from.row), fromByte, text[0]);
        return {from.row, static_cast<int>(fromByte + text[0].size())};
    }
    std::string prefix(firstLine.substr(0, fromByte));
    std::string suffix(store_.Line(std::size_t(to.row)).substr(toByte));
    TextLines lines = text;
    // Measured before the prefix is joined on. On "hello", replacing bytes 2 to 4 by {"X", "Y"}
    // gives {"heX", "Yo"} and an end of {row + 1, 1}.
    std::size_t endByte = lines.back().size() + (lines.size() == 1 ? prefix.size() : 0);
    lines.front().insert(0, prefix);
    lines.back().append(suffix);
    // Removes rows from.row through to.row and puts the rebuilt lines in their place.
    store_.Splice(std::size_t(from.row), std::size_t(to.row - from.row + 1), lines);
    return {from.row + static_cast<int>(text.size()) - 1, static_cast<int>(endByte)};
}

bool EditorBuffer::Coalesce(Group& group, TextPos from, TextPos to, const TextLines& text, const TextLines& removed)
{
    if (group.records.empty()) return false;
    Record& last = group.records.back();
    if (last.emptyAfter) return false;
    bool singleInsert = from == to && text.size() == 1 && last.inserted.size() == 1 && IsNoText(last.removed);
    // Typing right after the last insertion extends it: last at {0, 3} holding "ab", then "c" at
    // {0, 5}, gives "abc". A record marked emptyAfter never merges.
    if (group.kind == EditKind::Typing && singleInsert && EndOf(last.at, last.inserted) == from) {
        last.inserted[0] += text[0];
        return true;
    }
    bool singleDelete = IsNoText(text) && removed.size() == 1 && IsNoText(last.inserted) && last.removed.size() == 1;
    // Backspace deletes just before the last deletion: last at {0, 5} removed "c"; removing {0, 4}
    // to {0, 5} ("b") moves the record to {0, 4} with "bc".
    if (group.kind == EditKind::DeleteBack && singleDelete && to == last.at) {
        last.at = from;
        last.removed[0].insert(0, removed[0]);
        return true;
    }
    // The Delete key keeps its position, so each removed piece is appended after the earlier ones.
    if (group.kind == EditKind::DeleteForward && singleDelete && from == last.at) {
        last.removed[0] += removed[0];
        return true;
    }
    return false;
}

void EditorBuffer::UndoRecord(const Record& record)
{
    // Re-adds the line EndEdit dropped, replaces the inserted range by the removed text, then
    // drops the line Replace added if the text is empty again.
    if (record.emptyAfter) store_.Append("");
    Apply(record.at, EndOf(record.at, record.inserted), record.removed);
    if (record.emptyBefore && Count() == 1 && Line(0).empty()) store_.Splice(0, 1, {});
}

void EditorBuffer::RedoRecord(const Record& record)
{
    // Mirrors UndoRecord: it replaces the removed range by the inserted text.
    if (record.emptyBefore) store_.Append("");
    Apply(record.at, EndOf(record.at, record.removed), record.inserted);
    if (record.emptyAfter && Count() == 1 && Line(0).empty()) store_.Splice(0, 1, {});
}

// ---------------------------------------------------------------------------
// Program changes: unrecorded, each empties the undo history first, so that
// no record is left to replay at positions the change moved.

namespace {

void CheckRow(int row, int count)
{
    if (row < 0 || row >= count) throw std::out_of_range("line index out of range");
}

}  // namespace

void EditorBuffer::ReplaceAll(const LineSource& lines)
{
    ClearUndo();
    RefillLines(store_, lines.LineCount(), [&](std::size_t i) { return lines.Line(i); });
}

void EditorBuffer::ReplaceAll(const std::vector<std::string>& lines)
{
    ClearUndo();
    RefillLines(store_, lines.size(), [&](std::size_t i) { return std::string_view(lines[i]); });
}

void EditorBuffer::ReplaceAll(StringList&& lines)
{
    ClearUndo();
    store_.AdoptList(std::move(lines));
}

void EditorBuffer::ReorderLines(const std::vector<std::uint32_t>& order)
{
    store_.Reorder(order);
    ClearUndo();
}

bool EditorBuffer::ReplaceAllText(detail::ByteBlock text)
{
    ClearUndo();
    return store_.AssignText(std::move(text));
}

void EditorBuffer::SetLine(int row, std::string_view line)
{
    CheckRow(row, Count());
    ClearUndo();
    store_.Set(std::size_t(row), line);
}

void EditorBuffer::InsertLine(int row, std::string_view line)
{
    // Count() itself is allowed, so that InsertLine can append.
    if (row != Count()) CheckRow(row, Count());
    ClearUndo();
    store_.Splice(std::size_t(row), 0, {std::string(line)});
}

void EditorBuffer::DeleteLine(int row)
{
    CheckRow(row, Count());
    ClearUndo();
    store_.Splice(std::size_t(row), 1, {});
}

void EditorBuffer::AppendLine(std::string_view line)
{
    ClearUndo();
    store_.Append(line);
}

void EditorBuffer::Clear()
{
    ClearUndo();
    store_.Clear();
}

}  // namespace tovali::editor
