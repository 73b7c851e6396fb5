#include "platform/ui/statusbar.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QSizeGrip>

namespace tovali {

namespace {

// Panels stand this far apart, so that neighbouring bevels do not touch.
constexpr int kPanelGap = 2;
// Room for the text above and below it, inside the bevel.
constexpr int kVerticalPadding = 6;

}  // namespace

StatusBar::StatusBar(QWidget* parent) : QFrame(parent), grip_(new QSizeGrip(this))
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int StatusBar::AddPanel(int width, Qt::Alignment alignment, Bevel bevel)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("StatusPanel%1").arg(panels_.size()));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setFrameShape(bevel == Bevel::Lowered ? QFrame::Panel : QFrame::NoFrame);
    label->setFrameShadow(QFrame::Sunken);
    label->setContentsMargins(2, 0, 2, 0);
    label->lower();
    panels_.push_back({width, label});
    LayOutPanels();
    return PanelCount() - 1;
}

QString StatusBar::PanelText(int index) const { return panels_.at(index).label->text(); }

void StatusBar::SetPanelText(int index, const QString& text)
{
    QLabel* label = panels_.at(index).label;
    if (label->text() == text) return;
    label->setText(text);
    LayOutPanels();
}

QRect StatusBar::PanelRect(int index) const { return panels_.at(index).label->geometry(); }

QLabel* StatusBar::PanelLabel(int index) const { return panels_.at(index).label; }

QSize StatusBar::sizeHint() const { return QSize(200, fontMetrics().height() + kVerticalPadding); }

void StatusBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    LayOutPanels();
}

// A text set before the desktop's font or style reached the bar (its
// counts are set while the window is made) must widen its panel again.
void StatusBar::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) LayOutPanels();
}

// A count of many digits must never be cut: a half-shown first digit reads
// as another number.
int StatusBar::ShownWidth(const Panel& panel) const
{
    // The label's own hint holds its text, bevel, margins and indent.
    return panel.label->text().isEmpty() ? panel.width : std::max(panel.width, panel.label->sizeHint().width());
}

void StatusBar::LayOutPanels()
{
    const int gripWidth = grip_->sizeHint().width();
    grip_->setGeometry(width() - gripWidth, 0, gripWidth, height());
    int x = 0;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const bool last = i + 1 == panels_.size();
        const int own = ShownWidth(panels_[i]);
        const int w = last ? std::max(own, width() - gripWidth - x) : own;
        panels_[i].label->setGeometry(x, 0, w, height());
        x += w + kPanelGap;
    }
}

}  // namespace tovali
