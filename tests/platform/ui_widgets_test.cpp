// The status bar's panels and the paint box's drawing hook.
#include <QApplication>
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

// A count is never cut: its panel widens to the whole text and the panels
// after it move along; a short text keeps the form's width.
TEST(StatusBarTest, APanelWidensToShowItsWholeText)
{
    const char* const counts[] = {"9行", "62150行", "120000行", "1000000行", "10000000行"};
    for (const char* count : counts) {
        SCOPED_TRACE(count);
        StatusBar bar;
        bar.resize(600, bar.sizeHint().height());
        bar.AddPanel(50, Qt::AlignRight, StatusBar::Bevel::None);
        const int panel = bar.AddPanel(50, Qt::AlignHCenter, StatusBar::Bevel::Lowered);
        const int next = bar.AddPanel(50, Qt::AlignRight, StatusBar::Bevel::None);
        bar.show();
        const QString text = QString::fromUtf8(count);
        bar.SetPanelText(panel, text);
        QLabel* label = bar.PanelLabel(panel);
        const int needed = label->fontMetrics().horizontalAdvance(text);
        EXPECT_GE(label->contentsRect().width(), needed);
        EXPECT_EQ(bar.PanelRect(panel).width(), std::max(50, label->sizeHint().width()));
        EXPECT_GT(bar.PanelRect(next).left(), bar.PanelRect(panel).right());
        EXPECT_EQ(bar.PanelRect(0).width(), 50);
        EXPECT_EQ(bar.PanelWidth(panel), 50);

        // Every ink pixel of the text lies inside the bevel: nothing is cut.
        QImage image(bar.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        bar.render(&image);
        const QRect inside = bar.PanelRect(panel).adjusted(1, 1, -1, -1);
        int inkLeft = image.width(), inkRight = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (qGray(image.pixel(x, y)) < 100) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_GE(inkRight, 0);
        EXPECT_GE(inkRight - inkLeft + 1, needed * 8 / 10);
        EXPECT_GT(inkLeft, inside.left());
        EXPECT_LT(inkRight, inside.right());

        // A larger font reaching the bar after the text widens the panel too.
        QFont larger = bar.font();
        larger.setPointSizeF(larger.pointSizeF() * 1.5);
        bar.setFont(larger);
        QApplication::processEvents();
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(text));

        // Emptied, it goes back to its own width.
        bar.SetPanelText(panel, QString());
        EXPECT_EQ(bar.PanelRect(panel).width(), 50);
    }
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
