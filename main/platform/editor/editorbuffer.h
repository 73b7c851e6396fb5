// The text of a pane and the only place that edits it. Every edit is one
// primitive, a replacement of a range by a piece of text, made inside a
// transaction; a user's transaction is recorded for undo, one small record
// per primitive, grouped per user action, adjacent typing merged.
#pragma once

#include "platform/editor/linestore.h"
#include "platform/editor/textpos.h"

#include <optional>
#include <string>
#include <vector>

namespace tovali::editor {

class EditorBuffer {
public:
    // The lines, read-only: every change goes through this class, so that
    // undo never replays at positions a change it did not see has moved.
    const LineStore& Store() const { return store_; }
    int Count() const { return static_cast<int>(store_.Count()); }
    std::string_view Line(int row) const;  // "" for the missing line of an empty text

    // Changes made by the program rather than typed: never recorded, and each
    // empties the undo history first. Rows out of range throw
    // std::out_of_range (InsertLine takes Count() as well).
    void ReplaceAll(const LineSource& lines);
    void ReplaceAll(const std::vector<std::string>& lines);
    void ReplaceAll(StringList&& lines);                         // takes the list's bytes without copying
    void ReorderLines(const std::vector<std::uint32_t>& order);  // as LineStore::Reorder
    // Splits a whole text into lines; whether it ends without a line break.
    bool ReplaceAllText(detail::ByteBlock text);
    void SetLine(int row, std::string_view line);
    void InsertLine(int row, std::string_view line);
    void DeleteLine(int row);
    void AppendLine(std::string_view line);
    void Clear();

    // A user's edit: BeginEdit, one or more Replace, EndEdit. Typing and
    // deleting of the same kind continue the last group unless BreakMerge
    // was called (by any caret movement or another action) since.
    void BeginEdit(EditKind kind, const CaretState& before);
    TextPos Replace(TextPos from, TextPos to, const TextLines& text);
    // Returns whether the transaction changed the text.
    bool EndEdit(const CaretState& after);
    void BreakMerge() { mergeOpen_ = false; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Return where the caret stood before (undo) or after (redo) the step.
    std::optional<CaretState> Undo();
    std::optional<CaretState> Redo();
    void ClearUndo();

    TextLines Extract(TextPos from, TextPos to) const;
    TextPos EndPos() const;
    static TextPos EndOf(TextPos at, const TextLines& text);

private:
    struct Record {
        TextPos at;
        TextLines removed;
        TextLines inserted;
        bool emptyBefore = false;  // the text had no line at all before
        bool emptyAfter = false;   // ... and after
    };
    struct Group {
        EditKind kind = EditKind::Other;
        CaretState before;
        CaretState after;
        std::vector<Record> records;
        bool removedText = false;
    };

    TextPos Apply(TextPos from, TextPos to, const TextLines& text);
    bool Coalesce(Group& group, TextPos from, TextPos to, const TextLines& text, const TextLines& removed);
    void UndoRecord(const Record& record);
    void RedoRecord(const Record& record);

    LineStore store_;
    std::vector<Group> undo_;
    std::vector<Group> redo_;
    bool changed_ = false;
    bool mergeOpen_ = false;
};

}  // namespace tovali::editor
