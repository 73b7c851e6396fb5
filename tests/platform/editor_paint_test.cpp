// Painting: the cell grid, the selection, the draw-line event and its canvas,
// highlighted words, and the row parser.
#include "editor_fixture.h"

namespace tovali::test {
namespace {

constexpr TColor kBack = 0xF0FFFF;
const QColor kBackQ = TColorToQColor(kBack);

// Every paint test starts from a background of kBack with the ruler and left bar hidden. The text
// area's place then comes from the margins alone, and pixel checks can treat anything other than
// kBackQ as ink.
class EditorPaintTest : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The colour is set before any Grab so that empty cells come out exactly kBackQ, which
        // HasInk and Count compare against.
        editor->SetColor(kBack);
        editor->SetRulerVisible(false);
        editor->SetLeftbarVisible(false);
    }

    // This is the rectangle of `cells` cells from column col on row, in viewport pixels. Its
    // height leaves out Margin().Line(), so the line spacing under the text is never counted as a
    // cell. With CellWidth 8, Cell(0, 3, 2) starts at TextLeft() + 24 and is 16 pixels wide.
    QRect Cell(int row, int col, int cells = 1) const
    {
        return QRect(editor->TextLeft() + col * editor->CellWidth(), editor->RowTop(row), cells * editor->CellWidth(),
                     editor->RowHeight() - editor->Margin().Line());
    }

    // QRect's right() and bottom() are inclusive, so the loops visit exactly width × height
    // pixels. It returns at the first pixel that differs from back, and returns false for an empty
    // rectangle.
    static bool HasInk(const QImage& image, const QRect& rect, const QColor& back)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixelColor(x, y) != back) return true;
        return false;
    }

    // Only exact colour matches count, so antialiased edge pixels of a glyph are not included in
    // the total.
    static int Count(const QImage& image, const QRect& rect, const QColor& color)
    {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) n += image.pixelColor(x, y) == color;
        return n;
    }
};

// Row 0 is "a " + kA + "b": a in cell 0, the blank in 1, kA in 2 and 3, b in 4, and nothing from
// cell 5 on. With four spaces to a tab, row 1's tab covers cells 0 to 3 and x lands in cell 4.
TEST_F(EditorPaintTest, CellGridOneCellPerByte)
{
    SetLines({"a " + kA + "b", "\tx"});
    // The tab width is set before Grab, because the grid positions of row 1 depend on it.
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
    // left and right start crossed (left at the right edge, right at the left edge), so any ink
    // pulls them outward. With no ink the result is rect.left() - rect.right() + 1, which is not
    // positive for rectangles wider than one pixel.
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
    // Both measurements cover cells 0 and 1: two half-width M glyphs on row 0, one kNichi on row
    // 1.
    int half = inkWidth(Cell(0, 0, 2));
    int full = inkWidth(Cell(1, 0, 2));
    // The two widths may differ by up to half a cell plus one pixel of rounding.
    EXPECT_NEAR(half, full, editor->CellWidth() / 2 + 1);
}

TEST_F(EditorPaintTest, SelectionWhiteOnNavy)
{
    SetLines({"abc"});
    // SetSelStart(1) with SetSelLength(1) selects "b", which sits in cell 1.
    editor->SetSelStart(1);
    editor->SetSelLength(1);
    QImage image = Grab();
    QColor navy = TColorToQColor(clNavy);
    QRect selected = Cell(0, 1);
    // More than half of the selected cell is navy: that is the selection background, and the white
    // text is drawn over it.
    EXPECT_GT(Count(image, selected, navy), selected.width() * selected.height() / 2);
    EXPECT_GT(Count(image, selected, Qt::white), 0) << "white text";
    EXPECT_EQ(Count(image, Cell(0, 0), navy), 0);
    EXPECT_EQ(Count(image, Cell(0, 2), navy), 0);
}

// One OnDrawLine call, holding every argument the handler received so the test can check them
// afterwards.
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
    // With a tab width of 4, row 0 becomes "a   bc": a in cell 0, the tab in 1 to 3, b in 4, c in
    // 5. The caret at column 4 with a length of 1 selects b alone, so row 0 is sent in three
    // parts.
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
    // One call per same-state part of a row: unselected, selected, unselected on row 0, then one
    // each on the two following rows.
    ASSERT_EQ(calls.size(), 5u) << "three parts of row 0, one each for rows 1 and 2, none below the text";
    const int w = editor->CellWidth();
    const int left = editor->TextLeft();
    // A row's last part runs to the viewport's right edge, not just to the end of its text.
    const int right = editor->viewport()->width();
    // Every part of a row carries the whole expanded row and the same origin. Only rect and
    // selected change, so a handler draws the full text clipped to rect.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].lineStr, "a   bc") << "tabs expanded";
        EXPECT_EQ(calls[i].index, 0);
        EXPECT_EQ(calls[i].x, left);
        EXPECT_EQ(calls[i].y, editor->RowTop(0));
    }
    // Unlike Cell(), these rects use the full RowHeight, line spacing included.
    EXPECT_EQ(calls[0].rect, QRect(left, editor->RowTop(0), 4 * w, editor->RowHeight()));
    EXPECT_FALSE(calls[0].selected);
    EXPECT_EQ(calls[1].rect, QRect(left + 4 * w, editor->RowTop(0), w, editor->RowHeight()));
    EXPECT_TRUE(calls[1].selected);
    // Cell 5 through the viewport's right edge: with left 4, w 8 and a width of 400, that is x 44
    // and width 356.
    EXPECT_EQ(calls[2].rect, QRect(left + 5 * w, editor->RowTop(0), right - left - 5 * w, editor->RowHeight()));
    EXPECT_FALSE(calls[2].selected);
    EXPECT_EQ(calls[3].index, 1);
    EXPECT_EQ(calls[3].rect, QRect(left, editor->RowTop(1), right - left, editor->RowHeight()));
    EXPECT_EQ(calls[4].index, 2);
}

// Scrolling ten columns to the left moves the draw origin ten cells left of the text area, so byte
// 10 appears in the first visible cell. With CellWidth 8, x is TextLeft() - 80.
TEST_F(EditorPaintTest, DrawLineXFollowsTheHorizontalScroll)
{
    SetLines({std::string(300, 'x')});
    editor->SetLeftCol(10);
    int seenX = 0;
    // Only the last call is kept; the single row gives the same x in every call anyway.
    editor->OnDrawLine = [&](QObject*, const std::string&, int x, int, int, QRect, bool) { seenX = x; };
    Grab();
    EXPECT_EQ(seenX, editor->TextLeft() - 10 * editor->CellWidth());
    EXPECT_EQ(editor->ScrollOffsetX(), 10 * editor->CellWidth());
}

// abcdef with bytes 2 and 3 selected gives three parts. The handler repaints only the unselected
// parts, so cells 0 and 1 and cells 4 onward turn green, while cells 2 and 3 keep the editor's
// selection colours.
TEST_F(EditorPaintTest, HandlerColoursTheUnselectedPartsOnly)
{
    SetLines({"abcdef"});
    editor->SetSelStart(2);
    editor->SetSelLength(2);
    const TColor green = 0x00C000;
    editor->OnDrawLine = [&](QObject* sender, const std::string& lineStr, int x, int y, int, QRect rect,
                             bool selected) {
        if (selected) return;
        // The sender is the editor itself, which is why the cast to TEditor can reach its canvas.
        TEditorCanvas& canvas = static_cast<TEditor*>(sender)->Canvas();
        canvas.SetBrushColor(green);
        // With ETO_OPAQUE the rect comes out in the brush colour, as the checks below expect.
        // ETO_CLIPPED keeps the text inside rect.
        canvas.ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, rect, lineStr);
    };
    QImage image = Grab();
    QColor greenQ = TColorToQColor(green);
    QRect firstCell = Cell(0, 0);
    // More than half of cell 0 is green fill, yet it still holds other pixels, so the letter was
    // drawn over the fill.
    EXPECT_GT(Count(image, firstCell, greenQ), firstCell.width() * firstCell.height() / 2);
    EXPECT_TRUE(HasInk(image, Cell(0, 0), greenQ)) << "the text drawn again";
    EXPECT_EQ(Count(image, Cell(0, 2, 2), greenQ), 0) << "the selection keeps its colours";
    EXPECT_GT(Count(image, Cell(0, 4), greenQ), 0);
    // Cell 20 lies past the text but inside the last part, which reaches the row's end.
    EXPECT_GT(Count(image, Cell(0, 20), greenQ), 0) << "the part runs to the row's end";
}

// The handler floods every part with green, yet a red mark still shows in cell 2, just past "ab".
// That can only be if the return mark is painted after OnDrawLine. Cells 3 to 7 hold no red.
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
    // The mark settings are made before the text is set, so both grabs below draw with them.
    editor->Marks().SetEofMarkVisible(true);
    editor->Colors().SetEofMarkColor(clRed);
    SetLines({"ab"});
    // As the message says, SetLines leaves the last line ending in a break, so the mark goes on
    // row 1. SetText("ab") leaves no break, so the mark goes right behind b, in cell 2.
    QImage withBreak = Grab();
    EXPECT_TRUE(HasInk(withBreak, Cell(1, 0), kBackQ)) << "on the row after a last line with a break";
    editor->Lines().SetText("ab");
    QImage withoutBreak = Grab();
    EXPECT_TRUE(HasInk(withoutBreak, Cell(0, 2), kBackQ)) << "behind a last line without one";
    EXPECT_FALSE(HasInk(withoutBreak, Cell(1, 0, 6), kBackQ));
}

// LineTo leaves out its end point. From (x+2, y+3) to (x+7, y+3) the pixels x+2 to x+6 are drawn
// but not x+7. From y+6 to y+9 the rows y+6 to y+8 are drawn but not y+9, which is y0+6.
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
    // x0 to x0+4 are five pixels, the full length of the horizontal line without its end.
    for (int x = x0; x < x0 + 5; ++x) EXPECT_EQ(image.pixelColor(x, y0), red) << x;
    EXPECT_NE(image.pixelColor(x0 + 5, y0), red);
    EXPECT_EQ(image.pixelColor(x0, y0 + 5), red);
    EXPECT_NE(image.pixelColor(x0, y0 + 6), red);
}

// A draw-line handler's text is drawn however long it is: the tail of a
// long row is not left to the brush alone.
TEST_F(EditorPaintTest, ExtTextOutDrawsTheWholeText)
{
    SetLines({""});
    const int w = editor->CellWidth();
    // Both texts are 5005 bytes long. The second has kNichi at bytes 999 and 1000, far left of the
    // visible part, so its cells must not shift the later bytes off the one-byte-per-cell grid.
    // With the origin 4995 cells to the left, bytes 4995 to 5004 fill cells 0 to 9.
    const std::string texts[] = {std::string(5005, 'M'), std::string(999, 'M') + kNichi + std::string(4004, 'M')};
    for (const std::string& text : texts) {
        editor->OnDrawLine = [&](QObject* sender, const std::string&, int x, int y, int, QRect rect, bool) {
            // Byte 4995 lands in the first cell of the row.
            static_cast<TEditor*>(sender)->Canvas().ExtTextOut(x - 4995 * w, y, ETO_CLIPPED, rect, text);
        };
        QImage image = Grab();
        for (int cell = 0; cell < 10; ++cell)
            EXPECT_TRUE(HasInk(image, Cell(0, cell), kBackQ)) << "byte " << 4995 + cell;
        // Cells 10 to 13 lie past the 5005th byte, so they stay background.
        EXPECT_FALSE(HasInk(image, Cell(0, 10, 4), kBackQ)) << "past the text";
    }
}

TEST_F(EditorPaintTest, HighlightedWordsBoldInTheirColour)
{
    // foo is in cells 0 to 2, foobar in 4 to 9, FOO in 11 to 13. Only whole tokens that equal the
    // word, in any case, are highlighted.
    SetLines({"foo foobar FOO"});
    editor->Colors().SetReserveColor(clRed);
    editor->ReserveWords().Add("foo");
    QImage image = Grab();
    // Red is judged by thresholds, not by an exact clRed, so that antialiased and bold strokes
    // still count.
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
    // Deleting entry 0 empties the list, since "foo" was its only word.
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
    // The text area starts after the left bar and the left margin.
    EXPECT_EQ(editor->TextLeft(), editor->LeftbarWidth() + editor->Margin().Left());
    editor->Margin().SetLine(5);
    // With a line margin of 5, the row pitch equals RowHeight, so RowHeight includes the line
    // spacing that Cell() subtracts.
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
    // The parser reads rows of the pane and starts from that pane's parse state for row 0.
    TEditor pane;
    TEditorRowParser parser(pane);
    // The bytes sit at these offsets: ab 0-1, tabs 2 and 3, two kWideSpace at 4 and 6, kNichi +
    // kHon at 8-11, kA 12-13, blank 14, "12" 15-16, then pairs at 17 and 19. The single byte at 21
    // ends the row.
    std::string row =
        "ab\t\t" + kWideSpace + kWideSpace + kNichi + kHon + kA + " 12" + "\x81\x41" + "\xb1\xb2" + "\x82";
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
    // Next hands out one token per call in row order. Kind, byte offset and text must all match.
    for (const TokenCase& e : expected) {
        TEditorToken token = parser.Next();
        EXPECT_EQ(token.Kind, e.kind) << e.offset;
        EXPECT_EQ(token.Offset, e.offset);
        EXPECT_EQ(std::string(token.Text), e.text);
    }
    // Once the row is used up, Next reports End.
    EXPECT_EQ(parser.Next().Kind, TokenKind::End);
}

// The ink of a double-byte character in its two cells, across its whole row
// (line spacing included).
class GlyphCellTest : public EditorPaintTest {
public:
    // This differs from Cell() by covering the full RowHeight, line spacing included. That lets a
    // line's ink be checked right to the next row's top.
    QRect RowCells(int row, int col, int cells = 2) const
    {
        return QRect(editor->TextLeft() + col * editor->CellWidth(), editor->RowTop(row), cells * editor->CellWidth(),
                     editor->RowHeight());
    }
    static bool InkAt(const QImage& image, int x, int y) { return image.pixelColor(x, y) != kBackQ; }
    static bool InkInColumn(const QImage& image, int x, const QRect& rect)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            if (InkAt(image, x, y)) return true;
        return false;
    }
    static bool InkInRow(const QImage& image, int y, const QRect& rect)
    {
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (InkAt(image, x, y)) return true;
        return false;
    }
};

// Box-drawing lines reach both edges of their two cells and the top and
// bottom of their row, so that a table joins across characters and rows.
TEST_F(GlyphCellTest, BoxDrawingLinesReachTheirCellsEdges)
{
    const std::string h = "\x84\x9f", v = "\x84\xa0", topLeft = "\x84\xa1", cross = "\x84\xa9";
    const std::string heavyH = "\x84\xaa", heavyCross = "\x84\xb4";
    // Row 0 puts the corner in cells 2-3 and two horizontals in 4-7. Rows 1 and 2 put a vertical
    // in 2-3, with the cross in 6-7 on row 1 and the heavy horizontal and heavy cross in 4-7 on
    // row 2. A line margin of 3 leaves a spacing gap that the vertical strokes must bridge.
    editor->Margin().SetLine(3);
    // Two blanks first: the caret stands in them.
    SetLines({"  " + topLeft + h + h, "  " + v + "  " + cross, "  " + v + heavyH + heavyCross});
    const QImage image = Grab();
    const QRect corner = RowCells(0, 2), line = RowCells(0, 4, 4);
    // ─ ─: every pixel column of both characters has ink; so does the
    // corner's right half, but not its left edge nor its top.
    for (int x = line.left(); x <= line.right(); ++x) EXPECT_TRUE(InkInColumn(image, x, line)) << x;
    EXPECT_TRUE(InkInColumn(image, corner.right(), corner));
    EXPECT_FALSE(InkInColumn(image, corner.left(), corner));
    EXPECT_FALSE(InkInRow(image, corner.top(), corner));
    EXPECT_TRUE(InkInRow(image, corner.bottom(), corner));
    // The corner's down arm, the │ of rows 1 and 2 below it: one unbroken
    // line down to the bottom of row 2, through the line spacing.
    const int middle = corner.left() + corner.width() / 2;
    // It runs from the corner's vertical middle down to, but not including, row 3's top: the
    // corner, rows 1 and 2, and each spacing gap between them.
    for (int y = corner.top() + editor->RowHeight() / 2; y < editor->RowTop(3); ++y)
        EXPECT_TRUE(InkInRow(image, y, QRect(middle - 1, y, 3, 1))) << y;
    // ┼ reaches all four edges; ━ ╋ are heavier than ─ ┼.
    const QRect plus = RowCells(1, 6);
    EXPECT_TRUE(InkInColumn(image, plus.left(), plus));
    EXPECT_TRUE(InkInColumn(image, plus.right(), plus));
    EXPECT_TRUE(InkInRow(image, plus.top(), plus));
    EXPECT_TRUE(InkInRow(image, plus.bottom(), plus));
    // Ink pixels in the leftmost pixel column of a cell pair over its full row height. For a
    // horizontal stroke that reaches the edge, this is the stroke's thickness.
    const auto thickness = [&](const QRect& cells) {
        int n = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y) n += InkAt(image, cells.left(), y);
        return n;
    };
    // The heavy horizontal in row 2, cells 4-5, against the light one in row 0, cells 4-5.
    EXPECT_GT(thickness(RowCells(2, 4)), thickness(RowCells(0, 4)));
    EXPECT_GE(thickness(RowCells(0, 4)), 1);
    EXPECT_TRUE(InkInColumn(image, RowCells(2, 6).right(), RowCells(2, 6)));
}

// A double-byte letter that the face draws narrow stands in the middle of its
// two cells, by its ink, at every size; a full-width glyph keeps its place.
TEST_F(GlyphCellTest, NarrowDoubleByteLettersAreCentredInTheirCells)
{
    const struct {
        const char* name;
        std::string bytes;
    } letters[] = {
        {"Greek Alpha", "\x83\x9f"},
        {"Greek Iota", "\x83\xa8"},
        {"Greek alpha", "\x83\xbf"},
        {"Cyrillic A", "\x84\x40"},
        {"Cyrillic short I", "\x84\x4c"},
        {"Cyrillic Ya", "\x84\x5a"},
        {"Cyrillic be", "\x84\x72"},
        {"Roman numeral one", "\x87\x54"},
        {"Roman numeral four", "\x87\x57"},
        {"small roman four", "\xfa\x43"},
        {"kanji", kNichi},
        {"kana", kA},
    };
    // Three pixel heights, since rounding of the cell width and glyph width changes with size.
    for (int pixels : {13, 16, 20}) {
        editor->SetFontPixelHeight(pixels);
        for (const auto& letter : letters) {
            SCOPED_TRACE(std::string(letter.name) + " at " + std::to_string(pixels) + " pixels");
            // The M on each side keeps the letter in cells 1 and 2, between half-width neighbours.
            SetLines({"M" + letter.bytes + "M"});
            const QImage image = Grab();
            const QRect cells = RowCells(0, 1);
            // left and right start outside the cells, so the ASSERT_LE below fails when no column
            // holds ink.
            int left = cells.right() + 1, right = cells.left() - 1;
            for (int x = cells.left(); x <= cells.right(); ++x)
                if (InkInColumn(image, x, cells)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            ASSERT_LE(left, right);
            // Centres in half pixels, the ink's and the two cells': a pixel
            // apart at most, where the ink's width and the cells' differ in
            // parity.
            EXPECT_NEAR(left + right + 1, 2 * cells.left() + cells.width(), 2) << left << ".." << right;
        }
    }
}

}  // namespace
}  // namespace tovali::test
