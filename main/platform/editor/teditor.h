// The editor control of the text panes: a widget over a list of Shift_JIS byte
// lines, painted on a fixed cell grid (one cell per byte, so a double-byte
// character takes two cells; tabs expand to the tab width; no word wrap).
//
// The text is never converted as a whole: what a file held comes back out
// byte for byte. Only text that crosses into Unicode (typing, the input method,
// the clipboard) is converted, a character the code page lacks becoming '?'.
//
// Coordinates handed to and from the pane (the draw-line event, the measures)
// are pixels in the pane's client area, i.e. its viewport.
//
// The pane's parts have a header each (its colours, canvas, row parser, line
// list and property groups); this one brings them all, so that a user of the
// pane includes it alone.
#pragma once

// moc cannot read the comparison header the text positions need.
#ifndef Q_MOC_RUN
#include "platform/editor/textdocument.h"
#include "platform/editor/textpos.h"
#endif
#include "platform/editor/tcolor.h"
#include "platform/editor/teditorcanvas.h"
#include "platform/editor/teditorcaret.h"
#include "platform/editor/teditorcolors.h"
#include "platform/editor/teditorlines.h"
#include "platform/editor/teditormargin.h"
#include "platform/editor/teditormarks.h"
#include "platform/editor/teditorrowparser.h"
#include "platform/editor/teditorwordlist.h"
#include "platform/text/stringlist.h"
#include "platform/ui/virtualkeys.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QMenu;
class QPainter;

namespace tovali {

namespace editor {
class GlyphPainter;
struct RowColors;
using CellSpans = std::vector<std::pair<int, int>>;
}  // namespace editor

enum class TScrollStyle {
    ssNone = 0,
    ssHorizontal = 1,
    ssVertical = 2,
    ssBoth = 3
};

using TEditorNotifyEvent = std::function<void(QObject* Sender)>;
// Key is the virtual key code; the pane's own handling of the key follows the
// handler unless the handler sets Key to 0.
using TEditorKeyEvent = std::function<void(QObject* Sender, WORD& Key, TShiftState Shift)>;
// One call per wheel step (120 units of angle); Handled comes in false and is
// not read: the pane never scrolls by the wheel itself.
using TEditorWheelEvent = std::function<void(QObject* Sender, TShiftState Shift, QPoint MousePos, bool& Handled)>;
// LineStr: the row's text with its tabs expanded to blanks; X, Y: origin of
// the row's text (X less the horizontal scroll offset); Index: the row;
// ARect: the part of the row just drawn; Selected: that part is selected.
using TDrawLineEvent = std::function<void(QObject* Sender, const std::string& LineStr, int X, int Y, int Index,
                                          QRect ARect, bool Selected)>;

// Search options: sfrDown searches forward from the caret, without it backward.
inline constexpr unsigned sfrDown = 1;

// MIME type of a rectangular block on the clipboard (rows joined by CR LF, in
// Shift_JIS), put beside the plain text when a block is copied.
inline constexpr const char* kEditorBoxMime = "application/x-tovali-editor-box";
// MIME type of the copied bytes themselves, so that text copied between panes
// keeps every byte, also those that have no Unicode form.
inline constexpr const char* kEditorBytesMime = "application/x-tovali-editor-sjis";

// The pane is the view of its document: the document tells it of every
// change, and the pane re-measures, repaints and raises its events.
class TEditor : public QAbstractScrollArea, private editor::TextObserver {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // --- text ---------------------------------------------------------------
    TEditorLines& Lines() { return lines_; }
    const TEditorLines& Lines() const { return lines_; }
    bool Modified() const;
    void SetModified(bool modified);  // raises nothing
    bool ReadOnly() const;
    void SetReadOnly(bool on);

    // --- caret and scrolling -------------------------------------------------
    // Row: 0 .. Count-1 (0 in an empty pane). Col: the caret's cell column;
    // without the free caret it stays within its line; it never stands inside
    // a double-byte character or a tab's blanks. Setting either scrolls the
    // caret into view and raises OnCaretMoved when it moved.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    void SetRowCol(int row, int col);
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);                  // clamped to 0 .. line count; raises OnTopRowChange
    int RowCount() const;                     // rows that fit wholly in the window, at least 1
    int LeftCol() const { return leftCol_; }  // first cell shown (horizontal scroll)
    void SetLeftCol(int col);
    void ScrollCaret();                // brings the caret into view
    int RowParseState(int row) const;  // the parse state in which a row begins

    // --- selection -----------------------------------------------------------
    // Offsets are bytes in the whole text in which every line break counts 2.
    std::int64_t SelStart() const;
    void SetSelStart(std::int64_t offset);   // caret there, nothing selected
    std::int64_t SelLength() const;          // bytes of SelText
    void SetSelLength(std::int64_t length);  // selects that many bytes from SelStart
    std::string SelText() const;             // Shift_JIS, rows of a block joined by CR LF
    void SetSelText(std::string_view text);  // replaces the selection, as one undoable edit
    bool SelectionIsBox() const;
    void SelectAll();
    void SelectWordFromCaret();
    void ClearSelection();  // keeps the caret
    std::int64_t CaretOffset() const;

    // --- clipboard and undo ------------------------------------------------------
    void CopyToClipboard() const;  // nothing without a selection
    void CutToClipboard();
    void PasteFromClipboard();  // nothing when the clipboard holds no text
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void ClearUndo();

    // --- search ------------------------------------------------------------------
    // Searches from the caret, letter case ignored (ASCII and double-byte
    // letters). A hit becomes the selection with the caret at its end and is
    // scrolled into view; no wrap-around; an empty text or no hit changes
    // nothing. Forward starts at the selection's end, backward finds the last
    // hit that begins before the selection's start.
    bool Search(std::string_view text, unsigned options);
    TEditorWordList& ReserveWords() { return reserveWords_; }
    const TEditorWordList& ReserveWords() const { return reserveWords_; }

    // --- display -----------------------------------------------------------------
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& family);
    int FontSize() const { return fontSize_; }  // points
    void SetFontSize(int points);
    int FontPixelHeight() const;
    void SetFontPixelHeight(int pixels);  // a size in pixels instead of points
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color);
    TColor Color() const { return color_; }  // background
    void SetColor(TColor color);
    TEditorCaret& Caret() { return caret_; }
    const TEditorCaret& Caret() const { return caret_; }
    TEditorMargin& Margin() { return margin_; }
    const TEditorMargin& Margin() const { return margin_; }
    TEditorMarks& Marks() { return marks_; }
    const TEditorMarks& Marks() const { return marks_; }
    TEditorColors& Colors() { return colors_; }
    const TEditorColors& Colors() const { return colors_; }
    bool RulerVisible() const { return rulerVisible_; }
    void SetRulerVisible(bool on);
    bool LeftbarVisible() const { return leftbarVisible_; }  // line-number bar
    void SetLeftbarVisible(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }  // shown on a right click
    QMenu* PopupMenu() const { return popupMenu_; }

    // --- measures (pixels) ---------------------------------------------------------
    int CellWidth() const;     // advance of one byte, Margin.Character included
    int RowHeight() const;     // Margin.Line included
    int TextLeft() const;      // left edge of the text area: Margin.Left plus the line-number bar
    int TextTop() const;       // top of the first row: ruler and Margin.Top
    int LeftbarWidth() const;  // 0 when hidden
    int ScrollOffsetX() const { return leftCol_ * CellWidth(); }
    int RowTop(int row) const;  // text top of a row, also of rows out of view
    QRect CaretRect() const;    // the caret's cell in client coordinates
    // The row and cell column under a client point (row may be past the text).
    void PointToRowCol(QPoint point, int& row, int& col) const;

    // --- painting and the rest ---------------------------------------------------------
    TEditorCanvas& Canvas() { return canvas_; }
    void Invalidate();  // repaint everything
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    void SetFocus() { setFocus(Qt::OtherFocusReason); }
    bool Focused() const { return hasFocus(); }

    TEditorNotifyEvent OnChange;        // after every change of the text, also by the program
    TEditorNotifyEvent OnCaretMoved;    // after the caret moved to another place
    TEditorNotifyEvent OnTopRowChange;  // after the top row changed, by any means
    TEditorKeyEvent OnKeyDown;          // before the pane's own handling of a key
    TEditorNotifyEvent OnDblClick;
    TEditorWheelEvent OnMouseWheelDown;
    TEditorWheelEvent OnMouseWheelUp;
    TDrawLineEvent OnDrawLine;  // see TDrawLineEvent; not for rows past the text

    // Answers the input method: the caret rectangle places its candidate window.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // What the document tells its view.
    void TextChanged(const editor::TextChange& change) override;
    void CellRulesChanged(int oldTabWidth, bool oldFreeCaret) override;
    void LineEndChanged() override;
    void UpdateBegun() override;
    void UpdateEnded() override;

    // Settings and geometry.
    void SettingsChanged();
    void ApplyFont();
    void UpdateScrollBars();
    int RulerHeight() const;
    int VisibleCols() const;
    void NoteWidth(std::string_view line);
    void RecomputeWidth();
    int WidestCells() const;

    // Caret and selection.
    void PlaceCaret(int row, int col, bool extend, bool box = false);
    void Select(int anchorRow, int anchorCol, int row, int col);
    void RaiseCaretMoved(int oldRow, int oldCol);
    bool HasSelection() const;
    void PutOnClipboard(const std::string& bytes) const;  // the selection's bytes; nothing when empty

    // A user's edit, made by the document on the caret: the document tells
    // the pane of the change with the caret it leaves; what is left here is
    // an edit that only moves the caret or changes nothing.
    void ApplyEdit(const editor::EditResult& result);
    void InsertText(const editor::TextLines& text, editor::EditKind kind);

    // A text that replaced another (or was emptied) is shown from its first
    // column with the caret there.
    void StartAtFirstColumn();
    void NotifyChange();

    // Input.
    bool HandleMovementKey(QKeyEvent* event);
    bool HandleEditingKey(QKeyEvent* event);
    void MoveWord(bool forward, bool extend);
    void MouseToCaret(QPoint point, bool extend, bool box);
    void DragTo(QPoint point);

    // Painting.
    void PaintText(QPainter& painter, const QRect& dirty);
    void PaintRow(QPainter& painter, int row, const editor::RowColors& colors);
    void PaintLeftbar(QPainter& painter);
    void PaintRuler(QPainter& painter);
    void PaintCaret(QPainter& painter);
    void PaintPreedit(QPainter& painter);
    editor::RowColors MakeRowColors() const;
    editor::CellSpans HighlightSpans(std::string_view stored) const;
    std::pair<int, int> SelectedCells(int row, int lineCells) const;

    std::unique_ptr<editor::TextDocument> doc_;  // lines, edits, undo
    std::unique_ptr<editor::GlyphPainter> glyphs_;
    TEditorLines lines_{*doc_};
    TEditorCaret caret_{*doc_};
    TEditorMargin margin_{[this](bool metrics) { metrics ? ApplyFont() : SettingsChanged(); }};
    TEditorMarks marks_{[this] { SettingsChanged(); }};
    TEditorColors colors_{[this] { Invalidate(); }};
    TEditorWordList reserveWords_{[this] { Invalidate(); }};
    TEditorCanvas canvas_;

    QString fontName_;
    int fontSize_ = 10;
    int fontPixels_ = 0;  // > 0 when the size was given in pixels
    TColor fontColor_ = clBlack;
    TColor color_ = clWhite;
    bool rulerVisible_ = true;
    bool leftbarVisible_ = true;
    TScrollStyle scrollBars_ = TScrollStyle::ssBoth;
    QMenu* popupMenu_ = nullptr;

    int tag_ = 0;
    int topRow_ = 0;
    int leftCol_ = 0;
    mutable int widestCells_ = 0;  // widest row, once measured
    mutable bool widthDirty_ = false;
    bool changedInUpdate_ = false;
    int updateStartRow_ = 0;
    int updateStartCol_ = 0;
    int updateStartTop_ = 0;
    bool syncingScrollBars_ = false;

    editor::CaretState cursor_;  // the caret and the selection's anchor
    int goalCol_ = -1;           // column kept over vertical moves
    bool dragging_ = false;
    bool dragBox_ = false;
    int dragAnchorRow_ = 0;
    int dragAnchorCol_ = 0;
    QPoint dragPoint_;
    QBasicTimer dragScroll_;  // scrolls on while a drag holds the pointer outside the text
    int wheelAngle_ = 0;
    QString preedit_;
    int preeditCursor_ = 0;
};

}  // namespace tovali
