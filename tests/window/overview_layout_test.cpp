// The panes' layout (side by side or stacked, half each after every resize)
// and the bar following the panes' text changes.
#include <algorithm>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/elidinglabel.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/selshape.h"
#include "support/window_fixture.h"

using tovali::test::ShownWindowTest;
using Lines = std::vector<std::string>;

namespace {

bool SamePicture(const QIcon& icon, const QPixmap& picture)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32) ==
           picture.toImage().convertToFormat(QImage::Format_ARGB32);
}

class OverviewLayoutTest : public ShownWindowTest {
protected:
    // TextA's panel takes half of the main panel, the 4-pixel border follows
    // and TextB's panel the rest, along the layout's direction.
    static void ExpectHalves(TForm1& w, bool sideBySide)
    {
        const QRect main = w.PnlMain->contentsRect();
        const QRect a = w.PnlABase->geometry();
        const QRect b = w.PnlBBase->geometry();
        if (sideBySide) {
            EXPECT_EQ(a.width(), main.width() / 2);
            EXPECT_EQ(b.left(), a.right() + 1 + 4);
            EXPECT_EQ(a.top(), b.top());
        } else {
            EXPECT_EQ(a.height(), main.height() / 2);
            EXPECT_EQ(b.top(), a.bottom() + 1 + 4);
            EXPECT_EQ(a.left(), b.left());
        }
    }
};

TEST_F(OverviewLayoutTest, TheLayoutButtonSwitchesAndSwitchesBack)
{
    TForm1& w = StartShown();
    EXPECT_TRUE(w.SideBySide);
    EXPECT_TRUE(SamePicture(w.BtnForm->icon(), w.ImageList[1]));
    EXPECT_EQ(w.BtnForm->toolTip(), QStringLiteral("配置変更"));
    ExpectHalves(w, true);

    w.BtnForm->click();
    QApplication::processEvents();
    EXPECT_FALSE(w.SideBySide);
    EXPECT_TRUE(SamePicture(w.BtnForm->icon(), w.ImageList[0]));
    ExpectHalves(w, false);

    w.BtnForm->click();
    QApplication::processEvents();
    EXPECT_TRUE(w.SideBySide);
    EXPECT_TRUE(SamePicture(w.BtnForm->icon(), w.ImageList[1]));
    ExpectHalves(w, true);
    EXPECT_FALSE(w.ImageList[0].toImage() == w.ImageList[1].toImage());
}

// The settings file can start the window with the panes stacked.
TEST_F(OverviewLayoutTest, StartsStackedWhenTheSettingsSaySo)
{
    folder.WriteIni("[Form]\r\nEditTate=0\r\n");
    TForm1& w = StartShown();
    EXPECT_FALSE(w.SideBySide);
    EXPECT_TRUE(SamePicture(w.BtnForm->icon(), w.ImageList[0]));
    ExpectHalves(w, false);
}

// A border moved by the user goes back to the middle at the next resize, in
// either layout.
TEST_F(OverviewLayoutTest, AResizePutsTheBorderBackToTheMiddle)
{
    for (const bool sideBySide : {true, false}) {
        SCOPED_TRACE(sideBySide);
        TForm1& w = StartShown();
        if (!sideBySide) w.BtnForm->click();
        const QList<int> sizes = w.Splitter->sizes();
        w.Splitter->setSizes({150, sizes[0] + sizes[1] - 150});
        QApplication::processEvents();
        ASSERT_EQ(sideBySide ? w.PnlABase->width() : w.PnlABase->height(), 150);
        w.resize(900, 600);
        QApplication::processEvents();
        ExpectHalves(w, sideBySide);
    }
}

// The bar is laid out again for the new height of the window.
TEST_F(OverviewLayoutTest, AResizeLaysTheBarOutAgain)
{
    TForm1& w = StartShown();
    w.MemoA->Lines().Assign(Lines(1000, "a"));
    w.resize(800, 700);
    QApplication::processEvents();
    const int h = w.TextArea->height();
    EXPECT_EQ(w.OverviewRectA.height(), h);
    EXPECT_EQ(w.BvlErrA->Height(), h * w.MemoA->RowCount() / 1000 + 1);
}

// Emptying by editing: a pane without a file has nothing to compare any
// more; one that shows a file keeps the result and stays modified.
TEST_F(OverviewLayoutTest, EmptyingAPaneClearsTheResultOnlyWithoutAFile)
{
    for (const bool withFile : {false, true}) {
        SCOPED_TRACE(withFile);
        TForm1& w = StartShown();
        if (withFile) {
            folder.WriteFile(QStringLiteral("a.txt"), "a\r\nx\r\n");
            w.LoadEditorFile(1, w.MemoA, folder.File(QStringLiteral("a.txt")), w.LblAFile);
        } else {
            w.MemoA->Lines().Assign(Lines{"a", "x"});
        }
        w.MemoB->Lines().Assign(Lines{"a", "y"});
        w.BtnChk->click();
        dialogs.Clear();
        ASSERT_FALSE(w.DiffsA.empty());
        w.MemoB->SetModified(true);
        w.MemoA->Lines().Clear();
        EXPECT_EQ(w.DiffsB.empty(), !withFile);
        EXPECT_EQ(w.MemoA->Modified(), withFile);
        EXPECT_EQ(w.MemoB->Modified(), withFile);
        EXPECT_EQ(w.OverviewLinesA, 1);
    }
}

TEST_F(OverviewLayoutTest, EveryChangeOfTheLineCountLaysTheBarOut)
{
    TForm1& w = StartShown();
    w.MemoB->Lines().Assign(Lines(10, "b"));
    EXPECT_EQ(w.OverviewLinesB, 10);
    EXPECT_EQ(w.OverviewScale, 10);
    w.MemoB->Lines().Add("b");
    EXPECT_EQ(w.OverviewLinesB, 11);
    w.MemoA->Lines().Assign(Lines(30, "a"));
    EXPECT_EQ(w.OverviewScale, 30);
    EXPECT_EQ(w.OverviewRectB.height(), w.TextArea->height() * 11 / 30);
    w.MemoB->Lines().Delete(0);
    EXPECT_EQ(w.OverviewLinesB, 10);
}

// A long file name is shortened in its middle, its code prefix and its
// extension still shown; the caption and the tooltip keep the whole name.
TEST_F(OverviewLayoutTest, ALongFileNameIsElidedInTheMiddle)
{
    TForm1& w = StartShown(600, 400);
    const QString name = QStringLiteral("[EUC] a_euc_lf_with_a_rather_long_name_for_its_label.txt");
    const QString path = QStringLiteral("/tmp/some/folder/a_euc_lf_with_a_rather_long_name_for_its_label.txt");
    w.LblAFile->setText(name);
    w.LblAFile->setToolTip(path);
    QApplication::processEvents();
    auto* label = qobject_cast<tovali::ElidingLabel*>(w.LblAFile);
    ASSERT_NE(label, nullptr);
    const QString shown = label->ShownText();
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(name));
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("[EUC] a"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".txt"))) << shown.toStdString();
    EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_EQ(w.LblAFile->text(), name);
    EXPECT_EQ(w.LblAFile->toolTip(), path);

    // The shortened name is what is drawn: ink up to the label's end, none
    // cut off past it.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int inkRight = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 110) inkRight = std::max(inkRight, x);
    EXPECT_GT(inkRight, image.width() * 3 / 4);
    EXPECT_LT(inkRight, image.width() - 1);

    // A short name is shown whole.
    w.LblBFile->setText(QStringLiteral("b.txt"));
    EXPECT_EQ(qobject_cast<tovali::ElidingLabel*>(w.LblBFile)->ShownText(), QStringLiteral("b.txt"));
}

// With the border moved as far as it goes, the pane's caption keeps its room
// and the title buttons stay clear of it.
TEST_F(OverviewLayoutTest, ThePanesCaptionStaysReadableAtTheSplittersMinimum)
{
    TForm1& w = StartShown(700, 400);
    for (bool sideA : {true, false}) {
        SCOPED_TRACE(sideA ? "TextA" : "TextB");
        const int total = w.Splitter->width() - w.Splitter->handleWidth();
        w.Splitter->setSizes(sideA ? QList<int>{0, total} : QList<int>{total, 0});
        QApplication::processEvents();
        QFrame* base = sideA ? w.PnlABase : w.PnlBBase;
        QLabel* caption = sideA ? w.LblATitle : w.LblBTitle;
        EXPECT_EQ(base->width(), 100);
        EXPECT_GE(caption->width(), caption->sizeHint().width());
        const QRect captionRect(caption->mapTo(base, QPoint(0, 0)), caption->size());
        for (QToolButton* button : base->findChildren<QToolButton*>()) {
            const QRect r(button->mapTo(base, QPoint(0, 0)), button->size());
            EXPECT_FALSE(r.intersects(captionRect)) << button->objectName().toStdString();
            EXPECT_EQ(button->size(), QSize(22, 22)) << button->objectName().toStdString();
        }
    }
}

}  // namespace
