// The panes painted after a comparison, grabbed into images: the colour of
// each difference kind, the selection over a coloured row, the marks on tabs
// and full-width spaces, the no-colouring view and the details pane.
#include <map>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/window_fixture.h"

using tovali::TColor;
using tovali::TEditor;
using tovali::test::CountColour;
using tovali::test::Q;
using tovali::test::ShownWindowTest;
using Lines = std::vector<std::string>;

namespace {

const std::string kWideSpace = "\x81\x40";

QImage Grab(TEditor* pane)
{
    pane->Invalidate();
    return pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour most pixels of the rectangle have: the background, whatever
// glyphs stand in it.
QColor Dominant(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (const auto& [rgb, n] : counts)
        if (n > most) best = rgb, most = n;
    return QColor(best);
}

// Cells [first, last) of a row, in the viewport.
QRect Cells(const TEditor* pane, int row, int first, int last)
{
    const int w = pane->CellWidth();
    const int x = pane->TextLeft() - pane->ScrollOffsetX();
    return QRect(x + first * w, pane->RowTop(row), (last - first) * w, pane->RowHeight());
}

// The measures the marks are placed by.
struct MarkMeasures {
    explicit MarkMeasures(const TEditor* pane)
        : cw(pane->CellWidth()), tab(pane->Caret().TabSpaceCount()), side(2 * (cw - pane->Margin().Character()) - 4),
          text(Q(pane->FontColor()))
    {}
    int cw;
    int tab;
    int side;  // of a full-width space's square
    QColor text;
};

// One pixel column of a full-width space's square, from y0 to y1.
QRect SquareColumn(const TEditor* pane, const MarkMeasures& m, int x, int row)
{
    return QRect(x, pane->RowTop(row) + 2, 1, m.side);
}

class PaintingTest : public ShownWindowTest {
protected:
    TForm1& StartWith(const Lines& a, const Lines& b) { return StartShownWith(a, b, 900, 500); }
    static int RowOfKind(const tovali::DiffList& diffs, int kind)
    {
        for (const tovali::DiffEntry& e : diffs)
            if (e.Kind == kind) return e.LineNo;
        return -1;
    }
};

// Lines of all three kinds in TextA, and lines that stay. An equal line
// stands between the moved line's new place and the changed pair: right
// after a moved line the changed walk takes up again from the moved line's
// partner, which would leave "changed in A" added.
const Lines kTextA = {"keep 1", "moved line", "keep 2", "keep 3", "keep 4", "changed in A", "keep 5", "added in A"};
const Lines kTextB = {"keep 1", "keep 2", "keep 3", "moved line", "keep 4", "changed in B", "keep 5"};

TEST_F(PaintingTest, ColoursEachRowByItsKind)
{
    TForm1& w = StartWith(kTextA, kTextB);
    w.BtnChk->click();
    const QImage image = Grab(w.MemoA);
    struct Kind {
        int kind;
        TColor colour;
    } const kinds[] = {
        {tovali::kDiffAdded, w.InsColor}, {tovali::kDiffChanged, w.UpdColor}, {tovali::kDiffMoved, w.MovColor}};
    for (const Kind& k : kinds) {
        const int row = RowOfKind(w.DiffsA, k.kind);
        ASSERT_GE(row, 0) << "no entry of kind " << k.kind;
        // Past the text as well: the whole row takes the colour.
        EXPECT_EQ(Dominant(image, Cells(w.MemoA, row, 0, 40)), Q(k.colour)) << "kind " << k.kind;
    }
    EXPECT_EQ(Dominant(image, Cells(w.MemoA, 0, 0, 40)), Q(w.MemoA->Color())) << "an unmarked row";
    EXPECT_NE(
        CountColour(image, Cells(w.MemoA, RowOfKind(w.DiffsA, tovali::kDiffChanged), 0, 12), Q(w.MemoA->FontColor())),
        0)
        << "the text is drawn again over the colour";
    // TextB's pane colours from TextB's list.
    const QImage imageB = Grab(w.MemoB);
    const int changedB = RowOfKind(w.DiffsB, tovali::kDiffChanged);
    ASSERT_GE(changedB, 0);
    EXPECT_EQ(Dominant(imageB, Cells(w.MemoB, changedB, 0, 40)), Q(w.UpdColor));
}

TEST_F(PaintingTest, TheSelectedPartKeepsTheSelectionColours)
{
    TForm1& w = StartWith({"a", "b", "changed here"}, {"a", "b", "other text"});
    w.BtnChk->click();
    ASSERT_EQ(w.DiffsA.size(), 1u);
    // Bytes 3 .. 6 of line 2; every earlier line break counts two bytes.
    w.MemoA->SetSelStart((1 + 2) + (1 + 2) + 3);
    w.MemoA->SetSelLength(4);
    const QImage image = Grab(w.MemoA);
    EXPECT_EQ(Dominant(image, Cells(w.MemoA, 2, 0, 3)), Q(w.UpdColor)) << "before the selection";
    EXPECT_EQ(Dominant(image, Cells(w.MemoA, 2, 3, 7)), Q(w.MemoA->Colors().SelectBkColor())) << "selected";
    EXPECT_EQ(Dominant(image, Cells(w.MemoA, 2, 7, 30)), Q(w.UpdColor)) << "after the selection";
}

TEST_F(PaintingTest, NothingIsColouredWhileTheNoColouringViewIsOn)
{
    TForm1& w = StartWith(kTextA, kTextB);
    w.BtnChk->click();
    const int row = RowOfKind(w.DiffsA, tovali::kDiffChanged);
    ASSERT_GE(row, 0);
    w.PopANoErrShow->setChecked(true);
    EXPECT_EQ(Dominant(Grab(w.MemoA), Cells(w.MemoA, row, 0, 40)), Q(w.MemoA->Color()));
    EXPECT_EQ(Dominant(Grab(w.MemoB), Cells(w.MemoB, row, 0, 40)), Q(w.MemoB->Color()));
    w.PopANoErrShow->setChecked(false);
    EXPECT_EQ(Dominant(Grab(w.MemoA), Cells(w.MemoA, row, 0, 40)), Q(w.UpdColor));
}

// The rows keep the colours of the last result while the text is edited.
TEST_F(PaintingTest, ColoursStayOnTheirRowNumbersWhileEditing)
{
    TForm1& w = StartWith({"a", "b", "x"}, {"a", "b", "y"});
    w.BtnChk->click();
    w.MemoA->Lines().Insert(0, "inserted");
    EXPECT_EQ(Dominant(Grab(w.MemoA), Cells(w.MemoA, 2, 0, 20)), Q(w.UpdColor));
    EXPECT_EQ(Dominant(Grab(w.MemoA), Cells(w.MemoA, 3, 0, 20)), Q(w.MemoA->Color()));
}

TEST_F(PaintingTest, MarksATabInTheTextColourAndInsideTheSelectionInTheSelectionColour)
{
    // The tab on the second row, away from the caret.
    TForm1& w = StartWith({"plain", "\tx"}, {"plain", "\tx"});
    const int tab = w.MemoA->Caret().TabSpaceCount();
    const QRect tabCells = Cells(w.MemoA, 1, 0, tab);
    const QColor text = Q(w.MemoA->FontColor());
    const QColor selText = Q(w.MemoA->Colors().SelectColor());

    w.TabShow = true;
    EXPECT_GT(CountColour(Grab(w.MemoA), tabCells, text), 0);
    w.TabShow = false;
    EXPECT_EQ(CountColour(Grab(w.MemoA), tabCells, text), 0) << "a tab is blank without its mark";

    w.TabShow = true;
    w.MemoA->SetSelStart(5 + 2);
    w.MemoA->SetSelLength(2);
    const QImage selected = Grab(w.MemoA);
    EXPECT_GT(CountColour(selected, tabCells, selText), 0);
    EXPECT_EQ(CountColour(selected, tabCells, text), 0);
}

// A full-width space after two tabs stands where the tabs have widened the
// row to: its square's left side is the column two pixels into its cell.
TEST_F(PaintingTest, MarksAFullWidthSpaceAtItsPlaceAfterTabs)
{
    TForm1& w = StartWith({"\t\t" + kWideSpace + "x", "a" + kWideSpace + kWideSpace}, {"z"});
    w.TabShow = false;  // the space is placed by the tabs' width all the same
    w.DSpcShow = true;
    TEditor* pane = w.MemoA;
    const MarkMeasures m(pane);
    const int cw = m.cw;
    const int side = m.side;
    const QColor text = m.text;
    const QImage image = Grab(pane);

    const auto column = [&](int x, int row) { return SquareColumn(pane, m, x, row); };
    const int x0 = pane->TextLeft() + 2 * m.tab * cw + 2;
    EXPECT_EQ(CountColour(image, column(x0, 0), text), side) << "left side";
    EXPECT_EQ(CountColour(image, column(x0 + side, 0), text), side) << "right side";
    EXPECT_EQ(CountColour(image, column(x0 - 1, 0), text), 0);
    EXPECT_EQ(CountColour(image, column(x0 + side / 2, 0), text), 2) << "only the top and bottom sides";

    // A run of spaces: one square each.
    for (const int cell : {1, 3}) {
        const int x = pane->TextLeft() + cell * cw + 2;
        EXPECT_EQ(CountColour(image, column(x, 1), text), side) << "cell " << cell;
    }

    w.DSpcShow = false;
    EXPECT_EQ(CountColour(Grab(pane), column(x0, 0), text), 0);
}

// A changed row of 5,000 bytes is drawn again whole: at its end (End) its
// text stands on the colour, the difference near its last byte visible.
TEST_F(PaintingTest, AColouredRowIsDrawnAgainToItsEnd)
{
    TForm1& w = StartWith({"a", std::string(4990, 'm') + "mmmmmAAAAA"}, {"a", std::string(4990, 'm') + "mmmmmBBBBB"});
    w.BtnChk->click();
    ASSERT_EQ(RowOfKind(w.DiffsA, tovali::kDiffChanged), 1);
    w.MemoA->SetFocus();
    w.MemoA->SetRow(1);
    QTest::keyClick(w.MemoA, Qt::Key_End);
    ASSERT_EQ(w.MemoA->Col(), 5000);
    ASSERT_GT(w.MemoA->LeftCol(), 4900);
    const QImage image = Grab(w.MemoA);
    const QColor text = Q(w.MemoA->FontColor());
    for (int cell = 4990; cell < 5000; ++cell)
        EXPECT_GT(CountColour(image, Cells(w.MemoA, 1, cell, cell + 1), text), 0) << "byte " << cell;
    EXPECT_EQ(Dominant(image, Cells(w.MemoA, 1, 4990, 5000)), Q(w.UpdColor));
}

// A mark belongs to the part of the row its cell begins in: a tab or a
// full-width space just before the selection keeps its mark in the text
// colour when the selected part after it is drawn.
TEST_F(PaintingTest, MarksBeforeTheSelectionKeepTheTextColour)
{
    // Below the first row, away from the caret.
    TForm1& w = StartWith({"plain", "\tx", kWideSpace + "y"}, {"z"});
    w.TabShow = true;
    w.DSpcShow = true;
    TEditor* pane = w.MemoA;
    const MarkMeasures m(pane);
    const QColor text = m.text;
    const QRect tabCells = Cells(pane, 1, 0, m.tab);
    const QRect leftSide = SquareColumn(pane, m, pane->TextLeft() + 2, 2);

    const QImage plain = Grab(pane);
    const int tabMark = CountColour(plain, tabCells, text);
    ASSERT_GT(tabMark, 0);
    ASSERT_EQ(CountColour(plain, leftSide, text), m.side);

    pane->SetSelStart(5 + 2 + 1);  // the x after the tab
    pane->SetSelLength(1);
    EXPECT_EQ(CountColour(Grab(pane), tabCells, text), tabMark);
    pane->SetSelStart(5 + 2 + 2 + 2 + 2);  // the y after the full-width space
    pane->SetSelLength(1);
    EXPECT_EQ(CountColour(Grab(pane), leftSide, text), m.side);
}

// The details pane gets the marks and never a colour.
TEST_F(PaintingTest, TheDetailsPaneShowsMarksButNoColour)
{
    TForm1& w = StartWith({"a", "b"}, {"a", "c"});
    w.BtnChk->click();
    ASSERT_FALSE(w.DiffsA.empty());
    w.PnlUpdate->show();
    QApplication::processEvents();
    TEditor* info = w.InfoMemo;
    info->Lines().Assign(Lines{"\tb", "\tc"});
    w.TabShow = true;
    const QImage image = Grab(info);
    const int tab = info->Caret().TabSpaceCount();
    EXPECT_GT(CountColour(image, Cells(info, 1, 0, tab), Q(info->FontColor())), 0);
    EXPECT_EQ(Dominant(image, Cells(info, 1, 0, 20)), Q(info->Color()));
}

}  // namespace
