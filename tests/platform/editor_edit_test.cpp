// Editing by keys and the input method, undo and redo.
#include "editor_fixture.h"

#include <QInputMethodEvent>

#include <functional>

namespace tovali::test {
namespace {

// One row of the parameterised key test: the lines and caret to start from, the keystrokes to
// replay, and the lines and caret expected afterwards.
struct EditCase {
    const char* name;
    std::vector<std::string> before;
    int row;
    int col;
    // Replayed against the fixture, so one case can mix typing and key presses in a single
    // sequence.
    std::function<void(EditorTest&)> keys;
    std::vector<std::string> after;
    int afterRow;
    int afterCol;
};

class EditorEditTest : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

using Keys = std::function<void(EditorTest&)>;

// Captures the pointer, not a copy of the text, so s must outlive the returned function; every
// caller here passes a string literal.
Keys TypeKeys(const char* s)
{
    return [s](EditorTest& t) { t.Type(s); };
}

// Presses the same key with the same modifiers times times in a row; the default of 1 gives a
// single press.
Keys Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1)
{
    return [=](EditorTest& t) {
        for (int i = 0; i < times; ++i) t.Key(key, modifiers);
    };
}

// Runs a, then b, on the same fixture. Nesting Then chains longer sequences: the HomeEnd case
// replays End, x, Home, y in that order.
Keys Then(Keys a, Keys b)
{
    return [=](EditorTest& t) {
        a(t);
        b(t);
    };
}

TEST_P(EditorEditTest, KeysEditTheText)
{
    const EditCase& c = GetParam();
    SetLines(c.before);
    // The free caret is turned on before the caret is placed, so a case may start past the end of
    // its line, as the padding and past-end cases do.
    editor->Caret().SetFreeCaret(true);
    editor->SetRowCol(c.row, c.col);
    c.keys(*this);
    EXPECT_EQ(Lines(), c.after);
    EXPECT_EQ(editor->Row(), c.afterRow);
    EXPECT_EQ(editor->Col(), c.afterCol);
}

// Columns count cells: a double-byte character takes two and a tab runs to the next tab stop. In
// FreeCaretPadsWithBlanks the caret stands at column 5 of "ab", so typing x first pads three
// blanks and leaves the caret at 6. In DeletePastEndJoinsAtCaret the caret at column 4 pads "ab"
// with two blanks before "cd" is joined. In TabInsertsTab the tab after "a" reaches column 8,
// where the caret ends.
const EditCase kEditCases[] = {
    {"TypeIntoEmptyPane", {}, 0, 0, TypeKeys("ab"), {"ab"}, 0, 2},
    {"TypeInMiddle", {"ad"}, 0, 1, TypeKeys("bc"), {"abcd"}, 0, 3},
    {"FreeCaretPadsWithBlanks", {"ab"}, 0, 5, TypeKeys("x"), {"ab   x"}, 0, 6},
    {"ReturnSplits", {"abcd"}, 0, 2, Press(Qt::Key_Return), {"ab", "cd"}, 1, 0},
    {"ReturnPastEndAddsNoBlanks", {"ab"}, 0, 6, Press(Qt::Key_Return), {"ab", ""}, 1, 0},
    {"BackspaceJoins", {"ab", "cd"}, 1, 0, Press(Qt::Key_Backspace), {"abcd"}, 0, 2},
    {"BackspaceTakesBothBytes", {"a" + kA + "b"}, 0, 3, Press(Qt::Key_Backspace), {"ab"}, 0, 1},
    {"BackspacePastEndOnlyMoves", {"ab"}, 0, 4, Press(Qt::Key_Backspace), {"ab"}, 0, 3},
    {"DeleteTakesBothBytes", {kA + kI}, 0, 0, Press(Qt::Key_Delete), {kI}, 0, 0},
    {"DeleteJoins", {"ab", "cd"}, 0, 2, Press(Qt::Key_Delete), {"abcd"}, 0, 2},
    {"DeletePastEndJoinsAtCaret", {"ab", "cd"}, 0, 4, Press(Qt::Key_Delete), {"ab  cd"}, 0, 4},
    {"TabInsertsTab", {"ab"}, 0, 1, Press(Qt::Key_Tab), {"a\tb"}, 0, 8},
    {"CtrlHIMTypeBackspaceTabReturn",
     {"abc"},
     0,
     3,
     Then(Press(Qt::Key_H, Qt::ControlModifier),
          Then(Press(Qt::Key_I, Qt::ControlModifier), Press(Qt::Key_M, Qt::ControlModifier))),
     {"ab\t", ""},
     1,
     0},
    {"CtrlLettersTypeNothing", {"abc"}, 0, 1, Press(Qt::Key_Q, Qt::ControlModifier), {"abc"}, 0, 1},
    {"CtrlUpDownAreIgnored",
     {"a", "b", "c"},
     1,
     0,
     Then(Press(Qt::Key_Up, Qt::ControlModifier), Press(Qt::Key_Down, Qt::ControlModifier)),
     {"a", "b", "c"},
     1,
     0},
    {"RightStepsOverDoubleByte", {kA + "b"}, 0, 0, Then(Press(Qt::Key_Right), TypeKeys("x")), {kA + "xb"}, 0, 3},
    {"LeftStepsOverTab", {"a\tb"}, 0, 8, Then(Press(Qt::Key_Left), TypeKeys("x")), {"ax\tb"}, 0, 2},
    {"UpKeepsColumn",
     {"abcdef", "ab", "abcdef"},
     2,
     5,
     Then(Press(Qt::Key_Up, Qt::NoModifier, 2), TypeKeys("x")),
     {"abcdexf", "ab", "abcdef"},
     0,
     6},
    {"ShiftSelectThenType",
     {"abcd"},
     0,
     1,
     Then(Press(Qt::Key_Right, Qt::ShiftModifier, 2), TypeKeys("X")),
     {"aXd"},
     0,
     2},
    {"SelectAcrossLinesThenDelete",
     {"ab", "cd"},
     0,
     1,
     Then(Press(Qt::Key_Down, Qt::ShiftModifier), Press(Qt::Key_Delete)),
     {"ad"},
     0,
     1},
    {"CtrlEndCtrlHome",
     {"ab", "cd"},
     0,
     1,
     Then(Press(Qt::Key_End, Qt::ControlModifier), TypeKeys("x")),
     {"ab", "cdx"},
     1,
     3},
    {"HomeEnd",
     {"abc"},
     0,
     1,
     Then(Press(Qt::Key_End), Then(TypeKeys("x"), Then(Press(Qt::Key_Home), TypeKeys("y")))),
     {"yabcx"},
     0,
     1},
};

// Each generated test is named after its case's name, so every name in the table must be unique
// and usable as a test name.
INSTANTIATE_TEST_SUITE_P(Keys, EditorEditTest, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the free caret, Up from column 5 of "abcdef" into "ab" stops at that line's end, column
// 2. Right at a line's end wraps to column 0 of the next line.
TEST_F(EditorTest, WithoutFreeCaretTheCaretStaysInTheLine)
{
    SetLines({"ab", "abcdef"});
    editor->Caret().SetFreeCaret(false);
    editor->SetRowCol(1, 5);
    Key(Qt::Key_Up);
    EXPECT_EQ(editor->Col(), 2);
    Key(Qt::Key_Right);
    EXPECT_EQ(editor->Row(), 1) << "right at the end goes to the next line";
    EXPECT_EQ(editor->Col(), 0);
}

// A column inside a character snaps back to its start. The double-byte character covers cells 0
// and 1, so column 1 becomes 0; the tab covers cells 2 to 7, so column 5 becomes 2.
TEST_F(EditorTest, CaretNeverStandsInsideACharacter)
{
    SetLines({kA + "\tx"});
    editor->Caret().SetFreeCaret(true);
    editor->SetCol(1);
    EXPECT_EQ(editor->Col(), 0);
    editor->SetCol(5);  // inside the tab's blanks
    EXPECT_EQ(editor->Col(), 2);
}

// The caret stays at a character rather than a cell. With tabs of 8, x sits at cell 8 and the
// caret after it at 9. At width 4 the tab ends at cell 4, so the caret moves to 5 and z still
// lands right after x.
TEST_F(EditorTest, TabWidthChangeKeepsTheCaretAtItsCharacter)
{
    SetLines({"\tx\ty"});
    editor->Caret().SetTabSpaceCount(8);
    editor->SetCol(9);  // after x
    editor->Caret().SetTabSpaceCount(4);
    EXPECT_EQ(editor->Col(), 5);
    Type("z");
    EXPECT_EQ(Lines(), std::vector<std::string>{"\txz\ty"});
}

// Typing is undone word by word. The first undo takes back "world" and leaves "hello ", and the
// second empties the line. Two redos then restore the text with the caret at column 11.
TEST_F(EditorTest, TypingAWordIsOneUndoStep)
{
    SetLines({""});
    Type("hello world");
    EXPECT_EQ(Lines(), std::vector<std::string>{"hello world"});
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"hello "});
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{""});
    EXPECT_FALSE(editor->CanUndo());
    editor->Redo();
    editor->Redo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"hello world"});
    EXPECT_EQ(editor->Col(), 11);
}

// The Left press closes the step that typed "cd", so x, typed at column 3 to give "abcxd", is an
// undo step of its own.
TEST_F(EditorTest, CaretMoveEndsTheTypingStep)
{
    SetLines({"ab"});
    editor->SetCol(2);
    Type("cd");
    Key(Qt::Key_Left);
    Type("x");
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"abcd"});
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"ab"});
}

// Three backspaces in a row form one step. A single undo brings back "def", returns the caret to
// column 6 and leaves nothing more to undo.
TEST_F(EditorTest, BackspacesMergeAndUndoRestoresCaret)
{
    SetLines({"abcdef"});
    editor->SetCol(6);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Lines(), std::vector<std::string>{"abc"});
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"abcdef"});
    EXPECT_EQ(editor->Col(), 6);
    EXPECT_FALSE(editor->CanUndo());
}

// The pane starts with no lines at all. Undoing every step returns it to that state rather than to
// one empty line, and one redo gives back only "a" because the return began a new step.
TEST_F(EditorTest, UndoOfTypingIntoEmptyPaneLeavesNoLine)
{
    Type("a");
    Key(Qt::Key_Return);
    Type("b");
    while (editor->CanUndo()) editor->Undo();
    EXPECT_EQ(editor->Lines().Count(), 0);
    editor->Redo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"a"});
}

// Deleting a selection of the whole text leaves zero lines, not one empty line, and still counts
// as a modification.
TEST_F(EditorTest, DeletingAllTextLeavesNoLine)
{
    SetLines({"ab", "cd"});
    editor->SelectAll();
    Key(Qt::Key_Delete);
    EXPECT_EQ(editor->Lines().Count(), 0);
    EXPECT_TRUE(editor->Modified());
    editor->Undo();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"ab", "cd"}));
}

// A new edit after an undo discards the redo history, so "b" can no longer come back.
TEST_F(EditorTest, UndoRedoAfterNewEditDropsRedo)
{
    SetLines({"a"});
    editor->SetCol(1);
    Type("b");
    editor->Undo();
    EXPECT_TRUE(editor->CanRedo());
    Type("c");
    EXPECT_FALSE(editor->CanRedo());
    EXPECT_EQ(Lines(), std::vector<std::string>{"ac"});
}

// In read-only mode, typing, deleting, return and an input-method commit change nothing and raise
// no change event, while End still moves the caret to column 3.
TEST_F(EditorTest, ReadOnlyRefusesEditsButMoves)
{
    SetLines({"abc"});
    editor->SetReadOnly(true);
    int changes = 0;
    editor->OnChange = [&](QObject*) { ++changes; };
    Type("x");
    Key(Qt::Key_Delete);
    Key(Qt::Key_Return);
    Commit(QStringLiteral("日本"));
    Key(Qt::Key_End);
    EXPECT_EQ(Lines(), std::vector<std::string>{"abc"});
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(editor->Col(), 3);
}

// The commit is stored in Shift_JIS, two bytes and two cells per character, so the caret goes from
// column 1 to 1 + 2 + 2 = 5. The whole commit is one undo step.
TEST_F(EditorTest, InputMethodCommitArrivesAsShiftJis)
{
    SetLines({"ab"});
    editor->SetCol(1);
    Commit(QStringLiteral("日本"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"a" + kNichi + kHon + "b"});
    EXPECT_EQ(editor->Col(), 5);
    EXPECT_TRUE(editor->Modified());
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"ab"}) << "a commit is one edit";
}

// A character with no Shift_JIS form is stored as a single question mark, and the rest of the
// commit still converts.
TEST_F(EditorTest, InputMethodCharacterMissingFromCodePageBecomesQuestionMark)
{
    SetLines({""});
    Commit(QString::fromUtf16(u"\u00e9\u3042"));  // é is not in the code page
    EXPECT_EQ(Lines(), std::vector<std::string>{"?" + kA});
}

TEST_F(EditorTest, InputMethodCursorRectangleStandsAtTheCaret)
{
    SetLines({"abc", "def"});
    editor->SetRowCol(1, 2);
    // The rectangle comes in the pane's own coordinates while CaretRect is relative to the
    // viewport, hence the translation by the viewport's position below.
    QRect rect = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QRect caret = editor->CaretRect().translated(editor->viewport()->pos());
    EXPECT_EQ(rect.topLeft(), caret.topLeft());
    EXPECT_EQ(rect.height(), caret.height());

    // A two-character preedit with its cursor at position 2, after both characters; each takes two
    // cells, so the rectangle moves four cells right.
    QInputMethodEvent preedit(QStringLiteral("にほ"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
    QCoreApplication::sendEvent(editor.get(), &preedit);
    rect = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_EQ(rect.left(), caret.left() + 4 * editor->CellWidth()) << "behind the preedit";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abc", "def"})) << "a preedit is no edit";
}

// The text of a key event, here with key code 0, is converted to Shift_JIS before it is inserted.
TEST_F(EditorTest, TypedNonAsciiTextIsConverted)
{
    SetLines({""});
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("あ"));
    QCoreApplication::sendEvent(editor.get(), &press);
    EXPECT_EQ(Lines(), std::vector<std::string>{kA});
}

// Selection start 1 and length 2 cover "bc". The CRLF in the replacement splits the line into "aX"
// and "Yd", and one undo restores the original line.
TEST_F(EditorTest, SelTextReplacesTheSelection)
{
    SetLines({"abcd"});
    editor->SetSelStart(1);
    editor->SetSelLength(2);
    editor->SetSelText("X\r\nY");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"aX", "Yd"}));
    editor->Undo();
    EXPECT_EQ(Lines(), std::vector<std::string>{"abcd"});
}

}  // namespace
}  // namespace tovali::test
