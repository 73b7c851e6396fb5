// The editing rules of a pane's document, without a widget: each edit on a
// caret, the caret it gives back, undo, and the program's changes that empty
// the undo history.
#include "platform/editor/textdocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tovali::editor {
namespace {

using Lines = std::vector<std::string>;

// Copies the document's rows so whole texts can be compared in one check.
Lines LinesOf(const TextDocument& doc)
{
    Lines lines;
    for (int row = 0; row < doc.Count(); ++row) lines.emplace_back(doc.Line(row));
    return lines;
}

// The fields run row, col, anchorRow, anchorCol, box. An anchor equal to the caret means there is
// no selection.
CaretState At(int row, int col) { return {row, col, row, col, false}; }

// The anchor is passed first but stored after the caret, matching the field order At uses.
CaretState Selecting(int anchorRow, int anchorCol, int row, int col, bool box = false)
{
    return {row, col, anchorRow, anchorCol, box};
}

// row and col are the caret position expected after the edit. Undo must give back the text in
// before and the caret in caret.
struct DocumentCase {
    const char* name;
    Lines before;
    CaretState caret;
    std::function<EditResult(TextDocument&, const CaretState&)> edit;
    Lines after;
    int row;
    int col;
};

// "あ" in Shift_JIS: one character over two cells.
const std::string kA = "\x82\xa0";

// Columns are cells and kA fills two. For "x"+kA, column 3 lies after kA, so Backspace removes
// both its bytes. In FreeCaretPadsWithBlanks, column 5 past "ab" adds three blanks before "x",
// leaving the caret at 6. The block from (0,1) to (2,3) removes "bc", "fg", and only "j" from the
// shorter "ij". For Commit, "\r\n" counts as one break.
const DocumentCase kCases[] = {
    {"TypeIntoAnEmptyText",
     {},
     At(0, 0),
     [](TextDocument& d, const CaretState& c) { return d.TypeBytes(c, "ab"); },
     {"ab"},
     0,
     2},
    {"TypeOverASelection",
     {"abcd"},
     Selecting(0, 1, 0, 3),
     [](TextDocument& d, const CaretState& c) { return d.TypeBytes(c, "X"); },
     {"aXd"},
     0,
     2},
    {"FreeCaretPadsWithBlanks",
     {"ab"},
     At(0, 5),
     [](TextDocument& d, const CaretState& c) { return d.TypeBytes(c, "x"); },
     {"ab   x"},
     0,
     6},
    {"NewLineSplitsTheLine",
     {"abcd"},
     At(0, 2),
     [](TextDocument& d, const CaretState& c) { return d.NewLine(c); },
     {"ab", "cd"},
     1,
     0},
    {"BackspaceTakesAWholeCharacter",
     {"x" + kA},
     At(0, 3),
     [](TextDocument& d, const CaretState& c) { return d.Backspace(c); },
     {"x"},
     0,
     1},
    {"BackspaceAtALineStartJoins",
     {"ab", "cd"},
     At(1, 0),
     [](TextDocument& d, const CaretState& c) { return d.Backspace(c); },
     {"abcd"},
     0,
     2},
    {"DeleteJoinsOntoAFreeCaretKeepingItsColumn",
     {"ab", "cd"},
     At(0, 4),
     [](TextDocument& d, const CaretState& c) { return d.DeleteForward(c); },
     {"ab  cd"},
     0,
     4},
    {"DeletingAllOfATextLeavesNoLine",
     {"ab"},
     Selecting(0, 0, 0, 2),
     [](TextDocument& d, const CaretState& c) { return d.DeleteSelection(c); },
     {},
     0,
     0},
    {"DeleteABlock",
     {"abcd", "efgh", "ij"},
     Selecting(0, 1, 2, 3, true),
     [](TextDocument& d, const CaretState& c) { return d.DeleteSelection(c); },
     {"ad", "eh", "i"},
     0,
     1},
    {"PasteABlockBelowTheEnd",
     {"abc"},
     At(0, 1),
     [](TextDocument& d, const CaretState& c) {
         // The block's second row falls below the last line, so a new line is made and padded with
         // a blank up to column 1.
         return d.PasteBox(c, {"X", "Y"});
     },
     {"aXbc", " Y"},
     1,
     2},
    {"CommitSplitsAtLineBreaks",
     {""},
     At(0, 0),
     [](TextDocument& d, const CaretState& c) { return d.Commit(c, "a\r\nb"); },
     {"a", "b"},
     1,
     1},
};

class DocumentEditTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(DocumentEditTest, EditsTheTextAndGivesTheCaretBack)
{
    const DocumentCase& c = GetParam();
    TextDocument doc;
    // Tab width 8 with a free caret, which the cases placing the caret past a line's end rely on.
    doc.SetCellRules(8, true);
    doc.ReplaceAll(c.before);
    const EditResult result = c.edit(doc, c.caret);
    EXPECT_EQ(result.kind, EditResult::Kind::Edited);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(LinesOf(doc), c.after);
    EXPECT_EQ(result.caret.row, c.row);
    EXPECT_EQ(result.caret.col, c.col);
    EXPECT_FALSE(doc.HasSelection(result.caret));
    // Undo gives the text and the caret back as they were.
    const std::optional<CaretState> before = doc.Undo();
    ASSERT_TRUE(before);
    EXPECT_EQ(LinesOf(doc), c.before);
    EXPECT_EQ(before->row, c.caret.row);
    EXPECT_EQ(before->col, c.caret.col);
}

INSTANTIATE_TEST_SUITE_P(Cases, DocumentEditTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Document, ReadOnlyTakesNoEditAndNoUndo)
{
    TextDocument doc;
    doc.ReplaceAll(Lines{"ab"});
    // This edit leaves an undo record, yet Undo gives nothing once the document is read-only.
    doc.TypeBytes(At(0, 2), "c");
    doc.SetReadOnly(true);
    EXPECT_EQ(doc.TypeBytes(At(0, 0), "x").kind, EditResult::Kind::Nothing);
    EXPECT_EQ(doc.Backspace(At(0, 1)).kind, EditResult::Kind::Nothing);
    EXPECT_FALSE(doc.Undo());
    EXPECT_EQ(LinesOf(doc), Lines{"abc"});
}

TEST(Document, BackspacePastTheEndOnlyMovesTheCaret)
{
    TextDocument doc;
    doc.SetCellRules(8, true);
    doc.ReplaceAll(Lines{"ab"});
    // Column 4 lies past the end of "ab" at column 2, so the caret only steps back to 3. No text
    // changes and no undo record is made.
    const EditResult result = doc.Backspace(At(0, 4));
    EXPECT_EQ(result.kind, EditResult::Kind::Moved);
    EXPECT_EQ(result.caret.col, 3);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(LinesOf(doc), Lines{"ab"});
}

// A word typed a key at a time is one undo step; a blank ends the word.
TEST(Document, TypingAWordIsOneUndoStep)
{
    TextDocument doc;
    CaretState caret = At(0, 0);
    // Each key uses the caret returned by the key before. The blank ends the first step, and "c"
    // starts a second one.
    for (const char* key : {"a", "b", " ", "c"}) caret = doc.TypeBytes(caret, key).caret;
    EXPECT_EQ(LinesOf(doc), Lines{"ab c"});
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(LinesOf(doc), Lines{"ab "});
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(LinesOf(doc), Lines{});
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(LinesOf(doc), Lines{"ab "});
}

// Every change the program makes empties the undo history: a record left
// behind would replay at positions the change has moved.
TEST(Document, ProgramChangesEmptyTheUndoHistory)
{
    const std::vector<std::pair<const char*, std::function<void(TextDocument&)>>> changes = {
        {"SetLine", [](TextDocument& d) { d.SetLine(0, "zz"); }},
        {"InsertLine", [](TextDocument& d) { d.InsertLine(0, "new"); }},
        {"DeleteLine", [](TextDocument& d) { d.DeleteLine(1); }},
        {"AppendLine", [](TextDocument& d) { d.AppendLine("end"); }},
        {"ReplaceAll", [](TextDocument& d) { d.ReplaceAll(Lines{"other"}); }},
        {"Clear", [](TextDocument& d) { d.Clear(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TextDocument doc;
        doc.ReplaceAll(Lines{"abc", "def"});
        // Makes one undo record for the change to clear.
        doc.TypeBytes(At(1, 3), "!");
        ASSERT_TRUE(doc.CanUndo());
        change(doc);
        const Lines changed = LinesOf(doc);
        EXPECT_FALSE(doc.CanUndo());
        EXPECT_FALSE(doc.Undo());
        // With the history empty, Undo leaves the changed text as it is.
        EXPECT_EQ(LinesOf(doc), changed);
    }
    TextDocument doc;
    doc.ReplaceAll(Lines{"a"});
    // SetLine and DeleteLine need a row from 0 to Count-1. InsertLine also accepts Count, which
    // appends, so 1 works here and 2 throws.
    EXPECT_THROW(doc.SetLine(1, "x"), std::out_of_range);
    EXPECT_THROW(doc.DeleteLine(-1), std::out_of_range);
    EXPECT_THROW(doc.InsertLine(2, "x"), std::out_of_range);
    doc.InsertLine(1, "b");
    EXPECT_EQ(LinesOf(doc), (Lines{"a", "b"}));
}

// Offsets count a line break as two bytes; a block's text is its rows joined.
TEST(Document, SelectionAsOffsetsAndText)
{
    TextDocument doc;
    doc.ReplaceAll(Lines{"ab" + kA, "cd"});
    const CaretState stream = Selecting(0, 1, 1, 1);
    EXPECT_EQ(doc.SelStart(stream), 1);
    // "b"+kA is 3 bytes, the break adds 2 and "c" adds 1, giving 6.
    EXPECT_EQ(doc.SelLength(stream), 6);
    EXPECT_EQ(doc.SelText(stream), "b" + kA + "\r\nc");
    const CaretState box = Selecting(0, 1, 1, 2, true);
    EXPECT_EQ(doc.SelText(box), "b\r\nd");
    // A column inside a double-byte character settles on its start.
    EXPECT_EQ(doc.NormalizeCol(0, 3), 2);
    // Offset 3 falls inside kA: false rounds back to byte 2, true rounds forward to byte 4.
    EXPECT_EQ(doc.PosAtOffset(3, false).byte, 2);
    EXPECT_EQ(doc.PosAtOffset(3, true).byte, 4);
    EXPECT_EQ(doc.OffsetOf({1, 1}), 7);
}

TEST(Document, ATextReadWithoutAFinalBreakIsRemembered)
{
    TextDocument doc;
    detail::ByteBlock text;
    text.Resize(4);
    std::copy_n("a\nbc", 4, text.data());
    // A bare "\n" splits lines too. The missing final break sets the flag, and ReplaceAll clears
    // it again.
    doc.ReplaceAllText(std::move(text));
    EXPECT_EQ(LinesOf(doc), (Lines{"a", "bc"}));
    EXPECT_TRUE(doc.LastLineWithoutBreak());
    doc.ReplaceAll(Lines{"x"});
    EXPECT_FALSE(doc.LastLineWithoutBreak());
}

// What the document tells its view: every change as it happens, with the
// rows that hold new text, and the caret a user's edit leaves.
class RecordingView : public TextObserver {
public:
    void TextChanged(const TextChange& change) override
    {
        // A deleted row is reported as a range whose last row is before its first, such as
        // "0..-1".
        std::string text =
            change.wholeText ? "whole" : std::to_string(change.firstRow) + ".." + std::to_string(change.lastRow);
        if (!change.changed) text += " unchanged";
        if (change.caret)
            text += " caret " + std::to_string(change.caret->row) + ":" + std::to_string(change.caret->col);
        heard.push_back(text);
    }
    void CellRulesChanged(int oldTabWidth, bool oldFreeCaret) override
    {
        heard.push_back("rules from " + std::to_string(oldTabWidth) + (oldFreeCaret ? " free" : ""));
    }
    void LineEndChanged() override { heard.push_back("line end"); }
    void UpdateBegun() override { heard.push_back("begin"); }
    void UpdateEnded() override { heard.push_back("end"); }
    std::vector<std::string> heard;
};

// Each case starts from "a" and "b" with modified cleared, and the view is attached after that, so
// setup is never heard. The notable cases: clearing an empty text reports "unchanged" and sets no
// modified flag, LoadText leaves modified false, a read-only edit sends nothing, and only the
// outermost Begin and End of nested updates are heard.
TEST(Document, TellsItsViewWhatChanged)
{
    const struct {
        const char* name;
        std::function<void(TextDocument&)> change;
        std::vector<std::string> heard;
        bool modified;
    } cases[] = {
        {"a line set", [](TextDocument& d) { d.SetLine(1, "B"); }, {"1..1"}, true},
        {"a line appended", [](TextDocument& d) { d.AppendLine("c"); }, {"2..2"}, true},
        {"a line inserted", [](TextDocument& d) { d.InsertLine(0, "0"); }, {"0..0"}, true},
        {"a line deleted", [](TextDocument& d) { d.DeleteLine(0); }, {"0..-1"}, true},
        {"all replaced", [](TextDocument& d) { d.ReplaceAll(Lines{"x"}); }, {"whole"}, true},
        {"emptied", [](TextDocument& d) { d.Clear(); }, {"whole"}, true},
        {"emptied twice",
         [](TextDocument& d) {
             d.Clear();
             d.SetModified(false);
             d.Clear();
         },
         {"whole", "whole unchanged"},
         false},
        {"read from a file",
         [](TextDocument& d) {
             detail::ByteBlock text;
             text.Resize(4);
             std::memcpy(text.data(), "a\r\nb", 4);
             d.LoadText(std::move(text));
         },
         {"whole"},
         false},
        {"typed", [](TextDocument& d) { d.TypeBytes(At(1, 1), "x"); }, {"1..1 caret 1:2"}, true},
        {"a new line", [](TextDocument& d) { d.NewLine(At(0, 1)); }, {"0..1 caret 1:0"}, true},
        {"undone",
         [](TextDocument& d) {
             d.TypeBytes(At(0, 0), "x");
             d.Undo();
         },
         {"0..0 caret 0:1", "0..0 caret 0:0"},
         true},
        {"read-only takes no edit",
         [](TextDocument& d) {
             d.SetReadOnly(true);
             d.TypeBytes(At(0, 0), "x");
         },
         {},
         false},
        {"the tab width", [](TextDocument& d) { d.SetCellRules(4, true); }, {"rules from 8"}, false},
        {"the last line's break", [](TextDocument& d) { d.SetLastLineWithoutBreak(true); }, {"line end"}, false},
        {"one update, nested",
         [](TextDocument& d) {
             d.BeginUpdate();
             d.BeginUpdate();
             d.AppendLine("c");
             d.EndUpdate();
             d.DeleteLine(0);
             d.EndUpdate();
             d.EndUpdate();  // one too many: nothing
         },
         {"begin", "2..2", "0..-1", "end"},
         true},
    };
    for (const auto& c : cases) {
        TextDocument doc;
        doc.ReplaceAll(Lines{"a", "b"});
        doc.SetModified(false);
        RecordingView view;
        doc.SetObserver(&view);
        c.change(doc);
        EXPECT_EQ(view.heard, c.heard) << c.name;
        EXPECT_EQ(doc.Modified(), c.modified) << c.name;
        // No case may leave an update open, not even the one with an extra EndUpdate.
        EXPECT_FALSE(doc.InUpdate()) << c.name;
    }
}

}  // namespace
}  // namespace tovali::editor
