// The overview bar grabbed into images: the two columns in the pane colour,
// the button face below a shorter text, one tick per entry in its kind's
// colour; and the markers laid out over the columns.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/paintbox.h"
#include "platform/ui/selshape.h"
#include "support/scripted_file_dialogs.h"
#include "support/window_fixture.h"

using tovali::DiffEntry;
using tovali::TColor;
using tovali::test::Numbered;
using tovali::test::Q;
using tovali::test::ScriptedFileDialogs;
using tovali::test::ShownWindowTest;

namespace {

constexpr TColor kPane = 0x00E0F0D0;
constexpr TColor kIns = 0x000000C0;
constexpr TColor kUpd = 0x0000C000;
constexpr TColor kMov = 0x00C00000;

class OverviewBarTest : public ShownWindowTest {
protected:
    TForm1& StartColoured()
    {
        TForm1& w = StartShown();
        w.MemoA->SetColor(kPane);
        w.MemoB->SetColor(kPane);
        w.InsColor = kIns;
        w.UpdColor = kUpd;
        w.MovColor = kMov;
        return w;
    }
    static QImage Grab(TForm1& w) { return w.TextArea->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }
    // Rows of column x whose colour is c.
    static int RowsOf(const QImage& image, int x, const QColor& c)
    {
        return tovali::test::CountColour(image, QRect(x, 0, 1, image.height()), c);
    }
    static QColor Face(TForm1& w) { return w.TextArea->palette().color(QPalette::Button); }
};

TEST_F(OverviewBarTest, BothPanesEmptyFillBothColumnsWhole)
{
    TForm1& w = StartColoured();
    w.PnlErrResize(nullptr);
    EXPECT_EQ(w.OverviewScale, 1);
    const int h = w.TextArea->height();
    ASSERT_GT(h, 100);
    EXPECT_EQ(w.OverviewRectA, QRect(QPoint(4, 0), QPoint(10, h - 1)));
    EXPECT_EQ(w.OverviewRectB, QRect(QPoint(16, 0), QPoint(22, h - 1)));
    const QImage image = Grab(w);
    for (int x : {4, 7, 10, 16, 22}) EXPECT_EQ(RowsOf(image, x, Q(kPane)), h) << x;
    // Outside the columns the bar is not painted in the pane colour.
    for (int x : {0, 3, 11, 15, 23, 25}) EXPECT_EQ(RowsOf(image, x, Q(kPane)), 0) << x;
}

TEST_F(OverviewBarTest, TheShorterTextsColumnEndsInTheButtonFace)
{
    TForm1& w = StartColoured();
    w.MemoA->Lines().Assign(Numbered(1000));
    w.MemoB->Lines().Assign(Numbered(250));
    EXPECT_EQ(w.OverviewLinesA, 1000);
    EXPECT_EQ(w.OverviewLinesB, 250);
    EXPECT_EQ(w.OverviewScale, 1000);
    const int h = w.TextArea->height();
    const int quarter = h * 250 / 1000;
    EXPECT_EQ(w.OverviewRectB.bottom() + 1, quarter);
    const QImage image = Grab(w);
    EXPECT_EQ(RowsOf(image, 7, Q(kPane)), h);
    for (int x : {16, 22}) {
        EXPECT_EQ(RowsOf(image, x, Q(kPane)), quarter) << x;
        EXPECT_EQ(At(image, x, quarter - 1), Q(kPane)) << x;
        EXPECT_EQ(RowsOf(image, x, Face(w)), h - quarter) << x;
        EXPECT_EQ(At(image, x, quarter), Face(w)) << x;
    }
}

TEST_F(OverviewBarTest, OneTickPerEntryInItsKindsColour)
{
    TForm1& w = StartColoured();
    w.MemoA->Lines().Assign(Numbered(1000));
    w.MemoB->Lines().Assign(Numbered(1000));
    const int h = w.TextArea->height();
    ASSERT_GT(h, 100);
    const auto y = [h](int line) { return h * line / 1000; };
    // Lines 0 and 1 fall on one pixel row: the later entry shows.
    w.DiffsA = {DiffEntry{100, 0, 1, 0}, DiffEntry{400, 0, 2, 0}, DiffEntry{700, 0, 3, 0}, DiffEntry{900, 0, 4, 0}};
    w.DiffsB = {DiffEntry{0, 0, 3, 0}, DiffEntry{1, 0, 1, 0}, DiffEntry{500, 0, 2, 0}};
    w.TextAreaPaint(nullptr);
    const QImage image = Grab(w);
    const struct {
        int left;
        int line;
        QColor colour;
    } ticks[] = {{4, 100, Q(kIns)},  {4, 400, Q(kUpd)}, {4, 700, Q(kMov)},
                 {4, 900, Q(kPane)}, {16, 1, Q(kIns)},  {16, 500, Q(kUpd)}};
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.line);
        // Seven pixels wide, one high.
        for (int x = t.left; x < t.left + 7; ++x) EXPECT_EQ(At(image, x, y(t.line)), t.colour) << x;
        EXPECT_NE(At(image, t.left + 7, y(t.line)), t.colour);
        EXPECT_NE(At(image, t.left - 1, y(t.line)), t.colour);
        EXPECT_EQ(At(image, t.left + 3, y(t.line) + 1), Q(kPane));
    }
    EXPECT_EQ(RowsOf(image, 7, Q(kIns)), 1);
    EXPECT_EQ(RowsOf(image, 19, Q(kMov)), 0);
}

// The compare command's result comes out on the bar.
TEST_F(OverviewBarTest, AComparisonDrawsItsTicks)
{
    TForm1& w = StartColoured();
    std::vector<std::string> a = Numbered(100);
    std::vector<std::string> b = a;
    b.insert(b.begin() + 50, "added");
    Fill(w, a, b);
    w.BtnChk->click();
    const QImage image = Grab(w);
    const int h = w.TextArea->height();
    EXPECT_EQ(At(image, 19, h * 50 / 101), Q(kIns));
    EXPECT_EQ(RowsOf(image, 19, Q(kIns)), 1);
    EXPECT_EQ(RowsOf(image, 7, Q(kIns)), 0);
}

TEST_F(OverviewBarTest, AMarkerCoversTheWholeBarWhileItsTextFits)
{
    TForm1& w = StartColoured();
    const int h = w.TextArea->height();
    const int rows = w.MemoA->RowCount();
    ASSERT_GT(rows, 3);
    EXPECT_EQ(w.TextArea->y(), 2);
    EXPECT_EQ(w.BvlErrA->x(), 3);
    EXPECT_EQ(w.BvlErrB->x(), 15);
    EXPECT_EQ(w.BvlErrA->width(), 13);
    EXPECT_EQ(w.BvlErrB->width(), 13);

    w.MemoA->Lines().Assign(Numbered(rows - 1));
    w.MemoB->Lines().Assign(Numbered(4 * rows));
    EXPECT_EQ(w.BvlErrA->Top(), 2);
    EXPECT_EQ(w.BvlErrA->Height(), h);
    EXPECT_FALSE(w.BvlErrA->isEnabled());
    EXPECT_TRUE(w.BvlErrB->isEnabled());
    EXPECT_EQ(w.BvlErrB->Height(), h * rows / (4 * rows) + 1);

    // Its share once the text reaches the pane's rows; the layout follows
    // the change of the line count.
    w.MemoA->Lines().Add("one more");
    EXPECT_TRUE(w.BvlErrA->isEnabled());
    EXPECT_EQ(w.BvlErrA->Height(), h * rows / (4 * rows) + 1);
    w.MemoA->SetTopRow(rows / 2);
    EXPECT_EQ(w.BvlErrA->Top(), 2 + h * (rows / 2) / (4 * rows));

    // The marker of a short text still follows its top row, down below the bar.
    w.MemoB->Lines().Assign(Numbered(2));
    w.MemoA->Lines().Assign(Numbered(4));
    ASSERT_EQ(w.OverviewScale, 4);
    EXPECT_FALSE(w.BvlErrA->isEnabled());
    w.MemoA->SetTopRow(3);
    EXPECT_EQ(w.BvlErrA->Top(), 2 + h * 3 / 4);
    EXPECT_GT(w.BvlErrA->Top() + w.BvlErrA->Height(), w.PnlErr->height());
}

// The markers' outlines stand over their columns without hiding them.
TEST_F(OverviewBarTest, TheMarkersAreHollowOutlines)
{
    TForm1& w = StartColoured();
    w.MemoA->Lines().Assign(Numbered(1000));
    w.MemoB->Lines().Assign(Numbered(1000));
    w.MemoB->SetTopRow(500);
    const QImage bar = w.PnlErr->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect a = w.BvlErrA->geometry();
    const QRect b = w.BvlErrB->geometry();
    ASSERT_GT(a.height(), 4);
    const QColor outline = QColor(bar.pixel(a.left(), a.top() + 1));
    EXPECT_NE(outline, Q(kPane));
    EXPECT_EQ(QColor(bar.pixel(a.right(), a.top() + 1)), outline);
    EXPECT_EQ(QColor(bar.pixel(b.left() + 3, b.bottom())), outline);
    // Inside the outline, TextA's column shows through (x 6 of PnlErr).
    EXPECT_EQ(QColor(bar.pixel(6, a.top() + 2)), Q(kPane));
    EXPECT_EQ(QColor(bar.pixel(20, b.top() + 2)), Q(kPane));
}

// What the screen shows of the bar: the window's backing store, which only
// the bar's own paints change, unlike a grab, which paints it anew.
QImage OnTheScreen(TForm1& w)
{
    QApplication::processEvents();
    const QRect bar(w.TextArea->mapTo(&w, QPoint(0, 0)), w.TextArea->size());
    return w.screen()
        ->grabWindow(w.winId(), bar.x(), bar.y(), bar.width(), bar.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Every clearing takes the old result's ticks off the bar, also one that
// leaves both line counts as they were (a sort), and so lays out nothing
// through the panes' change handling.
TEST_F(OverviewBarTest, AClearingTakesTheTicksOffTheBar)
{
    enum Clearing {
        SortA,
        SortB,
        ClearResults,
        NewA,
        OpenIntoB,
        SortInTheView
    };
    const struct {
        Clearing clearing;
        const char* name;
    } cases[] = {
        {SortA, "sort TextA"},
        {SortB, "sort TextB"},
        {ClearResults, "the notice alone"},
        {NewA, "new on TextA"},
        {OpenIntoB, "open into TextB"},
        {SortInTheView, "the hide-identical view left by a sort"},
    };
    // Seven lines with three changed in each; the other file keeps the count.
    const std::vector<std::string> a = {"s0", "a1", "s2", "a3", "s4", "a5", "s6"};
    const std::vector<std::string> b = {"s0", "b1", "s2", "b3", "s4", "b5", "s6"};
    folder.WriteFile(QStringLiteral("seven.txt"), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        ScriptedFileDialogs files;
        TForm1& w = StartColoured();
        w.MemoA->Lines().Assign(a);
        w.MemoB->Lines().Assign(b);
        w.BtnChkClick(nullptr);
        if (c.clearing == SortInTheView) w.PopAShowErr->trigger();
        dialogs.Clear();
        // A marker's outline may hide a tick; the others show.
        const QImage before = OnTheScreen(w);
        ASSERT_GT(RowsOf(before, 7, Q(kUpd)), 0) << "the bar shows TextA's ticks";
        ASSERT_GT(RowsOf(before, 19, Q(kUpd)), 0) << "the bar shows TextB's ticks";
        switch (c.clearing) {
        case SortA: w.PopSortA->trigger(); break;
        case SortB: w.popSortB->trigger(); break;
        case ClearResults: w.ClearResults(); break;
        case NewA: w.BtnANew->click(); break;
        case OpenIntoB:
            files.Accept(folder.File(QStringLiteral("seven.txt")), 1);
            w.BtnBLoad->click();
            break;
        case SortInTheView:
            w.popSortB->trigger();
            ASSERT_FALSE(w.PopAShowErr->isChecked());
            break;
        }
        ASSERT_TRUE(w.DiffsA.empty() && w.DiffsB.empty());
        const QImage shown = OnTheScreen(w);
        EXPECT_EQ(RowsOf(shown, 7, Q(kUpd)), 0);
        EXPECT_EQ(RowsOf(shown, 19, Q(kUpd)), 0);
    }
}

}  // namespace
