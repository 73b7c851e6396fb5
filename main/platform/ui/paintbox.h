// A paint box: a plain area whose owner draws it. OnPaint runs inside each
// paint with Canvas() ready; to paint at once, outside the event loop's
// paint, call repaint(), which runs OnPaint before it returns.
#pragma once

#include <functional>

#include <QWidget>

class QPainter;

namespace tovali {

class PaintBox : public QWidget {
    Q_OBJECT

public:
    explicit PaintBox(QWidget* parent = nullptr);

    std::function<void(QObject* Sender)> OnPaint;
    // The painter of the paint under way; null outside OnPaint.
    QPainter* Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainter* canvas_ = nullptr;
};

}  // namespace tovali
