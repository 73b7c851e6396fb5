// The pane's events, their order, the top row and the wheel.
#include "editor_fixture.h"

#include <QWheelEvent>

namespace tovali::test {
namespace {

// Fixture that records each event the pane raises as a string in log, in the order raised, so that
// tests can compare whole sequences.
class EditorEventsTest : public EditorTest {
public:
    void SetUp() override
    {
        // The base SetUp must run first because it creates the editor the handlers are attached
        // to.
        EditorTest::SetUp();
        editor->OnChange = [this](QObject*) { log.push_back("change"); };
        editor->OnCaretMoved = [this](QObject*) { log.push_back("caret"); };
        editor->OnTopRowChange = [this](QObject*) { log.push_back("top"); };
        // Logs the virtual key code and the shift state as numbers, so an entry reads "key <code>
        // <shift>".
        editor->OnKeyDown = [this](QObject*, WORD& key, TShiftState shift) {
            log.push_back("key " + std::to_string(key) + " " + std::to_string(shift));
        };
    }

    // Returns the events so far and leaves log empty, so each check sees only what happened since
    // the previous call.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    // angle is in Qt's angle-delta units, eighths of a degree, so 120 is one standard notch. As
    // the wheel test shows, a negative value turns the wheel down.
    void Wheel(int angle)
    {
        QPoint at(20, 20);
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The pixel delta is left empty, so only the angle delta carries the turn; the event goes
        // to the viewport, as the double-click tests' mouse events do.
        QCoreApplication::sendEvent(editor->viewport(), &event);
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A typed key raises its key event, then the change, then the caret move; 88 is the code of X.
// Without the free caret, Right at the end of the line raises only its key event (39 is VK_RIGHT),
// since the caret cannot move.
TEST_F(EditorEventsTest, TypingRaisesKeyThenChangeThenCaret)
{
    SetLines({"ab"});
    editor->SetCol(2);
    TakeLog();
    Key(Qt::Key_X);
    EXPECT_EQ(TakeLog(), (Log{"key 88 0", "change", "caret"}));
    Key(Qt::Key_Right);  // at the end without the free caret: nowhere to go
    EXPECT_EQ(TakeLog(), (Log{"key 39 0"}));
}

// One key and its modifiers as sent, with the virtual key code and shift state the OnKeyDown
// handler is expected to receive.
struct KeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    WORD vk;
    TShiftState shift;
};

class EditorKeyCodeTest : public EditorEventsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorKeyCodeTest, HandlerSeesVirtualKeyAndShiftState)
{
    const KeyCase& c = GetParam();
    Key(c.key, c.modifiers);
    // The modifier keys come first, each with its own key event.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "key " + std::to_string(c.vk) + " " + std::to_string(c.shift));
}

const KeyCase kKeyCases[] = {
    {"F4", Qt::Key_F4, Qt::NoModifier, VK_F4, 0},
    {"ShiftF3", Qt::Key_F3, Qt::ShiftModifier, VK_F3, ssShift},
    {"CtrlDown", Qt::Key_Down, Qt::ControlModifier, VK_DOWN, ssCtrl},
    {"CtrlA", Qt::Key_A, Qt::ControlModifier, 'A', ssCtrl},
    {"CtrlShiftF", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, 'F', ssCtrl | ssShift},
    {"AltF3", Qt::Key_F3, Qt::AltModifier, VK_F3, ssAlt},
    {"Escape", Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0},
    {"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, VK_TAB, ssCtrl},
    {"F1", Qt::Key_F1, Qt::NoModifier, VK_F1, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditorKeyCodeTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The handler gets the key by reference and runs before the pane's own handling. Left alone, Right
// moves the caret to column 1; once the handler sets the key to 0, the second Right does nothing.
TEST_F(EditorEventsTest, KeyIsNotConsumedUnlessTheHandlerClearsIt)
{
    SetLines({"abc"});
    Key(Qt::Key_Right);
    EXPECT_EQ(editor->Col(), 1) << "the pane's own handling follows the handler";
    editor->OnKeyDown = [](QObject*, WORD& key, TShiftState) { key = 0; };
    Key(Qt::Key_Right);
    EXPECT_EQ(editor->Col(), 1);
}

// Tab, which Qt normally uses to move focus between widgets, is typed into the pane as a tab
// character, and focus does not pass to the other pane. Both panes are children of parent and are
// deleted with it.
TEST_F(EditorEventsTest, TabStaysInThePane)
{
    QWidget parent;
    auto* pane = new TEditor(&parent);
    auto* other = new TEditor(&parent);
    parent.show();
    pane->setFocus();
    // Lets the show and the focus change take effect before the key is sent.
    QApplication::processEvents();
    QTest::keyClick(pane, Qt::Key_Tab);
    EXPECT_EQ(pane->Lines().Strings(0), "\t");
    EXPECT_FALSE(other->hasFocus());
}

// With 50 lines the top row is clamped to the range 0 to 50. -3 gives 0, which is no change and
// raises nothing; 500 gives 50 and raises one top-row event.
TEST_F(EditorEventsTest, TopRowClampedAndReported)
{
    SetLines(std::vector<std::string>(50, "x"));
    TakeLog();
    editor->SetTopRow(-3);
    EXPECT_EQ(editor->TopRow(), 0);
    EXPECT_TRUE(TakeLog().empty()) << "no change, no event";
    editor->SetTopRow(500);
    EXPECT_EQ(editor->TopRow(), 50) << "the last line can scroll to the top and past it";
    EXPECT_EQ(TakeLog(), Log{"top"});
    editor->SetTopRow(10);
    EXPECT_EQ(TakeLog(), Log{"top"});
}

// Moving the caret to row 100 of 200 scrolls just enough to show it on the bottom row, so the top
// row becomes 100 - RowCount + 1, and the caret event comes before the top-row event. Setting the
// same row again raises nothing, and row 1000 is clamped to the last row, 199.
TEST_F(EditorEventsTest, CaretMovementScrollsAndReports)
{
    SetLines(std::vector<std::string>(200, "x"));
    TakeLog();
    editor->SetRow(100);
    EXPECT_EQ(TakeLog(), (Log{"caret", "top"}));
    EXPECT_EQ(editor->TopRow(), 100 - editor->RowCount() + 1);
    editor->SetRow(100);
    EXPECT_TRUE(TakeLog().empty());
    editor->SetRow(1000);
    EXPECT_EQ(editor->Row(), 199);
}

// Replacing 100 lines with two pulls the caret from row 90 to the last row, 1, and the top row to
// at most 2. The events come as change, caret and top, in that order.
TEST_F(EditorEventsTest, RemovingLinesClampsCaretAndTopRow)
{
    SetLines(std::vector<std::string>(100, "x"));
    editor->SetRow(90);
    TakeLog();
    editor->Lines().Assign(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_LE(editor->TopRow(), 2);
    EXPECT_EQ(TakeLog(), (Log{"change", "caret", "top"}));
}

TEST_F(EditorEventsTest, SetModifiedRaisesNothing)
{
    editor->SetModified(true);
    editor->SetModified(false);
    EXPECT_TRUE(TakeLog().empty());
}

// Each full notch makes one handler call, with handled starting false. -240 is two notches down;
// the first +60 is only half a notch, so an up call comes only with the second. The pane does not
// scroll by itself, and the top row stays 10.
TEST_F(EditorEventsTest, WheelRaisesEventsAndDoesNotScroll)
{
    SetLines(std::vector<std::string>(100, "x"));
    editor->SetTopRow(10);
    int down = 0;
    int up = 0;
    editor->OnMouseWheelDown = [&](QObject* sender, TShiftState, QPoint, bool& handled) {
        EXPECT_EQ(sender, editor.get());
        EXPECT_FALSE(handled);
        ++down;
    };
    editor->OnMouseWheelUp = [&](QObject*, TShiftState, QPoint, bool&) { ++up; };
    Wheel(-240);
    EXPECT_EQ(down, 2);
    Wheel(60);
    EXPECT_EQ(up, 0) << "half a notch";
    Wheel(60);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(editor->TopRow(), 10);
}

TEST_F(EditorEventsTest, DoubleClickPlacesCaretAndReports)
{
    SetLines({"abc def"});
    int clicks = 0;
    editor->OnDblClick = [&](QObject* sender) {
        EXPECT_EQ(sender, editor.get());
        EXPECT_EQ(editor->Col(), 5);
        ++clicks;
    };
    // The point is the left edge of cell 5, half a cell left of its center, so the caret is
    // already at column 5 when the handler runs.
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier,
                       CellCenter(0, 5) - QPoint(editor->CellWidth() / 2, 0));
    EXPECT_EQ(clicks, 1);
}

// A double-click position, given as a cell and a fraction across it, with the word that should end
// up selected.
struct DoubleClickCase {
    const char* name;
    int cell;
    double within;  // where in the cell, 0 its left edge, 1 its right edge
    std::string word;
};

class EditorDoubleClickTest : public EditorTest, public ::testing::WithParamInterface<DoubleClickCase> {};

// The handler selects the word at the caret, as the text panes do: the word
// is the one under the pointer, whichever half of a character is hit.
TEST_P(EditorDoubleClickTest, SelectsTheWordUnderThePointer)
{
    const DoubleClickCase& c = GetParam();
    SetLines({"abc def " + kNichi + kHon + " x"});
    editor->OnDblClick = [this](QObject*) { editor->SelectWordFromCaret(); };
    // In the line, abc takes cells 0 to 2, def 4 to 6, the two double-byte characters 8 to 11 and
    // x cell 13. So cell 9 is the second half of the first double-byte character, and cell 30 lies
    // past the line's end.
    QPoint at(editor->TextLeft() + static_cast<int>((c.cell + c.within) * editor->CellWidth()),
              editor->RowTop(0) + editor->RowHeight() / 2);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(editor->SelText(), c.word);
}

const DoubleClickCase kDoubleClickCases[] = {
    {"RightHalfOfTheLastLetter", 2, 0.8, "abc"},
    {"LeftHalfOfTheFirstLetter", 4, 0.2, "def"},
    {"SecondCellOfADoubleByteCharacter", 9, 0.8, kNichi + kHon},
    {"PastTheEndOfTheLine", 30, 0.5, "x"},
};

INSTANTIATE_TEST_SUITE_P(Mouse, EditorDoubleClickTest, ::testing::ValuesIn(kDoubleClickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The Tag accessors and the Qt property named "Tag" read and write the same value.
TEST_F(EditorEventsTest, TagIsAProperty)
{
    editor->SetTag(2);
    EXPECT_EQ(editor->property("Tag").toInt(), 2);
    editor->setProperty("Tag", 1);
    EXPECT_EQ(editor->Tag(), 1);
}

// Undo raises the change before the caret move, the same order that typing uses.
TEST_F(EditorEventsTest, UndoRaisesChangeThenCaret)
{
    SetLines({"a"});
    editor->SetCol(1);
    Type("b");
    TakeLog();
    editor->Undo();
    EXPECT_EQ(TakeLog(), (Log{"change", "caret"}));
}

}  // namespace
}  // namespace tovali::test
