// Painting: the cell grid, the selection, the draw-line event and its canvas,
// highlighted words, and the row parser.
#include "editor_fixture.h"

namespace tovali::test {
namespace {

constexpr TColor kBack = 0xF0FFFF;
const QColor kBackQ = TColorToQColor(kBack);

class EditorPaintTest : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        editor->SetColor(kBack);
        editor->SetRulerVisible(false);
        editor->SetLeftbarVisible(false);
    }

    QRect Cell(int row, int col, int cells = 1) const
    {
        return QRect(editor->TextLeft() + col * editor->CellWidth(), editor->RowTop(row),
                     cells * editor->CellWidth(), editor->RowHeight() - editor->Margin().Line());
    }

    static bool HasInk(const QImage& image, const QRect& rect, const QColor& back)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != back)
                    return true;
        return false;
    }

    static int Count(const QImage& image, const QRect& rect, const QColor& color)
    {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += image.pixelColor(x, y) == color;
        return n;
    }
};

TEST_F(EditorPaintTest, CellGridOneCellPerByte)
{
    SetLines({"a " + kA + "b", "\tx"});
    editor->Caret().SetTabSpaceCount(4);
    QImage image = Grab();
    EXPECT_TRUE(HasInk(image, Cell(0, 0), kBackQ));
    EXPECT_FALSE(HasInk(image, Cell(0, 1), kBackQ)) << "a blank cell";
    EXPECT_TRUE(HasInk(image, Cell(0, 2), kBackQ)) << "both cells of a double-byte character";
    EXPECT_TRUE(HasInk(image, Cell(0, 3), kBackQ));
    EXPECT_TRUE(HasInk(image, Cell(0, 4), kBackQ));
    EXPECT_FALSE(HasInk(image, Cell(0, 5, 10), kBackQ));
    EXPECT_FALSE(HasInk(image, Cell(1, 0, 4), kBackQ)) << "the tab's cells";
    EXPECT_TRUE(HasInk(image, Cell(1, 4), kBackQ));
    EXPECT_FALSE(HasInk(image, Cell(2, 0, 20), kBackQ)) << "below the text";
}

TEST_F(EditorPaintTest, HalfWidthGlyphsAreHalfTheFullWidthOnes)
{
    // The fixed face of the tests keeps the grid by itself: a full-width glyph
    // fills its two cells about as a half-width one fills its one.
    SetLines({"MM", kNichi});
    QImage image = Grab();
    auto inkWidth = [&](const QRect& rect) {
        int left = rect.right(), right = rect.left();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != kBackQ) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return right - left + 1;
    };
    int half = inkWidth(Cell(0, 0, 2));
    int full = inkWidth(Cell(1, 0, 2));
    EXPECT_NEAR(half, full, editor->CellWidth() / 2 + 1);
}

TEST_F(EditorPaintTest, SelectionWhiteOnNavy)
{
    SetLines({"abc"});
    editor->SetSelStart(1);
    editor->SetSelLength(1);
    QImage image = Grab();
    QColor navy = TColorToQColor(clNavy);
    QRect selected = Cell(0, 1);
    EXPECT_GT(Count(image, selected, navy), selected.width() * selected.height() / 2);
    EXPECT_GT(Count(image, selected, Qt::white), 0) << "white text";
    EXPECT_EQ(Count(image, Cell(0, 0), navy), 0);
    EXPECT_EQ(Count(image, Cell(0, 2), navy), 0);
}

struct DrawCall {
    std::string lineStr;
    int x;
    int y;
    int index;
    QRect rect;
    bool selected;
};

TEST_F(EditorPaintTest, DrawLineOncePerPartAsTheSelectionSplitsTheRow)
{
    SetLines({"a\tbc", "de", "f"});
    editor->Caret().SetTabSpaceCount(4);
    editor->SetRowCol(0, 4);  // b
    editor->SetSelLength(1);
    std::vector<DrawCall> calls;
    editor->OnDrawLine = [&](QObject* sender, const std::string& lineStr, int x, int y, int index, QRect rect,
                             bool selected) {
        EXPECT_EQ(sender, editor.get());
        calls.push_back({lineStr, x, y, index, rect, selected});
    };
    Grab();
    ASSERT_EQ(calls.size(), 5u) << "three parts of row 0, one each for rows 1 and 2, none below the text";
    const int w = editor->CellWidth();
    const int left = editor->TextLeft();
    const int right = editor->viewport()->width();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].lineStr, "a   bc") << "tabs expanded";
        EXPECT_EQ(calls[i].index, 0);
        EXPECT_EQ(calls[i].x, left);
        EXPECT_EQ(calls[i].y, editor->RowTop(0));
    }
    EXPECT_EQ(calls[0].rect, QRect(left, editor->RowTop(0), 4 * w, editor->RowHeight()));
    EXPECT_FALSE(calls[0].selected);
    EXPECT_EQ(calls[1].rect, QRect(left + 4 * w, editor->RowTop(0), w, editor->RowHeight()));
    EXPECT_TRUE(calls[1].selected);
    EXPECT_EQ(calls[2].rect, QRect(left + 5 * w, editor->RowTop(0), right - left - 5 * w, editor->RowHeight()));
    EXPECT_FALSE(calls[2].selected);
    EXPECT_EQ(calls[3].index, 1);
    EXPECT_EQ(calls[3].rect, QRect(left, editor->RowTop(1), right - left, editor->RowHeight()));
    EXPECT_EQ(calls[4].index, 2);
}

TEST_F(EditorPaintTest, DrawLineXFollowsTheHorizontalScroll)
{
    SetLines({std::string(300, 'x')});
    editor->SetLeftCol(10);
    int seenX = 0;
    editor->OnDrawLine = [&](QObject*, const std::string&, int x, int, int, QRect, bool) { seenX = x; };
    Grab();
    EXPECT_EQ(seenX, editor->TextLeft() - 10 * editor->CellWidth());
    EXPECT_EQ(editor->ScrollOffsetX(), 10 * editor->CellWidth());
}

TEST_F(EditorPaintTest, HandlerColoursTheUnselectedPartsOnly)
{
    SetLines({"abcdef"});
    editor->SetSelStart(2);
    editor->SetSelLength(2);
    const TColor green = 0x00C000;
    editor->OnDrawLine = [&](QObject* sender, const std::string& lineStr, int x, int y, int, QRect rect,
                             bool selected) {
        if (selected)
            return;
        TEditorCanvas& canvas = static_cast<TEditor*>(sender)->Canvas();
        canvas.SetBrushColor(green);
        canvas.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, rect, lineStr);
    };
    QImage image = Grab();
    QColor greenQ = TColorToQColor(green);
    QRect firstCell = Cell(0, 0);
    EXPECT_GT(Count(image, firstCell, greenQ), firstCell.width() * firstCell.height() / 2);
    EXPECT_TRUE(HasInk(image, Cell(0, 0), greenQ)) << "the text drawn again";
    EXPECT_EQ(Count(image, Cell(0, 2, 2), greenQ), 0) << "the selection keeps its colours";
    EXPECT_GT(Count(image, Cell(0, 4), greenQ), 0);
    EXPECT_GT(Count(image, Cell(0, 20), greenQ), 0) << "the part runs to the row's end";
}

TEST_F(EditorPaintTest, LineEndMarksAreDrawnAfterTheEvent)
{
    SetLines({"ab", "cd"});
    editor->Marks().SetRetMarkVisible(true);
    editor->Colors().SetRetMarkColor(clRed);
    const TColor fill = 0x00C000;
    editor->OnDrawLine = [&](QObject* sender, const std::string&, int, int, int, QRect rect, bool) {
        TEditorCanvas& canvas = static_cast<TEditor*>(sender)->Canvas();
        canvas.SetBrushColor(fill);
        canvas.FillRect(rect);
    };
    QImage image = Grab();
    EXPECT_GT(Count(image, Cell(0, 2), TColorToQColor(clRed)), 0);
    EXPECT_EQ(Count(image, Cell(0, 3, 5), TColorToQColor(clRed)), 0);
}

TEST_F(EditorPaintTest, EofMarkAfterTheLastLine)
{
    editor->Marks().SetEofMarkVisible(true);
    editor->Colors().SetEofMarkColor(clRed);
    SetLines({"ab"});
    QImage withBreak = Grab();
    EXPECT_TRUE(HasInk(withBreak, Cell(1, 0), kBackQ)) << "on the row after a last line with a break";
    editor->Lines().SetText("ab");
    QImage withoutBreak = Grab();
    EXPECT_TRUE(HasInk(withoutBreak, Cell(0, 2), kBackQ)) << "behind a last line without one";
    EXPECT_FALSE(HasInk(withoutBreak, Cell(1, 0, 6), kBackQ));
}

TEST_F(EditorPaintTest, CanvasLineLeavesOutItsEndPoint)
{
    SetLines({""});
    int y0 = 0;
    int x0 = 0;
    editor->OnDrawLine = [&](QObject* sender, const std::string&, int x, int y, int, QRect, bool) {
        TEditorCanvas& canvas = static_cast<TEditor*>(sender)->Canvas();
        canvas.SetPenColor(clRed);
        canvas.MoveTo(x + 2, y + 3);
        canvas.LineTo(x + 7, y + 3);
        canvas.MoveTo(x + 2, y + 6);
        canvas.LineTo(x + 2, y + 9);
        x0 = x + 2;
        y0 = y + 3;
    };
    QImage image = Grab();
    QColor red = TColorToQColor(clRed);
    for (int x = x0; x < x0 + 5; ++x)
        EXPECT_EQ(image.pixelColor(x, y0), red) << x;
    EXPECT_NE(image.pixelColor(x0 + 5, y0), red);
    EXPECT_EQ(image.pixelColor(x0, y0 + 5), red);
    EXPECT_NE(image.pixelColor(x0, y0 + 6), red);
}

TEST_F(EditorPaintTest, ExtTextOutStopsAtByte1000)
{
    SetLines({""});
    const int w = editor->CellWidth();
    struct Case {
        std::string text;
        bool cellFiveInked;  // the cell of byte 1000 (and its second cell for a pair)
    };
    const Case cases[] = {
        {std::string(1005, 'M'), false},
        {std::string(999, 'M') + kNichi + "MMMM", true},
    };
    for (const Case& c : cases) {
        editor->OnDrawLine = [&](QObject* sender, const std::string&, int x, int y, int, QRect rect, bool) {
            // Byte 995 lands in the first cell of the row.
            static_cast<TEditor*>(sender)->Canvas().ExtTextOut(x - 995 * w, y, ETO_CLIPPED, rect, c.text);
        };
        QImage image = Grab();
        EXPECT_TRUE(HasInk(image, Cell(0, 4), kBackQ));
        EXPECT_EQ(HasInk(image, Cell(0, 5), kBackQ), c.cellFiveInked);
        EXPECT_FALSE(HasInk(image, Cell(0, 6, 4), kBackQ));
    }
}

TEST_F(EditorPaintTest, HighlightedWordsBoldInTheirColour)
{
    SetLines({"foo foobar FOO"});
    editor->Colors().SetReserveColor(clRed);
    editor->ReserveWords().Add("foo");
    QImage image = Grab();
    auto reddish = [&](const QRect& rect) {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                QColor c = image.pixelColor(x, y);
                n += c.red() > 150 && c.green() < 120 && c.blue() < 120;
            }
        return n;
    };
    EXPECT_GT(reddish(Cell(0, 0, 3)), 0);
    EXPECT_EQ(reddish(Cell(0, 4, 6)), 0) << "a longer token is not the word";
    EXPECT_GT(reddish(Cell(0, 11, 3)), 0) << "letter case ignored";
    editor->ReserveWords().Delete(0);
    image = Grab();
    EXPECT_EQ(reddish(Cell(0, 0, 3)), 0) << "no highlighting once the list is empty";
}

TEST_F(EditorPaintTest, BarsMoveTheTextArea)
{
    int left = editor->TextLeft();
    int top = editor->TextTop();
    editor->SetLeftbarVisible(true);
    editor->SetRulerVisible(true);
    EXPECT_GT(editor->TextLeft(), left);
    EXPECT_GT(editor->TextTop(), top);
    EXPECT_EQ(editor->TextLeft(), editor->LeftbarWidth() + editor->Margin().Left());
    editor->Margin().SetLine(5);
    EXPECT_EQ(editor->RowHeight(), editor->RowTop(1) - editor->RowTop(0));
}

// --- row parser --------------------------------------------------------------

struct TokenCase {
    int kind;
    int offset;
    std::string text;
};

TEST(EditorRowParser, TabsAndDoubleByteSymbolsAreTokensOfTheirOwn)
{
    TEditor pane;
    TEditorRowParser parser(pane);
    std::string row = "ab\t\t" + kWideSpace + kWideSpace + kNichi + kHon + kA + " 12" + "\x81\x41" + "\xb1\xb2" + "\x82";
    parser.Start(row, pane.RowParseState(0));
    const TokenCase expected[] = {
        {TokenKind::Word, 0, "ab"},
        {TokenKind::Tab, 2, "\t"},
        {TokenKind::Tab, 3, "\t"},
        {TokenKind::DoubleByteSymbol, 4, kWideSpace},
        {TokenKind::DoubleByteSymbol, 6, kWideSpace},
        {TokenKind::DoubleByteWord, 8, kNichi + kHon},
        {TokenKind::DoubleByteWord, 12, kA},
        {TokenKind::Blank, 14, " "},
        {TokenKind::Number, 15, "12"},
        {TokenKind::DoubleByteSymbol, 17, "\x81\x41"},
        {TokenKind::HalfWidthKana, 19, "\xb1\xb2"},
        {TokenKind::InvalidByte, 21, "\x82"},
    };
    for (const TokenCase& e : expected) {
        TEditorToken token = parser.Next();
        EXPECT_EQ(token.Kind, e.kind) << e.offset;
        EXPECT_EQ(token.Offset, e.offset);
        EXPECT_EQ(std::string(token.Text), e.text);
    }
    EXPECT_EQ(parser.Next().Kind, TokenKind::End);
}

}  // namespace
}  // namespace tovali::test
