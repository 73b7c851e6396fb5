// The status bar's panels and the paint box's drawing hook.
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include "platform/ui/paintbox.h"
#include "platform/ui/statusbar.h"

using tovali::PaintBox;
using tovali::StatusBar;

namespace {

TEST(StatusBarTest, PanelsStandInOrderAndTheLastTakesTheRest)
{
    StatusBar bar;
    bar.resize(400, bar.sizeHint().height());
    const int widths[] = {40, 110, 50};
    for (int w : widths) bar.AddPanel(w, Qt::AlignRight, StatusBar::Bevel::None);
    const int last = bar.AddPanel(50, Qt::AlignLeft, StatusBar::Bevel::Lowered);
    ASSERT_EQ(bar.PanelCount(), 4);
    EXPECT_EQ(last, 3);

    int previousRight = -1;
    for (int i = 0; i < 3; ++i) {
        const QRect r = bar.PanelRect(i);
        EXPECT_EQ(r.width(), widths[i]) << i;
        EXPECT_GT(r.left(), previousRight) << i;
        EXPECT_EQ(r.height(), bar.height()) << i;
        previousRight = r.right();
    }
    const QRect rest = bar.PanelRect(last);
    EXPECT_GT(rest.left(), previousRight);
    EXPECT_GT(rest.width(), 50);
    EXPECT_LE(rest.right(), bar.width() - 1);

    // A wider bar gives the room to the last panel only.
    bar.show();
    bar.resize(600, bar.height());
    EXPECT_EQ(bar.PanelRect(0).width(), 40);
    EXPECT_EQ(bar.PanelRect(last).width(), rest.width() + 200);

    bar.SetPanelText(2, QStringLiteral("12行"));
    EXPECT_EQ(bar.PanelText(2).toStdString(), "12行");
    EXPECT_EQ(bar.PanelLabel(2)->text().toStdString(), "12行");
    EXPECT_EQ(bar.PanelLabel(last)->frameShape(), QFrame::Panel);
    EXPECT_EQ(bar.PanelLabel(0)->frameShape(), QFrame::NoFrame);
}

TEST(StatusBarTest, TooNarrowBarKeepsTheLastPanelsOwnWidth)
{
    StatusBar bar;
    bar.resize(60, 20);
    bar.AddPanel(40, Qt::AlignRight, StatusBar::Bevel::None);
    bar.AddPanel(50, Qt::AlignLeft, StatusBar::Bevel::Lowered);
    EXPECT_EQ(bar.PanelRect(1).width(), 50);
}

TEST(PaintBoxTest, OnPaintDrawsOnTheCanvasOfThePaintUnderWay)
{
    PaintBox box;
    box.resize(20, 10);
    // Without a handler a paint draws nothing and does not fail.
    QImage blank(box.size(), QImage::Format_RGB32);
    blank.fill(Qt::black);
    box.render(&blank);

    int paints = 0;
    QObject* sender = nullptr;
    box.OnPaint = [&](QObject* s) {
        ++paints;
        sender = s;
        ASSERT_NE(box.Canvas(), nullptr);
        box.Canvas()->fillRect(QRect(0, 0, 5, 10), Qt::red);
    };
    EXPECT_EQ(box.Canvas(), nullptr);
    QImage image(box.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    box.render(&image);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(sender, &box);
    EXPECT_EQ(box.Canvas(), nullptr);  // only valid inside the paint
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(10, 5), QColor(Qt::red));
}

}  // namespace
