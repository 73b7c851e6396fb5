// The pane's construction, settings, geometry, caret and scrolling.
#include "platform/editor/teditor.h"

#include "platform/editor/celllayout.h"
#include "platform/editor/editorbuffer.h"
#include "platform/editor/glyphpainter.h"
#include "platform/editor/textsearch.h"

#include <QFontMetricsF>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovali {

namespace {

// How far the free caret may go past the end of its line: far enough for any
// layout a user builds by hand, short of making the padding a burden.
constexpr int kFreeCaretReach = 10000;
constexpr int kMaxTabWidth = 64;
// Bound of the horizontal scroll while the widest row is not yet measured.
constexpr int kMaxLineCells = 1 << 24;

}  // namespace

// ---------------------------------------------------------------------------
// Property groups

void TEditorCaret::SetTabSpaceCount(int cells)
{
    // The caret and the selection keep their characters: their cell columns
    // follow the new width.
    editor::TextPos caret = owner_.PosOfCell(owner_.caretRow_, owner_.caretCol_);
    editor::TextPos anchor = owner_.PosOfCell(owner_.anchorRow_, owner_.anchorCol_);
    bool inText = owner_.caretCol_ <= editor::LineCells(owner_.buffer_->Line(caret.row), tabSpaceCount_);
    bool anchorInText = owner_.anchorCol_ <= editor::LineCells(owner_.buffer_->Line(anchor.row), tabSpaceCount_);
    tabSpaceCount_ = std::clamp(cells, 1, kMaxTabWidth);
    if (!owner_.box_) {
        if (inText)
            owner_.caretCol_ = owner_.CellOfPos(caret);
        if (anchorInText)
            owner_.anchorCol_ = owner_.CellOfPos(anchor);
    }
    owner_.RecomputeWidth();
    owner_.SettingsChanged();
}

void TEditorCaret::SetFreeCaret(bool on)
{
    freeCaret_ = on;
    if (!on)
        owner_.PlaceCaret(owner_.caretRow_, owner_.caretCol_, owner_.HasSelection(), owner_.box_);
    owner_.SettingsChanged();
}

void TEditorMargin::SetLeft(int pixels)
{
    left_ = std::max(0, pixels);
    owner_.SettingsChanged();
}

void TEditorMargin::SetTop(int pixels)
{
    top_ = std::max(0, pixels);
    owner_.SettingsChanged();
}

void TEditorMargin::SetCharacter(int pixels)
{
    character_ = std::max(0, pixels);
    owner_.ApplyFont();
}

void TEditorMargin::SetLine(int pixels)
{
    line_ = std::max(0, pixels);
    owner_.ApplyFont();
}

void TEditorMarks::SetRetMarkVisible(bool on)
{
    retMark_ = on;
    owner_.SettingsChanged();
}

void TEditorMarks::SetEofMarkVisible(bool on)
{
    eofMark_ = on;
    owner_.SettingsChanged();
}

void TEditorColors::Changed()
{
    owner_.Invalidate();
}

void TEditorColors::SetSelectColor(TColor color) { selectColor_ = color; Changed(); }
void TEditorColors::SetSelectBkColor(TColor color) { selectBkColor_ = color; Changed(); }
void TEditorColors::SetReserveColor(TColor color) { reserveColor_ = color; Changed(); }
void TEditorColors::SetReserveBkColor(TColor color) { reserveBkColor_ = color; Changed(); }
void TEditorColors::SetReserveBold(bool bold) { reserveBold_ = bold; Changed(); }
void TEditorColors::SetRetMarkColor(TColor color) { retMarkColor_ = color; Changed(); }
void TEditorColors::SetEofMarkColor(TColor color) { eofMarkColor_ = color; Changed(); }
void TEditorColors::SetRulerColor(TColor color) { rulerColor_ = color; Changed(); }
void TEditorColors::SetRulerBkColor(TColor color) { rulerBkColor_ = color; Changed(); }
void TEditorColors::SetLeftbarColor(TColor color) { leftbarColor_ = color; Changed(); }
void TEditorColors::SetLeftbarBkColor(TColor color) { leftbarBkColor_ = color; Changed(); }

const std::string& TEditorWordList::Strings(int index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("word list index out of range");
    return words_[std::size_t(index)];
}

void TEditorWordList::Add(std::string word)
{
    words_.push_back(std::move(word));
    owner_.Invalidate();
}

void TEditorWordList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("word list index out of range");
    words_.erase(words_.begin() + index);
    owner_.Invalidate();
}

void TEditorWordList::Clear()
{
    words_.clear();
    owner_.Invalidate();
}

bool TEditorWordList::Matches(std::string_view token) const
{
    for (const std::string& word : words_)
        if (!word.empty() && editor::EqualIgnoringCase(token, word))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Construction and settings

TEditor::TEditor(QWidget* parent)
    : QAbstractScrollArea(parent),
      buffer_(std::make_unique<editor::EditorBuffer>()),
      glyphs_(std::make_unique<editor::GlyphPainter>()),
      fontName_(QStringLiteral("ＭＳ ゴシック"))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    SetScrollBars(scrollBars_);
    ApplyFont();
}

TEditor::~TEditor() = default;

void TEditor::SetReadOnly(bool on)
{
    readOnly_ = on;
    setAttribute(Qt::WA_InputMethodEnabled, !on);
}

void TEditor::SetFontName(const QString& family)
{
    fontName_ = family;
    ApplyFont();
}

void TEditor::SetFontSize(int points)
{
    fontSize_ = std::max(1, points);
    fontPixels_ = 0;
    ApplyFont();
}

int TEditor::FontPixelHeight() const
{
    return QFontInfo(glyphs_->Font()).pixelSize();
}

void TEditor::SetFontPixelHeight(int pixels)
{
    fontPixels_ = std::max(1, pixels);
    ApplyFont();
}

void TEditor::SetFontColor(TColor color)
{
    fontColor_ = color;
    Invalidate();
}

void TEditor::SetColor(TColor color)
{
    color_ = color;
    Invalidate();
}

void TEditor::SetRulerVisible(bool on)
{
    rulerVisible_ = on;
    SettingsChanged();
}

void TEditor::SetLeftbarVisible(bool on)
{
    leftbarVisible_ = on;
    SettingsChanged();
}

void TEditor::SetScrollBars(TScrollStyle style)
{
    scrollBars_ = style;
    bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
    bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    SettingsChanged();
}

void TEditor::ApplyFont()
{
    QFont font(fontName_);
    if (fontPixels_ > 0)
        font.setPixelSize(fontPixels_);
    else
        font.setPointSize(fontSize_);
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    int halfWidth = static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(QLatin1Char('0'))));
    glyphs_->SetFont(font, std::max(1, halfWidth) + margin_.Character());
    glyphs_->SetLineSpacing(margin_.Line());
    SettingsChanged();
}

void TEditor::SettingsChanged()
{
    UpdateScrollBars();
    Invalidate();
}

void TEditor::Invalidate()
{
    if (updateDepth_ == 0)
        viewport()->update();
}

// ---------------------------------------------------------------------------
// Geometry

int TEditor::CellWidth() const
{
    return glyphs_->CellWidth();
}

int TEditor::RowHeight() const
{
    return glyphs_->TextHeight() + margin_.Line();
}

int TEditor::RulerHeight() const
{
    return rulerVisible_ ? std::max(10, glyphs_->TextHeight() * 2 / 3) + 3 : 0;
}

int TEditor::TextTop() const
{
    return RulerHeight() + margin_.Top();
}

int TEditor::LeftbarWidth() const
{
    if (!leftbarVisible_)
        return 0;
    int digits = 1;
    for (int n = std::max(1, lines_.Count()); n >= 10; n /= 10)
        ++digits;
    return (std::max(4, digits) + 1) * CellWidth() + 4;
}

int TEditor::TextLeft() const
{
    return LeftbarWidth() + margin_.Left();
}

int TEditor::RowCount() const
{
    return std::max(1, (viewport()->height() - TextTop()) / std::max(1, RowHeight()));
}

int TEditor::VisibleCols() const
{
    return std::max(1, (viewport()->width() - TextLeft()) / CellWidth());
}

int TEditor::RowTop(int row) const
{
    return TextTop() + (row - topRow_) * RowHeight();
}

QRect TEditor::CaretRect() const
{
    int x = TextLeft() + (caretCol_ - leftCol_) * CellWidth();
    return QRect(x, RowTop(caretRow_), CellWidth(), glyphs_->TextHeight());
}

void TEditor::PointToRowCol(QPoint point, int& row, int& col) const
{
    int dy = point.y() - TextTop();
    row = topRow_ + (dy >= 0 ? dy / RowHeight() : -1 - (-dy - 1) / RowHeight());
    double cells = double(point.x() - TextLeft()) / CellWidth();
    col = std::max(0, leftCol_ + static_cast<int>(std::floor(cells + 0.5)));
}

void TEditor::NoteWidth(std::string_view line)
{
    if (!widthDirty_)
        widestCells_ = std::max(widestCells_, editor::LineCells(line, caret_.TabSpaceCount()));
}

// Measuring every row of a large text would cost more than reading it, and
// only the horizontal scroll range needs the widest row: it is measured when
// first asked for.
void TEditor::RecomputeWidth()
{
    widthDirty_ = true;
    UpdateScrollBars();
}

int TEditor::WidestCells() const
{
    if (widthDirty_) {
        // A row is walked only when its bound can beat the widest so far.
        const int tab = caret_.TabSpaceCount();
        std::size_t widest = 0;
        const editor::LineStore& store = buffer_->Store();
        for (std::size_t i = 0; i < store.Count(); ++i) {
            std::string_view line = store.Line(i);
            if (line.size() <= widest || editor::LineCellsBound(line, tab) <= widest)
                continue;
            widest = std::max(widest, std::size_t(editor::LineCells(line, tab)));
        }
        widestCells_ = static_cast<int>(std::min<std::size_t>(widest, kMaxLineCells));
        widthDirty_ = false;
    }
    return widestCells_;
}

void TEditor::UpdateScrollBars()
{
    syncingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, lines_.Count());
    vertical->setPageStep(RowCount());
    vertical->setSingleStep(1);
    vertical->setValue(topRow_);
    QScrollBar* horizontal = horizontalScrollBar();
    int widest = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : WidestCells();
    horizontal->setRange(0, std::max({0, widest + 1 - VisibleCols(), leftCol_}));
    horizontal->setPageStep(VisibleCols());
    horizontal->setSingleStep(1);
    horizontal->setValue(leftCol_);
    syncingScrollBars_ = false;
}

void TEditor::scrollContentsBy(int, int)
{
    if (syncingScrollBars_)
        return;
    SetTopRow(verticalScrollBar()->value());
    SetLeftCol(horizontalScrollBar()->value());
}

void TEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Scrolling

void TEditor::SetTopRow(int row)
{
    row = std::clamp(row, 0, lines_.Count());
    if (row == topRow_)
        return;
    topRow_ = row;
    UpdateScrollBars();
    Invalidate();
    if (OnTopRowChange)
        OnTopRowChange(this);
}

void TEditor::SetLeftCol(int col)
{
    col = std::clamp(col, 0, (widthDirty_ ? kMaxLineCells : widestCells_) + kFreeCaretReach);
    if (col == leftCol_)
        return;
    leftCol_ = col;
    UpdateScrollBars();
    Invalidate();
}

void TEditor::ScrollCaret()
{
    int rows = RowCount();
    if (caretRow_ < topRow_)
        SetTopRow(caretRow_);
    else if (caretRow_ >= topRow_ + rows)
        SetTopRow(caretRow_ - rows + 1);
    int cols = VisibleCols();
    // Keep a few cells beside the caret in view when scrolling sideways.
    int lead = std::min(8, cols / 4);
    if (caretCol_ < leftCol_)
        SetLeftCol(caretCol_ - lead);
    else if (caretCol_ >= leftCol_ + cols)
        SetLeftCol(caretCol_ - cols + 1 + lead);
}

int TEditor::RowParseState(int) const
{
    return 0;
}

// ---------------------------------------------------------------------------
// Caret

int TEditor::Row() const
{
    return caretRow_;
}

int TEditor::Col() const
{
    return caretCol_;
}

void TEditor::SetRow(int row)
{
    PlaceCaret(row, caretCol_, false);
}

void TEditor::SetCol(int col)
{
    PlaceCaret(caretRow_, col, false);
}

void TEditor::SetRowCol(int row, int col)
{
    PlaceCaret(row, col, false);
}

int TEditor::LastRow() const
{
    return std::max(0, lines_.Count() - 1);
}

int TEditor::NormalizeCol(int row, int col) const
{
    col = std::max(0, col);
    std::string_view line = buffer_->Line(row);
    editor::ColumnHit hit = editor::BoundaryAtColumn(line, col, caret_.TabSpaceCount(), false);
    if (hit.byte < line.size())
        return hit.col;
    int end = editor::LineCells(line, caret_.TabSpaceCount());
    return caret_.FreeCaret() ? std::min(col, end + kFreeCaretReach) : end;
}

editor::CaretState TEditor::CaretStateNow() const
{
    return {caretRow_, caretCol_, anchorRow_, anchorCol_, box_};
}

void TEditor::RestoreCaretState(const editor::CaretState& state)
{
    int oldRow = caretRow_;
    int oldCol = caretCol_;
    caretRow_ = std::clamp(state.row, 0, LastRow());
    caretCol_ = NormalizeCol(caretRow_, state.col);
    anchorRow_ = std::clamp(state.anchorRow, 0, LastRow());
    anchorCol_ = state.box ? std::max(0, state.anchorCol) : NormalizeCol(anchorRow_, state.anchorCol);
    box_ = state.box;
    goalCol_ = -1;
    RaiseCaretMoved(oldRow, oldCol);
    ScrollCaret();
}

void TEditor::PlaceCaret(int row, int col, bool extend, bool box)
{
    int oldRow = caretRow_;
    int oldCol = caretCol_;
    bool hadSelection = HasSelection();
    caretRow_ = std::clamp(row, 0, LastRow());
    caretCol_ = box ? std::max(0, col) : NormalizeCol(caretRow_, col);
    if (!extend) {
        anchorRow_ = caretRow_;
        anchorCol_ = caretCol_;
        box_ = false;
    } else {
        box_ = box;
    }
    buffer_->BreakMerge();
    if (hadSelection || HasSelection() || oldRow != caretRow_ || oldCol != caretCol_)
        Invalidate();
    RaiseCaretMoved(oldRow, oldCol);
    ScrollCaret();
}

void TEditor::RaiseCaretMoved(int oldRow, int oldCol)
{
    if (oldRow == caretRow_ && oldCol == caretCol_)
        return;
    Invalidate();
    if (OnCaretMoved)
        OnCaretMoved(this);
}

editor::TextPos TEditor::PosOfCell(int row, int col) const
{
    std::string_view line = buffer_->Line(row);
    editor::ColumnHit hit = editor::BoundaryAtColumn(line, col, caret_.TabSpaceCount(), false);
    return {row, static_cast<int>(hit.byte)};
}

int TEditor::CellOfPos(editor::TextPos pos) const
{
    return editor::ColumnOfByte(buffer_->Line(pos.row), std::size_t(std::max(0, pos.byte)), caret_.TabSpaceCount());
}

}  // namespace tovali
