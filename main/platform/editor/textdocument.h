// The document of a pane: its lines, the rules of its caret and selection,
// the user's edits and their undo. Not a widget: the pane (TEditor) holds the
// caret it shows and hands it to every edit, which gives back where the caret
// stands afterwards; the pane then repaints, scrolls and notifies. So the
// editing rules are tested without showing a widget.
#pragma once

#include "platform/editor/editorbuffer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovali::editor {

// How far the free caret may go past the end of its line: far enough for any
// layout a user builds by hand, short of making the padding a burden.
inline constexpr int kFreeCaretReach = 10000;

// The cell columns a rectangular selection covers, and its rows (inclusive).
struct BoxRange {
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;  // exclusive
};

// What an edit did. Nothing: it did not run (read-only, nothing to do).
// Moved: it only moves the caret (backspace past the end of a line), to be
// placed as a caret move. Edited: the caret stands at caret, and when changed
// the rows first .. last hold new text.
struct EditResult {
    enum class Kind {
        Nothing,
        Moved,
        Edited
    };
    Kind kind = Kind::Nothing;
    bool changed = false;
    CaretState caret;
    int firstRow = 0;
    int lastRow = -1;
};

// What a change of the text did, as its views are told.
struct TextChange {
    // Rows that hold new text (first > last: none, as after deleting a line).
    int firstRow = 0;
    int lastRow = -1;
    // Every line was replaced or emptied; the rows are not listed.
    bool wholeText = false;
    // False only for an empty text emptied again: nothing changed, but the
    // view starts over as after any new text.
    bool changed = true;
    // A user's edit or an undo step: where the caret stands after it. A
    // change by the program leaves the caret to the view.
    std::optional<CaretState> caret;
};

// A view of a document, told what changed, as a text editor's document
// signals its views. Inside an update every change is told as it happens,
// and the update's end once more, so a view may defer its repaint.
class TextObserver {
public:
    virtual void TextChanged(const TextChange& change) = 0;
    // The tab width or the free caret changed; the previous rules are given.
    virtual void CellRulesChanged(int oldTabWidth, bool oldFreeCaret) = 0;
    // Whether the last line has a line break changed.
    virtual void LineEndChanged() = 0;
    virtual void UpdateBegun() = 0;  // the outermost BeginUpdate
    virtual void UpdateEnded() = 0;  // the outermost EndUpdate

protected:
    ~TextObserver() = default;
};

class TextDocument {
public:
    // The view told of every change; none by default.
    void SetObserver(TextObserver* observer) { observer_ = observer; }
    // Nests; the observer hears of the first BeginUpdate and the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool InUpdate() const { return updateDepth_ > 0; }

    // --- lines ---------------------------------------------------------------
    const EditorBuffer& Buffer() const { return buffer_; }
    int Count() const { return buffer_.Count(); }
    std::string_view Line(int row) const { return buffer_.Line(row); }
    int LastRow() const;  // 0 in an empty text

    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    // Whether the text ends without a line break after its last line.
    bool LastLineWithoutBreak() const { return lastLineWithoutBreak_; }
    void SetLastLineWithoutBreak(bool on);

    // Changes made by the program, not recorded for undo: each empties the
    // undo history (EditorBuffer's primitives), marks the text modified and
    // tells the observer. Emptying an empty text changes nothing.
    void ReplaceAll(const LineSource& lines);
    void ReplaceAll(const std::vector<std::string>& lines);
    void ReplaceAll(StringList&& lines);
    // The same lines in a new order (EditorBuffer::ReorderLines); the end of
    // the text keeps its line break or its lack of one.
    void ReorderLines(const std::vector<std::uint32_t>& order);
    // A whole text split into lines, remembering whether its last line had
    // no line break.
    void ReplaceAllText(detail::ByteBlock text);
    // The same for a text read from its file, which leaves it unmodified.
    void LoadText(detail::ByteBlock text);
    void SetLine(int row, std::string_view line);
    void InsertLine(int row, std::string_view line);
    void DeleteLine(int row);
    void AppendLine(std::string_view line);
    void Clear();

    // --- cell rules -------------------------------------------------------------
    // The tab width in cells and whether the caret may stand past the end of
    // a line; the pane's caret settings. Setting them tells the observer.
    int TabWidth() const { return tabWidth_; }
    bool FreeCaret() const { return freeCaret_; }
    void SetCellRules(int tabWidth, bool freeCaret);

    // A column the caret may stand at on row: never inside a character or a
    // tab's blanks, within the line unless the caret is free.
    int NormalizeCol(int row, int col) const;
    TextPos PosOfCell(int row, int col) const;
    int CellOfPos(TextPos pos) const;
    // The first character boundary at or after the cell column.
    std::size_t FirstCharFrom(std::string_view line, int col) const;

    // --- the caret and the selection ----------------------------------------------
    bool HasSelection(const CaretState& caret) const;
    // The selected stream of text, in order.
    std::pair<TextPos, TextPos> StreamRange(const CaretState& caret) const;
    BoxRange Box(const CaretState& caret) const;
    // A character belongs to a block when its first cell lies within the block.
    std::pair<std::size_t, std::size_t> BoxBytes(int row, const BoxRange& box) const;
    // The caret moved to row and col, with the selection extended from its
    // anchor or dropped; box makes it a block.
    CaretState Placed(const CaretState& caret, int row, int col, bool extend, bool box) const;
    // The caret and anchor taken into the text as it is now: after the
    // program changed it, or as an undo step recorded them.
    CaretState Clamped(const CaretState& caret) const;

    // Offsets count bytes of the whole text in which every line break counts 2.
    std::int64_t OffsetOf(TextPos pos) const;
    TextPos PosAtOffset(std::int64_t offset, bool roundUp) const;
    // Shift_JIS, rows of a block joined by CR LF.
    std::string SelText(const CaretState& caret) const;
    std::int64_t SelStart(const CaretState& caret) const;
    std::int64_t SelLength(const CaretState& caret) const;
    static std::string JoinedRows(const TextLines& lines);

    // --- the user's edits --------------------------------------------------------
    // Each: check, begin, record, change, end; the caret is the view's.
    EditResult InsertText(const CaretState& caret, const TextLines& text, EditKind kind, bool pad = true);
    EditResult TypeBytes(const CaretState& caret, const std::string& bytes);
    EditResult Commit(const CaretState& caret, const std::string& bytes);  // the input method's text
    EditResult NewLine(const CaretState& caret);
    EditResult Backspace(const CaretState& caret);
    EditResult DeleteForward(const CaretState& caret);
    EditResult DeleteSelection(const CaretState& caret);
    EditResult PasteBox(const CaretState& caret, const TextLines& rows);
    // Typing and deleting of one kind no longer continue the last undo step.
    void BreakMerge() { buffer_.BreakMerge(); }

    bool CanUndo() const { return buffer_.CanUndo(); }
    bool CanRedo() const { return buffer_.CanRedo(); }
    // Where the caret stood before (undo) or after (redo) the step; none when
    // there is no step or the text is read-only.
    std::optional<CaretState> Undo();
    std::optional<CaretState> Redo();
    void ClearUndo() { buffer_.ClearUndo(); }

private:
    void ProgramChanged(const TextChange& change);
    void Notify(const TextChange& change);
    bool BeginUserEdit(EditKind kind, const CaretState& caret);
    EditResult EndUserEdit(TextPos caret, int firstRow, int lastRow);
    TextPos DeleteSelectionInEdit(const CaretState& caret);
    std::optional<CaretState> Stepped(std::optional<CaretState> state);

    EditorBuffer buffer_;
    TextObserver* observer_ = nullptr;
    int updateDepth_ = 0;
    int tabWidth_ = 8;
    bool freeCaret_ = false;
    bool modified_ = false;
    bool readOnly_ = false;
    bool lastLineWithoutBreak_ = false;
    bool lastTypedBlank_ = false;
};

}  // namespace tovali::editor
