// The pane's construction, settings, geometry, caret and scrolling.
#include "platform/editor/teditor.h"

#include "platform/editor/celllayout.h"
#include "platform/editor/glyphpainter.h"
#include "platform/editor/textdocument.h"
#include "platform/editor/textsearch.h"

#include <QFontMetricsF>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tovali {

namespace {

// Tab widths are clamped to 1 to 64 cells.
constexpr int kMaxTabWidth = 64;
// Bound of the horizontal scroll while the widest row is not yet measured.
constexpr int kMaxLineCells = 1 << 24;

}  // namespace

// ---------------------------------------------------------------------------
// Property groups

int TEditorCaret::TabSpaceCount() const { return doc_.TabWidth(); }

void TEditorCaret::SetTabSpaceCount(int cells)
{
    // The free-caret setting is passed back unchanged, because SetCellRules takes both.
    doc_.SetCellRules(std::clamp(cells, 1, kMaxTabWidth), doc_.FreeCaret());
}

bool TEditorCaret::FreeCaret() const { return doc_.FreeCaret(); }

void TEditorCaret::SetFreeCaret(bool on) { doc_.SetCellRules(doc_.TabWidth(), on); }

// Left and top pass false, while character and line pass true; those two feed the cell width and
// line spacing in ApplyFont.
void TEditorMargin::SetLeft(int pixels)
{
    left_ = std::max(0, pixels);
    changed_(false);
}

void TEditorMargin::SetTop(int pixels)
{
    top_ = std::max(0, pixels);
    changed_(false);
}

void TEditorMargin::SetCharacter(int pixels)
{
    character_ = std::max(0, pixels);
    changed_(true);
}

void TEditorMargin::SetLine(int pixels)
{
    line_ = std::max(0, pixels);
    changed_(true);
}

void TEditorMarks::SetRetMarkVisible(bool on)
{
    retMark_ = on;
    changed_();
}

void TEditorMarks::SetEofMarkVisible(bool on)
{
    eofMark_ = on;
    changed_();
}

// Each setter notifies even when the value stays the same.
void TEditorColors::SetSelectColor(TColor color)
{
    selectColor_ = color;
    changed_();
}
void TEditorColors::SetSelectBkColor(TColor color)
{
    selectBkColor_ = color;
    changed_();
}
void TEditorColors::SetReserveColor(TColor color)
{
    reserveColor_ = color;
    changed_();
}
void TEditorColors::SetReserveBkColor(TColor color)
{
    reserveBkColor_ = color;
    changed_();
}
void TEditorColors::SetReserveBold(bool bold)
{
    reserveBold_ = bold;
    changed_();
}
void TEditorColors::SetRetMarkColor(TColor color)
{
    retMarkColor_ = color;
    changed_();
}
void TEditorColors::SetEofMarkColor(TColor color)
{
    eofMarkColor_ = color;
    changed_();
}
void TEditorColors::SetRulerColor(TColor color)
{
    rulerColor_ = color;
    changed_();
}
void TEditorColors::SetRulerBkColor(TColor color)
{
    rulerBkColor_ = color;
    changed_();
}
void TEditorColors::SetLeftbarColor(TColor color)
{
    leftbarColor_ = color;
    changed_();
}
void TEditorColors::SetLeftbarBkColor(TColor color)
{
    leftbarBkColor_ = color;
    changed_();
}

const std::string& TEditorWordList::Strings(int index) const
{
    // An index outside the list throws rather than clamping.
    if (index < 0 || index >= Count()) throw std::out_of_range("word list index out of range");
    return words_[std::size_t(index)];
}

void TEditorWordList::Add(std::string word)
{
    // Duplicates are kept.
    words_.push_back(std::move(word));
    changed_();
}

void TEditorWordList::Delete(int index)
{
    if (index < 0 || index >= Count()) throw std::out_of_range("word list index out of range");
    words_.erase(words_.begin() + index);
    changed_();
}

void TEditorWordList::Clear()
{
    words_.clear();
    changed_();
}

bool TEditorWordList::Matches(std::string_view token) const
{
    // Empty entries are skipped, so they never match. The match ignores case and is a linear scan
    // over every word.
    for (const std::string& word : words_)
        if (!word.empty() && editor::EqualIgnoringCase(token, word)) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Construction and settings

TEditor::TEditor(QWidget* parent)
    : QAbstractScrollArea(parent), doc_(std::make_unique<editor::TextDocument>()),
      glyphs_(std::make_unique<editor::GlyphPainter>()), fontName_(QStringLiteral("ＭＳ ゴシック"))
{
    // The document reports its changes to this pane.
    doc_->SetObserver(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt does not clear the viewport before painting, so painting has to cover every pixel.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::IBeamCursor);
    SetScrollBars(scrollBars_);
    ApplyFont();
}

TEditor::~TEditor() = default;

bool TEditor::Modified() const { return doc_->Modified(); }

void TEditor::SetModified(bool modified) { doc_->SetModified(modified); }

bool TEditor::ReadOnly() const { return doc_->ReadOnly(); }

void TEditor::SetReadOnly(bool on)
{
    doc_->SetReadOnly(on);
    // Input methods are switched off while the text cannot be edited.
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
    // A pixel height of 0 lets the point size govern in ApplyFont.
    fontPixels_ = 0;
    ApplyFont();
}

// The size comes from the font as resolved, which can differ from the one asked for.
int TEditor::FontPixelHeight() const { return QFontInfo(glyphs_->Font()).pixelSize(); }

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
    // A fixed-pitch fallback applies when the family is missing; kerning off keeps advances per
    // character.
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    // Example: an advance of 7.6 for '0' rounds to 8, and a character margin of 2 makes cells 10
    // pixels wide.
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
    // Repaints are held back while the document is in an update.
    if (!doc_->InUpdate()) viewport()->update();
}

// ---------------------------------------------------------------------------
// Geometry

int TEditor::CellWidth() const { return glyphs_->CellWidth(); }

// The line margin here matches the spacing given to the glyph painter in ApplyFont.
int TEditor::RowHeight() const { return glyphs_->TextHeight() + margin_.Line(); }

// Example: a text height of 16 gives max(10, 10) + 3 = 13 pixels.
int TEditor::RulerHeight() const { return rulerVisible_ ? std::max(10, glyphs_->TextHeight() * 2 / 3) + 3 : 0; }

int TEditor::TextTop() const { return RulerHeight() + margin_.Top(); }

int TEditor::LeftbarWidth() const
{
    if (!leftbarVisible_) return 0;
    int digits = 1;
    for (int n = std::max(1, lines_.Count()); n >= 10; n /= 10) ++digits;
    // Example: 12345 lines need 5 digits, so 6 cells of 8 pixels plus 4 gives 52 pixels; fewer
    // than 4 digits still take 4.
    return (std::max(4, digits) + 1) * CellWidth() + 4;
}

int TEditor::TextLeft() const { return LeftbarWidth() + margin_.Left(); }

// Only whole rows count, and never fewer than one.
int TEditor::RowCount() const { return std::max(1, (viewport()->height() - TextTop()) / std::max(1, RowHeight())); }

int TEditor::VisibleCols() const { return std::max(1, (viewport()->width() - TextLeft()) / CellWidth()); }

int TEditor::RowTop(int row) const { return TextTop() + (row - topRow_) * RowHeight(); }

QRect TEditor::CaretRect() const
{
    int x = TextLeft() + (cursor_.col - leftCol_) * CellWidth();
    // The caret takes the text height, so it leaves out the line spacing.
    return QRect(x, RowTop(cursor_.row), CellWidth(), glyphs_->TextHeight());
}

void TEditor::PointToRowCol(QPoint point, int& row, int& col) const
{
    int dy = point.y() - TextTop();
    // The division rounds down even above the text top: dy = -1 gives topRow_ - 1. The row is not
    // clamped to the text.
    row = topRow_ + (dy >= 0 ? dy / RowHeight() : -1 - (-dy - 1) / RowHeight());
    double cells = double(point.x() - TextLeft()) / CellWidth();
    // The column rounds to the nearest cell edge. Example: 5 pixels into an 8-pixel cell is 0.625
    // + 0.5, which floors to 1.
    col = std::max(0, leftCol_ + static_cast<int>(std::floor(cells + 0.5)));
}

void TEditor::NoteWidth(std::string_view line)
{
    // While the width is unmeasured, the later full scan will take this line into account.
    if (!widthDirty_) widestCells_ = std::max(widestCells_, editor::LineCells(line, caret_.TabSpaceCount()));
}

// Measuring every row of a large text would cost more than reading it, and
// only the horizontal scroll range needs the widest row: it is measured when
// first asked for.
void TEditor::RecomputeWidth()
{
    widthDirty_ = true;
    // UpdateScrollBars measures only when the horizontal bar is shown, so the scan can wait.
    UpdateScrollBars();
}

int TEditor::WidestCells() const
{
    if (widthDirty_) {
        // A row is walked only when its bound can beat the widest so far.
        const int tab = caret_.TabSpaceCount();
        std::size_t widest = 0;
        const editor::LineStore& store = doc_->Buffer().Store();
        for (std::size_t i = 0; i < store.Count(); ++i) {
            std::string_view line = store.Line(i);
            if (line.size() <= widest || editor::LineCellsBound(line, tab) <= widest) continue;
            widest = std::max(widest, std::size_t(editor::LineCells(line, tab)));
        }
        // Capped so the width fits the scroll bar's int range.
        widestCells_ = static_cast<int>(std::min<std::size_t>(widest, kMaxLineCells));
        widthDirty_ = false;
    }
    return widestCells_;
}

void TEditor::UpdateScrollBars()
{
    // Setting ranges and values can call scrollContentsBy, which would call back into SetTopRow
    // and this method; the flag stops that.
    syncingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    // The upper bound matches the clamp in SetTopRow.
    vertical->setRange(0, lines_.Count());
    vertical->setPageStep(RowCount());
    vertical->setSingleStep(1);
    vertical->setValue(topRow_);
    QScrollBar* horizontal = horizontalScrollBar();
    int widest = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : WidestCells();
    // Example: with the widest row at 100 cells and 80 visible, the range ends at 21. It never
    // ends below leftCol_, so a view scrolled past the widest row stays put.
    horizontal->setRange(0, std::max({0, widest + 1 - VisibleCols(), leftCol_}));
    horizontal->setPageStep(VisibleCols());
    horizontal->setSingleStep(1);
    horizontal->setValue(leftCol_);
    syncingScrollBars_ = false;
}

void TEditor::scrollContentsBy(int, int)
{
    if (syncingScrollBars_) return;
    // The deltas are ignored; the bars' values are read directly.
    SetTopRow(verticalScrollBar()->value());
    SetLeftCol(horizontalScrollBar()->value());
}

void TEditor::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new size changes RowCount and VisibleCols, and with them the page steps.
    UpdateScrollBars();
}

// ---------------------------------------------------------------------------
// Scrolling

void TEditor::SetTopRow(int row)
{
    // The early return means no repaint and no event when nothing changes.
    row = std::clamp(row, 0, lines_.Count());
    if (row == topRow_) return;
    topRow_ = row;
    UpdateScrollBars();
    Invalidate();
    if (OnTopRowChange) OnTopRowChange(this);
}

void TEditor::SetLeftCol(int col)
{
    // The bound is the measured width plus the free-caret reach, or kMaxLineCells while the width
    // is unmeasured.
    col = std::clamp(col, 0, (widthDirty_ ? kMaxLineCells : widestCells_) + editor::kFreeCaretReach);
    if (col == leftCol_) return;
    leftCol_ = col;
    UpdateScrollBars();
    Invalidate();
}

void TEditor::ScrollCaret()
{
    int rows = RowCount();
    // The view scrolls only as far as needed. Example: with 20 rows, top 0 and the caret on row
    // 25, the top becomes row 6.
    if (cursor_.row < topRow_)
        SetTopRow(cursor_.row);
    else if (cursor_.row >= topRow_ + rows)
        SetTopRow(cursor_.row - rows + 1);
    int cols = VisibleCols();
    // Keep a few cells beside the caret in view when scrolling sideways.
    int lead = std::min(8, cols / 4);
    // Example: with 80 columns the lead is 8; a caret at column 100 with leftCol_ 0 moves the view
    // to 29. A caret at 5 with leftCol_ 10 asks for -3, which is clamped to 0.
    if (cursor_.col < leftCol_)
        SetLeftCol(cursor_.col - lead);
    else if (cursor_.col >= leftCol_ + cols)
        SetLeftCol(cursor_.col - cols + 1 + lead);
}

// Every row is parsed from state 0.
int TEditor::RowParseState(int) const { return 0; }

// ---------------------------------------------------------------------------
// Caret

int TEditor::Row() const { return cursor_.row; }

int TEditor::Col() const { return cursor_.col; }

void TEditor::SetRow(int row) { PlaceCaret(row, cursor_.col, false); }

void TEditor::SetCol(int col) { PlaceCaret(cursor_.row, col, false); }

void TEditor::SetRowCol(int row, int col) { PlaceCaret(row, col, false); }

void TEditor::PlaceCaret(int row, int col, bool extend, bool box)
{
    int oldRow = cursor_.row;
    int oldCol = cursor_.col;
    bool hadSelection = HasSelection();
    cursor_ = doc_->Placed(cursor_, row, col, extend, box);
    doc_->BreakMerge();
    // A selection that existed before or exists now is repainted even if the caret stayed.
    if (hadSelection || HasSelection() || oldRow != cursor_.row || oldCol != cursor_.col) Invalidate();
    RaiseCaretMoved(oldRow, oldCol);
    // Scrolling comes last so it uses the new caret position.
    ScrollCaret();
}

void TEditor::RaiseCaretMoved(int oldRow, int oldCol)
{
    // Selection changes alone raise no caret event.
    if (oldRow == cursor_.row && oldCol == cursor_.col) return;
    Invalidate();
    if (OnCaretMoved) OnCaretMoved(this);
}

}  // namespace tovali
