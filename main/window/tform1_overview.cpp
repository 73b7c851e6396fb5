// The overview bar with its two markers, and the layout of the panes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/selshape.h"
#include "window/tform1.h"

using tovali::DiffEntry;
using tovali::DiffList;
using tovali::TEditor;
using tovali::TSelShape;

namespace {

// Markers stand over the columns: TextA's at x 3, TextB's at x 15 of PnlErr.
constexpr int kMarkerLeftA = 3;
constexpr int kMarkerLeftB = 15;
constexpr int kMarkerWidth = 13;
constexpr int kMarkerTop = 8;
constexpr int kMarkerHeight = 65;
// Inside PnlErr's frame: a marker never rises above it.
constexpr int kMarkerMinTop = 2;
// A marker of a long text's few rows is still drawn, and taken by the mouse,
// this high.
constexpr int kMarkerMinHeight = 5;
// Columns in TextArea, right edges excluded.
constexpr int kColumnLeftA = 4;
constexpr int kColumnRightA = 11;
constexpr int kColumnLeftB = 16;
constexpr int kColumnRightB = 23;

// a * b div c without overflow: texts of millions of lines times the bar's
// height pass the range of an int.
int MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) { return static_cast<int>(a * b / c); }

// Runs a function on every resize of the widget it watches.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget* watched, std::function<void()> resized) : QObject(watched), resized_(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) resized_();
        return false;
    }

private:
    std::function<void()> resized_;
};

// Lays out the widget's ancestors from the window down to the widget. A
// window that is not shown defers the layout of its children, so without
// this the widget would still have the size it had before the resize.
void SettleGeometry(QWidget* widget)
{
    std::vector<QWidget*> chain;
    for (QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (QLayout* layout = (*it)->layout()) layout->setGeometry((*it)->rect());
}

TSelShape* NewMarker(QWidget* parent, const char* name, int left)
{
    auto* marker = new TSelShape(parent);
    marker->setObjectName(QString::fromLatin1(name));
    marker->setGeometry(left, kMarkerTop, kMarkerWidth, kMarkerHeight);
    marker->MinTop = kMarkerMinTop;
    marker->MaxBottom = 0;
    marker->MinHeight = kMarkerMinHeight;
    marker->raise();
    return marker;
}

}  // namespace

// One text's share of the bar.
struct TForm1::OverviewSide {
    TEditor* Memo;
    TSelShape* Marker;
    QLabel* Label;
    int& Lines;
    QRect& Rect;
};

TForm1::OverviewSide TForm1::SideA() { return {MemoA, BvlErrA, LblAFile, OverviewLinesA, OverviewRectA}; }
TForm1::OverviewSide TForm1::SideB() { return {MemoB, BvlErrB, LblBFile, OverviewLinesB, OverviewRectB}; }

void TForm1::connectOverviewEvents()
{
    BvlErrA = NewMarker(PnlErr, "BvlErrA", kMarkerLeftA);
    BvlErrB = NewMarker(PnlErr, "BvlErrB", kMarkerLeftB);
    using tovali::TMouseButton;
    using tovali::TShiftState;
    BvlErrA->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BvlErrAMouseDown(s, b, sh, x, y);
    };
    BvlErrA->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { BvlErrAMouseMove(s, sh, x, y); };
    BvlErrA->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BvlErrAMouseUp(s, b, sh, x, y);
    };
    BvlErrB->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BvlErrBMouseDown(s, b, sh, x, y);
    };
    BvlErrB->OnMouseMove = [this](QObject* s, TShiftState sh, int x, int y) { BvlErrBMouseMove(s, sh, x, y); };
    BvlErrB->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        BvlErrBMouseUp(s, b, sh, x, y);
    };

    TextArea->OnPaint = [this](QObject* sender) { TextAreaPaint(sender); };
    MemoA->OnTopRowChange = [this](QObject* sender) { MemoATopRowChange(sender); };
    MemoB->OnTopRowChange = [this](QObject* sender) { MemoBTopRowChange(sender); };
    MemoA->OnChange = [this](QObject* sender) { MemoAChange(sender); };
    MemoB->OnChange = [this](QObject* sender) { MemoBChange(sender); };
    ConnectClick(BtnForm, &TForm1::BtnFormClick);

    new ResizeWatcher(this, [this] { FormResize(this); });
    // The bar's height follows the window's layout, which Qt settles after
    // the callers that change it have returned.
    new ResizeWatcher(TextArea, [this] { PnlErrResize(nullptr); });
}

// ---------------------------------------------------------------------------
// Layout and painting

void TForm1::PnlErrResize(QObject*)
{
    OverviewLinesA = std::max(1, MemoA->Lines().Count());
    OverviewLinesB = std::max(1, MemoB->Lines().Count());
    OverviewScale = std::max(OverviewLinesA, OverviewLinesB);
    LayoutMarker(SideA(), kColumnLeftA, kColumnRightA);
    LayoutMarker(SideB(), kColumnLeftB, kColumnRightB);
    TextAreaPaint(nullptr);
}

// A text that fits its pane gets a marker over the whole bar that cannot be
// dragged; a longer one a marker of its pane's share, at least 1 pixel high.
void TForm1::LayoutMarker(const OverviewSide& side, int left, int right)
{
    const int h = TextArea->height();
    const int rows = side.Memo->RowCount();
    if (rows > side.Lines) {
        side.Marker->SetTop(TextArea->y());
        side.Marker->SetHeight(h);
        side.Marker->setEnabled(false);
    } else {
        side.Marker->SetHeight(MulDiv(h, rows, OverviewScale) + 1);
        side.Marker->SetTop(TextArea->y() + MulDiv(h, side.Memo->TopRow(), OverviewScale));
        side.Marker->setEnabled(true);
    }
    side.Rect = QRect(left, 0, right - left, MulDiv(h, side.Lines, OverviewScale));
}

void TForm1::TextAreaPaint(QObject*)
{
    QPainter* canvas = TextArea->Canvas();
    if (!canvas) {
        // Outside a paint: paint now, through the paint box's own event.
        TextArea->repaint();
        return;
    }
    const int h = TextArea->height();
    const QColor face = TextArea->palette().color(QPalette::Button);
    for (const QRect* column : {&OverviewRectA, &OverviewRectB})
        canvas->fillRect(QRect(column->left(), column->top() + column->height(), column->width(),
                               h - column->top() - column->height()),
                         face);
    const QColor pane = tovali::TColorToQColor(MemoA->Color());
    canvas->fillRect(OverviewRectA, pane);
    canvas->fillRect(OverviewRectB, pane);
    PaintColumn(*canvas, OverviewRectA, DiffsA);
    PaintColumn(*canvas, OverviewRectB, DiffsB);
}

// One tick per entry at H * LineNo div OverviewScale, the later entry of a
// list showing where several share a pixel row. With far more lines than
// pixel rows, the rows are settled first and each is drawn once.
void TForm1::PaintColumn(QPainter& canvas, const QRect& column, const DiffList& diffs)
{
    const int h = TextArea->height();
    if (h <= 0 || diffs.empty()) return;
    // A ticked row holds an opaque colour, never 0.
    std::vector<QRgb> rows(static_cast<std::size_t>(h), 0);
    const QRgb colours[] = {0, tovali::TColorToQColor(InsColor).rgb(), tovali::TColorToQColor(UpdColor).rgb(),
                            tovali::TColorToQColor(MovColor).rgb()};
    for (const DiffEntry& entry : diffs) {
        if (entry.Kind < tovali::kDiffAdded || entry.Kind > tovali::kDiffMoved) continue;
        const int y = MulDiv(h, entry.LineNo, OverviewScale);
        if (y < 0 || y >= h) continue;
        rows[static_cast<std::size_t>(y)] = colours[entry.Kind];
    }
    // Runs of rows of one colour go out as one rectangle.
    for (std::size_t y = 0; y < rows.size();) {
        if (rows[y] == 0) {
            ++y;
            continue;
        }
        std::size_t end = y + 1;
        while (end < rows.size() && rows[end] == rows[y]) ++end;
        canvas.fillRect(QRect(column.left(), static_cast<int>(y), column.width(), static_cast<int>(end - y)),
                        QColor(rows[y]));
        y = end;
    }
}

// ---------------------------------------------------------------------------
// Markers following the panes, and dragged

void TForm1::FollowTopRow(const OverviewSide& side)
{
    if (ThumbDrag != 0) return;
    side.Marker->SetTop(TextArea->y() + MulDiv(TextArea->height(), side.Memo->TopRow(), OverviewScale));
}

void TForm1::MemoATopRowChange(QObject*) { FollowTopRow(SideA()); }
void TForm1::MemoBTopRowChange(QObject*) { FollowTopRow(SideB()); }

// Only the right button alone links the markers: any key held with it, or
// another button, drags one marker.
void TForm1::StartMarkerDrag(int which, tovali::TShiftState Shift)
{
    ThumbsLinked = Shift == tovali::ssRight;
    ThumbGap = which == 1 ? BvlErrB->Top() - BvlErrA->Top() : BvlErrA->Top() - BvlErrB->Top();
    ThumbDrag = which;
}

// The marker raises its move before it moves, so the panes follow the
// markers as they stood before this step.
void TForm1::DragMarker(const OverviewSide& dragged, const OverviewSide& other)
{
    const int h = TextArea->height();
    if (h <= 0) return;
    dragged.Memo->SetTopRow(MulDiv(dragged.Marker->Top() - TextArea->y(), OverviewScale, h));
    if (!ThumbsLinked) return;
    int t = dragged.Marker->Top() + ThumbGap;
    if (t < kMarkerMinTop)
        t = kMarkerMinTop;
    else if (t + other.Marker->Height() > PnlErr->height())
        t = PnlErr->height() - other.Marker->Height();
    other.Marker->SetTop(t);
    other.Memo->SetTopRow(MulDiv(t - TextArea->y(), OverviewScale, h));
}

void TForm1::EndMarkerDrag()
{
    ThumbDrag = 0;
    ThumbsLinked = false;
}

void TForm1::BvlErrAMouseDown(QObject*, tovali::TMouseButton, tovali::TShiftState Shift, int, int)
{
    StartMarkerDrag(1, Shift);
}

void TForm1::BvlErrAMouseMove(QObject*, tovali::TShiftState, int, int)
{
    if (ThumbDrag == 1) DragMarker(SideA(), SideB());
}

void TForm1::BvlErrAMouseUp(QObject*, tovali::TMouseButton, tovali::TShiftState, int, int) { EndMarkerDrag(); }

void TForm1::BvlErrBMouseDown(QObject*, tovali::TMouseButton, tovali::TShiftState Shift, int, int)
{
    StartMarkerDrag(2, Shift);
}

void TForm1::BvlErrBMouseMove(QObject*, tovali::TShiftState, int, int)
{
    if (ThumbDrag == 2) DragMarker(SideB(), SideA());
}

void TForm1::BvlErrBMouseUp(QObject*, tovali::TMouseButton, tovali::TShiftState, int, int) { EndMarkerDrag(); }

// ---------------------------------------------------------------------------
// Text changes and the panes' layout

// A pane emptied while it shows no file has nothing left to compare; one
// that shows a file keeps its result and stays modified.
void TForm1::PaneChanged(const OverviewSide& side)
{
    if (side.Memo->Lines().Count() == 0 && side.Label->text().isEmpty()) {
        side.Memo->SetModified(false);
        ForgetUnsavedEdits(side.Memo);
        ClearResults();
    }
    if (side.Memo->Lines().Count() != side.Lines) PnlErrResize(nullptr);
}

void TForm1::MemoAChange(QObject*) { PaneChanged(SideA()); }
void TForm1::MemoBChange(QObject*) { PaneChanged(SideB()); }

// TextA's pane takes half of the main panel, the splitter's 4 pixels follow
// and TextB's pane the rest.
void TForm1::PlacePaneBases()
{
    const QRect client = PnlMain->contentsRect();
    const int total = SideBySide ? client.width() : client.height();
    const int half = total / 2;
    Splitter->setSizes({half, std::max(0, total - Splitter->handleWidth() - half)});
}

void TForm1::FormResize(QObject*)
{
    SettleGeometry(PnlMain);
    PlacePaneBases();
    PnlErrResize(nullptr);
}

void TForm1::BtnFormClick(QObject*)
{
    SideBySide = !SideBySide;
    Splitter->setOrientation(SideBySide ? Qt::Horizontal : Qt::Vertical);
    PlacePaneBases();
    // The button shows the layout it switches to.
    BtnForm->setIcon(QIcon());
    BtnForm->setIcon(QIcon(ImageList[SideBySide ? 1 : 0]));
    PnlErrResize(nullptr);
}
