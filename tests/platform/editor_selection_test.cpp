// Selection offsets, the clipboard (also rectangular blocks) and search.
#include "editor_fixture.h"

#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>

namespace tovali::test {
namespace {

// --- offsets -----------------------------------------------------------------

struct OffsetCase {
    // start and length are what the test sets. selStart, selLength and selText are what the editor
    // reports back, and row and col are where the caret ends.
    const char* name;
    std::int64_t start;
    std::int64_t length;
    std::int64_t selStart;  // as read back
    std::int64_t selLength;
    std::string selText;
    int row;
    int col;
};

class EditorOffsetTest : public EditorTest, public ::testing::WithParamInterface<OffsetCase> {};

// "aあ" CR LF "bc": a 0, あ 1-2, the break 3-4, b 5, c 6.
TEST_P(EditorOffsetTest, OffsetsCountBytesAndTwoPerBreak)
{
    const OffsetCase& c = GetParam();
    SetLines({"a" + kA, "bc"});
    editor->SetSelStart(c.start);
    editor->SetSelLength(c.length);
    EXPECT_EQ(editor->SelStart(), c.selStart);
    EXPECT_EQ(editor->SelLength(), c.selLength);
    EXPECT_EQ(editor->SelText(), c.selText);
    EXPECT_EQ(editor->Row(), c.row);
    EXPECT_EQ(editor->Col(), c.col);
}

// Each case's caret ends at the selection's end. Bytes 1..5 are kA, the break and b, leaving the
// caret at row 1, col 1. A start of 2 inside kA snaps back to 1, and a start of 4 inside the break
// goes to 3, the line's end. 100 is clamped to 7, the text's length.
const OffsetCase kOffsetCases[] = {
    {"DoubleByteCharacter", 1, 2, 1, 2, kA, 0, 3},
    {"StartInsideCharacterSnapsBack", 2, 0, 1, 0, "", 0, 1},
    {"LengthInsideCharacterTakesIt", 1, 1, 1, 2, kA, 0, 3},
    {"AcrossTheBreak", 1, 5, 1, 5, kA + "\r\nb", 1, 1},
    {"InsideTheBreakIsTheLineEnd", 4, 0, 3, 0, "", 0, 3},
    {"SecondLine", 5, 2, 5, 2, "bc", 1, 2},
    {"PastTheEnd", 100, 3, 7, 0, "", 1, 2},
};

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Offsets, EditorOffsetTest, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, SelectAllCoversTheText)
{
    SetLines({"ab", kA, ""});
    editor->SelectAll();
    EXPECT_EQ(editor->SelStart(), 0);
    // 2 bytes of "ab", 2 for its break, 2 for kA and 2 for its break. The empty third line adds
    // nothing.
    EXPECT_EQ(editor->SelLength(), 2 + 2 + 2 + 2);
    EXPECT_EQ(editor->SelText(), "ab\r\n" + kA + "\r\n");
}

TEST_F(EditorTest, SelLengthCountsFromTheSelectionStart)
{
    SetLines({"ab", "cd"});
    // SelectAll leaves the caret at the end, yet the lengths below count from offset 0, the
    // selection's start.
    editor->SelectAll();
    editor->SetSelLength(1);
    EXPECT_EQ(editor->SelText(), "a") << "not from the caret at the end";
    editor->SetSelLength(3);
    EXPECT_EQ(editor->SelText(), "ab") << "an end inside a line break stays before it";
    editor->SetSelLength(0);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_EQ(editor->SelStart(), 0);
}

// On row 0, column 5 lies inside "bar_1" (cells 4-8): the underscore and digit stay in the word,
// while the blank and '+' end it. On row 1, kNichi takes cells 0-1, kHon 2-3, kA 4-5 and kI 6-7,
// then z follows.
TEST_F(EditorTest, SelectWordFromCaret)
{
    SetLines({"foo bar_1+x", kNichi + kHon + kA + kI + "z"});
    editor->SetRowCol(0, 5);
    editor->SelectWordFromCaret();
    EXPECT_EQ(editor->SelText(), "bar_1");
    editor->SetRowCol(1, 1);  // inside 日, snapped to its start
    editor->SelectWordFromCaret();
    EXPECT_EQ(editor->SelText(), kNichi + kHon) << "a run of one script";
    editor->SetRowCol(1, 4);
    editor->SelectWordFromCaret();
    EXPECT_EQ(editor->SelText(), kA + kI);
}

// --- clipboard ---------------------------------------------------------------

void Drag(TEditor& editor, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    QWidget* viewport = editor.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, from, viewport->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      modifiers);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(viewport, &release);
}

// The left edge of cell col at the vertical middle of the row. A press here lies on the boundary
// before that cell.
QPoint CellEdge(const TEditor& editor, int row, int col)
{
    return QPoint(editor.TextLeft() + col * editor.CellWidth(), editor.RowTop(row) + editor.RowHeight() / 2);
}

TEST_F(EditorTest, DragSelectsText)
{
    SetLines({"abcd", "efgh"});
    // From before b on row 0 to before g on row 1: "bcd", the break and "ef".
    Drag(*editor, CellEdge(*editor, 0, 1), CellEdge(*editor, 1, 2), Qt::NoModifier);
    EXPECT_FALSE(editor->SelectionIsBox());
    EXPECT_EQ(editor->SelText(), "bcd\r\nef");
}

TEST_F(EditorTest, DragBelowTheTextScrollsOnUntilReleased)
{
    SetLines(std::vector<std::string>(200, "line"));
    QWidget* viewport = editor->viewport();
    QPoint start = CellEdge(*editor, 0, 1);
    // 20 pixels below the viewport's bottom edge, outside the text area.
    QPoint below(start.x(), viewport->height() + 20);
    QMouseEvent press(QEvent::MouseButtonPress, start, viewport->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    int firstTop = editor->TopRow();
    // No further mouse events are sent while it waits. Any scrolling during these 400 ms comes
    // from the editor itself while the button stays down.
    QTest::qWait(400);
    EXPECT_GT(editor->TopRow(), firstTop) << "the pointer rests below the text: the text scrolls on";
    // The caret follows the pointer into the last visible rows.
    EXPECT_GT(editor->Row(), editor->TopRow() + editor->RowCount() - 2);
    EXPECT_EQ(editor->SelStart(), 1) << "the selection grows from the press";
    QMouseEvent release(QEvent::MouseButtonRelease, below, viewport->mapToGlobal(below), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
    int top = editor->TopRow();
    QTest::qWait(200);
    // After the release the top row stays where it was.
    EXPECT_EQ(editor->TopRow(), top);
}

TEST_F(EditorTest, ClickPlacesCaretAtTheNearerEdge)
{
    SetLines({kA + "b"});
    // kA covers cells 0 and 1, so three quarters of a cell in is the left half of kA, and the
    // caret goes before it. One and a half cells in is its right half, and the caret goes after
    // it, at column 2.
    QPoint leftHalf = CellEdge(*editor, 0, 0) + QPoint(editor->CellWidth() * 3 / 4, 0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, leftHalf);
    EXPECT_EQ(editor->Col(), 0);
    QPoint rightHalf = CellEdge(*editor, 0, 1) + QPoint(editor->CellWidth() / 2, 0);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, rightHalf);
    EXPECT_EQ(editor->Col(), 2);
}

TEST_F(EditorTest, AltDragCopiesAndPastesABlock)
{
    SetLines({"abcd", "efgh", "ij"});
    // With Alt held, the drag makes a box of columns 1 and 2 on rows 0 to 2. Row 2, "ij", gives
    // only j.
    Drag(*editor, CellEdge(*editor, 0, 1), CellEdge(*editor, 2, 3), Qt::AltModifier);
    ASSERT_TRUE(editor->SelectionIsBox());
    EXPECT_EQ(editor->SelText(), "bc\r\nfg\r\nj");
    editor->CopyToClipboard();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // The clipboard holds the box format as well as plain text joined with CR LF.
    EXPECT_TRUE(mime->hasFormat(kEditorBoxMime));
    EXPECT_EQ(mime->text(), QStringLiteral("bc\r\nfg\r\nj"));

    TEditor other;
    other.Lines().Assign(std::vector<std::string>{"12345", "1"});
    // Each box line goes in at column 2 of successive rows. "1" is padded with a blank to reach
    // column 2, and a third row is added with two blanks.
    other.SetRowCol(0, 2);
    other.PasteFromClipboard();
    std::vector<std::string> lines;
    for (int i = 0; i < other.Lines().Count(); ++i) lines.push_back(other.Lines().Strings(i));
    EXPECT_EQ(lines, (std::vector<std::string>{"12bc345", "1 fg", "  j"}));
    other.Undo();
    EXPECT_EQ(other.Lines().Count(), 2) << "a block paste is one undo step";
}

TEST_F(EditorTest, BlockTakesCharactersThatStartInsideIt)
{
    SetLines({kA + kI + kU, "abcdef"});
    // A box from column 1 to column 4 takes kI, which starts at column 2. It leaves kA, which
    // starts at 0, and kU, which starts at 4, the box's right edge. On row 1 it takes columns 1 to
    // 3, "bcd".
    Drag(*editor, CellEdge(*editor, 0, 1), CellEdge(*editor, 1, 4), Qt::AltModifier);
    EXPECT_EQ(editor->SelText(), kI + "\r\nbcd");
    Key(Qt::Key_Delete);
    EXPECT_EQ(Lines(), (std::vector<std::string>{kA + kU, "aef"}));
}

TEST_F(EditorTest, BlockShowsTheCharactersItHoldsWhole)
{
    SetLines({kA + kI + kU});
    editor->SetRulerVisible(false);
    editor->SetLeftbarVisible(false);
    // The box covers columns 1 and 2, which hold only the first cell of kI, yet kI is taken
    // because it starts inside.
    Drag(*editor, CellEdge(*editor, 0, 1), CellEdge(*editor, 0, 3), Qt::AltModifier);
    ASSERT_EQ(editor->SelText(), kI);
    std::vector<bool> selected;
    editor->OnDrawLine = [&](QObject*, const std::string&, int, int, int, QRect rect, bool isSelected) {
        // Each selected part is recorded by whether it is exactly kI's two cells. It must not
        // start at column 1, where the box began.
        if (isSelected)
            selected.push_back(rect.left() == editor->TextLeft() + 2 * editor->CellWidth() &&
                               rect.width() == 2 * editor->CellWidth());
    };
    QImage image = editor->viewport()->grab().toImage();
    EXPECT_EQ(selected, std::vector<bool>{true}) << "the selected part is the two cells of the character";
    const int y = editor->RowTop(0) + 1;
    const QColor navy = TColorToQColor(clNavy);
    // The pixel in cell 1 is not navy, while the one in cell 2 is: the highlight starts at kI.
    EXPECT_NE(image.pixelColor(editor->TextLeft() + editor->CellWidth() + 1, y), navy);
    EXPECT_EQ(image.pixelColor(editor->TextLeft() + 2 * editor->CellWidth() + 1, y), navy);
}

TEST_F(EditorTest, CopyBetweenPanesKeepsEveryByte)
{
    // The bytes are copied from one editor to another through the clipboard and must come back
    // unchanged.
    std::string odd = "x\x85\x40\x80\xfd" + kA;  // an undefined pair and stray bytes
    SetLines({odd});
    editor->SelectAll();
    editor->CopyToClipboard();
    TEditor other;
    other.PasteFromClipboard();
    ASSERT_EQ(other.Lines().Count(), 1);
    EXPECT_EQ(other.Lines().Strings(0), odd);
}

TEST_F(EditorTest, PasteConvertsForeignText)
{
    SetLines({"ab"});
    editor->SetCol(1);
    // Unicode text on the clipboard is converted on paste: "日本" arrives as kNichi + kHon, and the
    // newline splits the line. The caret ends after the pasted x, at row 1, column 1.
    QGuiApplication::clipboard()->setText(QStringLiteral("日本\nx"));
    editor->PasteFromClipboard();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a" + kNichi + kHon, "xb"}));
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 1);
}

TEST_F(EditorTest, CutAndEmptyClipboard)
{
    SetLines({"abcd"});
    editor->SetSelStart(1);
    editor->SetSelLength(2);
    editor->CutToClipboard();
    EXPECT_EQ(Lines(), std::vector<std::string>{"ad"});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    // With an empty clipboard, paste changes nothing. A cut with no selection changes nothing
    // either.
    QGuiApplication::clipboard()->clear();
    editor->PasteFromClipboard();
    EXPECT_EQ(Lines(), std::vector<std::string>{"ad"});
    editor->CutToClipboard();  // nothing selected
    EXPECT_EQ(Lines(), std::vector<std::string>{"ad"});
}

// --- search ------------------------------------------------------------------

struct Hit {
    std::int64_t start;
    std::int64_t length;
    bool operator==(const Hit&) const = default;
};

// Lets gtest print a Hit when a comparison fails.
void PrintTo(const Hit& hit, std::ostream* os) { *os << "{" << hit.start << ", " << hit.length << "}"; }

struct SearchCase {
    const char* name;
    std::vector<std::string> lines;
    std::string word;
    bool forward;
    std::int64_t from;      // caret offset at the start
    std::vector<Hit> hits;  // in the order repeated searches find them
};

class EditorSearchTest : public EditorTest, public ::testing::WithParamInterface<SearchCase> {};

// Each Search starts from the current caret and selection, so repeated calls walk the hits in
// order. After the last, one more call fails instead of wrapping round.
TEST_P(EditorSearchTest, FindsHitsWithoutWrapping)
{
    const SearchCase& c = GetParam();
    SetLines(c.lines);
    editor->SetSelStart(c.from);
    for (const Hit& expected : c.hits) {
        // sfrDown searches forward; 0 searches backward.
        ASSERT_TRUE(editor->Search(c.word, c.forward ? sfrDown : 0));
        EXPECT_EQ((Hit{editor->SelStart(), editor->SelLength()}), expected);
    }
    Hit last{editor->SelStart(), editor->SelLength()};
    EXPECT_FALSE(editor->Search(c.word, c.forward ? sfrDown : 0));
    // A failed search leaves the selection as it was.
    EXPECT_EQ((Hit{editor->SelStart(), editor->SelLength()}), last) << "no hit changes nothing";
}

// "abc ABC" CR LF "xabcx": lines start at 0 and 9.
const SearchCase kSearchCases[] = {
    {"ForwardIgnoresCase", {"abc ABC", "xabcx"}, "abc", true, 0, {{0, 3}, {4, 3}, {10, 3}}},
    {"BackwardFromTheEnd", {"abc ABC", "xabcx"}, "ABC", false, 14, {{10, 3}, {4, 3}, {0, 3}}},
    {"NothingBeforeTheStart", {"abc"}, "abc", false, 0, {}},
    {"FullWidthLetters", {"\x82\x81\x82\x82", "\x82\x60\x82\x61"}, "\x82\x60\x82\x82", true, 0, {{0, 4}, {6, 4}}},
    {"NeverStartsAtATrailByte", {kSo + "x", kSo + "\\x"}, "\\x", true, 0, {{7, 2}}},
    {"AcrossALineBreak", {"abc", "xabcx"}, "c\r\nxa", true, 0, {{2, 5}}},
    // Bytes 81 are lead and second bytes alike: only a walk tells the pairs.
    {"LongRunOfLeadBytes",
     {"\x82" + std::string(41, '\x81') + "x", std::string(40, '\x81') + "\x81x"},
     "\x81x",
     true,
     0,
     {{85, 2}}},
    {"DoubleByteWord", {kA + kNichi + kHon + kNichi + kHon}, kNichi + kHon, true, 0, {{2, 4}, {6, 4}}},
};

// The case names become the test names.
INSTANTIATE_TEST_SUITE_P(Search, EditorSearchTest, ::testing::ValuesIn(kSearchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, EmptySearchChangesNothing)
{
    SetLines({"abc"});
    editor->SetCol(1);
    // An empty word finds nothing and moves neither the caret nor the selection.
    EXPECT_FALSE(editor->Search("", sfrDown));
    EXPECT_EQ(editor->Col(), 1);
    EXPECT_EQ(editor->SelLength(), 0);
}

TEST_F(EditorTest, SearchScrollsTheHitIntoView)
{
    std::vector<std::string> lines(300, "line");
    lines[250] = "needle";
    SetLines(lines);
    int topChanges = 0;
    editor->OnTopRowChange = [&](QObject*) { ++topChanges; };
    // The search ignores case, so "NEEDLE" finds "needle" on row 250.
    ASSERT_TRUE(editor->Search("NEEDLE", sfrDown));
    EXPECT_EQ(editor->Row(), 250);
    // The hit row lies between TopRow and TopRow + RowCount, that is, in view.
    EXPECT_LE(editor->TopRow(), 250);
    EXPECT_GT(editor->TopRow() + editor->RowCount(), 250);
    // Bringing the hit into view moves the top row once, raising a single OnTopRowChange.
    EXPECT_EQ(topChanges, 1);
}

}  // namespace
}  // namespace tovali::test
