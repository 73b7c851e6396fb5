// A label for a name that may not fit: what does not fit is left out in the
// middle and marked with "…", so that both the start of the name (a code
// prefix, the first words) and its end (the extension) stay readable. The
// caption itself, as text() gives it, is never shortened.
#pragma once

#include <QLabel>

namespace tovali {

class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // The caption as it is drawn at the label's present width.
    QString ShownText() const;

    // The label may be given any width down to nothing.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tovali
