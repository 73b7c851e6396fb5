// A status bar of panels, each with its own text, alignment and bevel; the
// last panel takes the rest of the width. A panel keeps the width it was
// given unless its text needs more: then it widens to show the whole text,
// and the panels after it move along. Other controls (a progress bar) may be
// placed on it at fixed positions.
#pragma once

#include <vector>

#include <QFrame>
#include <QString>

class QLabel;
class QSizeGrip;

namespace tovali {

class StatusBar : public QFrame {
    Q_OBJECT

public:
    enum class Bevel {
        None,
        Lowered
    };

    explicit StatusBar(QWidget* parent = nullptr);

    // Appends a panel and returns its index.
    int AddPanel(int width, Qt::Alignment alignment, Bevel bevel);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    // The panel's place in the bar.
    QRect PanelRect(int index) const;
    // The width the panel was given: the least it ever takes.
    int PanelWidth(int index) const { return panels_.at(index).width; }
    QLabel* PanelLabel(int index) const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Panel {
        int width;
        QLabel* label;
    };
    void LayOutPanels();
    int ShownWidth(const Panel& panel) const;

    std::vector<Panel> panels_;
    QSizeGrip* grip_;
};

}  // namespace tovali
