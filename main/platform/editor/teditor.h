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
#pragma once

#include "platform/ui/virtualkeys.h"
#include "platform/text/stringlist.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QRect>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QPainter;

namespace tovali {

class TEditor;

namespace editor {
class EditorBuffer;
class GlyphPainter;
struct CaretState;
struct TextPos;
struct RowColors;
enum class EditKind;
using TextLines = std::vector<std::string>;
using CellSpans = std::vector<std::pair<int, int>>;
}  // namespace editor

// ---------------------------------------------------------------------------
// Colours: 0x00BBGGRR, red in the low byte, as every colour of the system.
using TColor = std::int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;  // "no colour": leaves the background as it is
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clGray = 0x808080;
QColor TColorToQColor(TColor color);
TColor QColorToTColor(const QColor& color);

// ---------------------------------------------------------------------------
// The canvas a pane paints its rows on, handed to OnDrawLine handlers through
// TEditor::Canvas(). Outside a paint its drawing operations do nothing.
enum class TBrushStyle { bsSolid, bsClear };
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// Options of ExtTextOut (the Windows values).
inline constexpr unsigned ETO_OPAQUE = 0x0002;
inline constexpr unsigned ETO_CLIPPED = 0x0004;

class TEditorCanvas {
public:
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);  // also makes the brush solid
    TBrushStyle BrushStyle() const { return brushStyle_; }
    void SetBrushStyle(TBrushStyle style) { brushStyle_ = style; }

    TColor PenColor() const { return penColor_; }
    void SetPenColor(TColor color) { penColor_ = color; }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width < 1 ? 1 : width; }
    TPenStyle PenStyle() const { return penStyle_; }
    void SetPenStyle(TPenStyle style) { penStyle_ = style; }

    // Colour and face of ExtTextOut's text; the pane sets them to its own text
    // font and colour before each draw-line event.
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor color) { fontColor_ = color; }
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool bold) { fontBold_ = bold; }

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // Draws from the pen position to (x, y), leaving out the end point, and
    // moves the pen there.
    void LineTo(int x, int y);
    // Fills the rectangle (right and bottom edges excluded) with a solid brush.
    void FillRect(const QRect& rect);

    // Draws Text with its first cell at x = X and its row top at y = Y, one cell
    // per byte (a double-byte character over its two cells). ETO_OPAQUE first
    // fills Rect with the brush colour; ETO_CLIPPED draws nothing outside Rect.
    // Only the first 1000 bytes are drawn, 1001 when byte 1000 starts a
    // double-byte character.
    void ExtTextOut(int X, int Y, unsigned Options, const QRect& Rect, std::string_view Text);

    // The painter underneath, for drawing this interface lacks; null outside a paint.
    QPainter* Painter() const { return painter_; }

private:
    friend class TEditor;
    void Begin(QPainter* painter, const editor::GlyphPainter* glyphs);
    void End();

    QPainter* painter_ = nullptr;
    const editor::GlyphPainter* glyphs_ = nullptr;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    int penWidth_ = 1;
    TPenStyle penStyle_ = TPenStyle::psSolid;
    TColor fontColor_ = clBlack;
    bool fontBold_ = false;
    QPoint penPos_;
};

// ---------------------------------------------------------------------------
// The row parser: splits a row's stored text (tabs not expanded) into tokens.
// Tabs and double-byte symbols (the full-width space 81 40 among them) are
// always tokens of their own; the other kinds group runs of like characters.
namespace TokenKind {
inline constexpr int End = 0;                // the row is exhausted
inline constexpr int Word = 1;               // ASCII letters, digits and '_', not starting with a digit
inline constexpr int Number = 2;             // a run of ASCII digits
inline constexpr int Blank = 3;              // a run of blanks (0x20)
inline constexpr int Symbol = 4;             // one ASCII punctuation character
inline constexpr int HalfWidthKana = 6;      // a run of bytes A1-DF
inline constexpr int DoubleByteWord = 7;     // a run of double-byte characters of one script
inline constexpr int Control = 8;            // one control byte other than the tab
inline constexpr int Tab = 9;                // one tab byte
inline constexpr int InvalidByte = 11;       // one byte that starts no character (or a cut lead byte)
inline constexpr int DoubleByteSymbol = 12;  // one double-byte symbol character, two bytes
}  // namespace TokenKind

struct TEditorToken {
    int Kind = TokenKind::End;
    int Offset = 0;         // byte offset in the row
    std::string_view Text;  // a view into the row given to Start
};

class TEditorRowParser {
public:
    // Takes the pane's colouring settings; the pane itself is not kept.
    explicit TEditorRowParser(const TEditor& pane);
    // The row must outlive the tokens taken from it. State is the parse state
    // in which the row begins (TEditor::RowParseState).
    void Start(std::string_view row, int state = 0);
    TEditorToken Next();
    int State() const { return 0; }

private:
    std::string_view row_;
    std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Property groups. Each belongs to one pane and repaints it when changed.
class TEditorCaret {
public:
    int TabSpaceCount() const { return tabSpaceCount_; }  // tab width in cells
    void SetTabSpaceCount(int cells);                     // taken into 1 .. 64
    // With the free caret the caret may stand past the end of a line; typing
    // there pads the line with blanks up to the caret.
    bool FreeCaret() const { return freeCaret_; }
    void SetFreeCaret(bool on);

private:
    friend class TEditor;
    explicit TEditorCaret(TEditor& owner) : owner_(owner) {}
    TEditor& owner_;
    int tabSpaceCount_ = 8;
    bool freeCaret_ = false;
};

class TEditorMargin {
public:
    int Left() const { return left_; }            // pixels between the line-number bar and the text
    void SetLeft(int pixels);
    int Top() const { return top_; }              // pixels between the ruler and the first row
    void SetTop(int pixels);
    int Character() const { return character_; }  // pixels added to every cell (character spacing)
    void SetCharacter(int pixels);
    int Line() const { return line_; }            // pixels added below every row (line spacing)
    void SetLine(int pixels);

private:
    friend class TEditor;
    explicit TEditorMargin(TEditor& owner) : owner_(owner) {}
    TEditor& owner_;
    int left_ = 4;
    int top_ = 0;
    int character_ = 0;
    int line_ = 2;
};

class TEditorMarks {
public:
    bool RetMarkVisible() const { return retMark_; }  // a mark at the end of every line
    void SetRetMarkVisible(bool on);
    bool EofMarkVisible() const { return eofMark_; }  // "[EOF]" after the last line
    void SetEofMarkVisible(bool on);

private:
    friend class TEditor;
    explicit TEditorMarks(TEditor& owner) : owner_(owner) {}
    TEditor& owner_;
    bool retMark_ = false;
    bool eofMark_ = false;
};

// View.Colors: the colours of the parts of the pane besides the text's own
// (TEditor::FontColor on TEditor::Color).
class TEditorColors {
public:
    TColor SelectColor() const { return selectColor_; }  // selected text (white)
    void SetSelectColor(TColor color);
    TColor SelectBkColor() const { return selectBkColor_; }  // selected background (navy)
    void SetSelectBkColor(TColor color);
    // The highlighted words (TEditor::ReserveWords): their text colour, their
    // background (clNone keeps the row's) and whether they are drawn bold.
    TColor ReserveColor() const { return reserveColor_; }
    void SetReserveColor(TColor color);
    TColor ReserveBkColor() const { return reserveBkColor_; }
    void SetReserveBkColor(TColor color);
    bool ReserveBold() const { return reserveBold_; }
    void SetReserveBold(bool bold);
    TColor RetMarkColor() const { return retMarkColor_; }
    void SetRetMarkColor(TColor color);
    TColor EofMarkColor() const { return eofMarkColor_; }
    void SetEofMarkColor(TColor color);
    TColor RulerColor() const { return rulerColor_; }
    void SetRulerColor(TColor color);
    TColor RulerBkColor() const { return rulerBkColor_; }
    void SetRulerBkColor(TColor color);
    TColor LeftbarColor() const { return leftbarColor_; }
    void SetLeftbarColor(TColor color);
    TColor LeftbarBkColor() const { return leftbarBkColor_; }
    void SetLeftbarBkColor(TColor color);

private:
    friend class TEditor;
    explicit TEditorColors(TEditor& owner) : owner_(owner) {}
    void Changed();
    TEditor& owner_;
    TColor selectColor_ = clWhite;
    TColor selectBkColor_ = clNavy;
    TColor reserveColor_ = clRed;
    TColor reserveBkColor_ = clNone;
    bool reserveBold_ = true;
    TColor retMarkColor_ = 0x808000;  // teal
    TColor eofMarkColor_ = 0x808000;
    TColor rulerColor_ = clGray;
    TColor rulerBkColor_ = 0xF0F0F0;
    TColor leftbarColor_ = clGray;
    TColor leftbarBkColor_ = 0xF0F0F0;
};

// The highlighted-word list: every token of the text equal to an entry
// (letter case ignored) is drawn in the Reserve colours.
class TEditorWordList {
public:
    int Count() const { return static_cast<int>(words_.size()); }
    const std::string& Strings(int index) const;  // Shift_JIS; throws std::out_of_range
    void Add(std::string word);
    void Delete(int index);  // throws std::out_of_range
    void Clear();
    bool Matches(std::string_view token) const;

private:
    friend class TEditor;
    explicit TEditorWordList(TEditor& owner) : owner_(owner) {}
    TEditor& owner_;
    std::vector<std::string> words_;
};

// ---------------------------------------------------------------------------
// The pane's line list. Every change raises the pane's OnChange (once at
// EndUpdate while an update is open) and marks the pane modified, except a
// load from a file, which leaves it unmodified. Changes made here are not
// undoable and empty the pane's undo history. Indices out of range throw
// std::out_of_range. Views handed out (Line) stay valid until the next change.
class TEditorLines : public LineSource {
public:
    std::size_t LineCount() const override;
    std::string_view Line(std::size_t index) const override;

    int Count() const { return static_cast<int>(LineCount()); }
    std::string Strings(int index) const;
    std::string Get(int index) const { return Strings(index); }
    void Put(int index, std::string_view line);
    void Add(std::string_view line);
    void Insert(int index, std::string_view line);  // index may be Count()
    void Delete(int index);
    void Clear();  // emptying a pane that holds lines is a change
    void Assign(const LineSource& lines);
    void Assign(const std::vector<std::string>& lines);
    // Replaces every line by those of the list and empties the list, so that
    // its memory is given back at once.
    void TakeOver(StringList&& lines);
    void CopyTo(StringList& target) const;

    void BeginUpdate();  // nests; no repaint and no OnChange until the last EndUpdate
    void EndUpdate();

    // The whole text: lines joined by CR LF, and a last line without a line
    // break when the text was set or read without one.
    std::string Text() const;
    // Splits at CR LF, a lone CR or a lone LF; a break at the very end adds no line.
    void SetText(std::string_view text);

    // The pane's own reader: splits at CR, LF and CR LF, stops at the first
    // byte 1A and remembers whether the last line had no line break. Every
    // other byte is kept. On a failure FileError is thrown and the lines stay.
    void LoadFromFile(const std::string& path);
    void LoadFromStream(std::istream& in);
    // The pane's own writer: CR LF after every line but a last line read
    // without one. Throws FileError when the file cannot be created or written.
    void SaveToFile(const std::string& path) const;
    void SaveToStream(std::ostream& out) const;
    // Whether the text ends without a line break after its last line.
    bool LastLineWithoutBreak() const;
    void SetLastLineWithoutBreak(bool on);

private:
    friend class TEditor;
    explicit TEditorLines(TEditor& owner) : owner_(owner) {}
    void TakeText(detail::ByteBlock bytes);
    TEditor& owner_;
};

// ---------------------------------------------------------------------------
enum class TScrollStyle { ssNone = 0, ssHorizontal = 1, ssVertical = 2, ssBoth = 3 };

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
using TDrawLineEvent = std::function<void(QObject* Sender, const std::string& LineStr, int X, int Y,
                                          int Index, QRect ARect, bool Selected)>;

// Search options: sfrDown searches forward from the caret, without it backward.
inline constexpr unsigned sfrDown = 1;

// MIME type of a rectangular block on the clipboard (rows joined by CR LF, in
// Shift_JIS), put beside the plain text when a block is copied.
inline constexpr const char* kEditorBoxMime = "application/x-tovali-editor-box";
// MIME type of the copied bytes themselves, so that text copied between panes
// keeps every byte, also those that have no Unicode form.
inline constexpr const char* kEditorBytesMime = "application/x-tovali-editor-sjis";

class TEditor : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // --- text ---------------------------------------------------------------
    TEditorLines& Lines() { return lines_; }
    const TEditorLines& Lines() const { return lines_; }
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }  // raises nothing
    bool ReadOnly() const { return readOnly_; }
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
    void SetTopRow(int row);  // clamped to 0 .. line count; raises OnTopRowChange
    int RowCount() const;     // rows that fit wholly in the window, at least 1
    int LeftCol() const { return leftCol_; }  // first cell shown (horizontal scroll)
    void SetLeftCol(int col);
    void ScrollCaret();  // brings the caret into view
    int RowParseState(int row) const;  // the parse state in which a row begins

    // --- selection -----------------------------------------------------------
    // Offsets are bytes in the whole text in which every line break counts 2.
    std::int64_t SelStart() const;
    void SetSelStart(std::int64_t offset);    // caret there, nothing selected
    std::int64_t SelLength() const;           // bytes of SelText
    void SetSelLength(std::int64_t length);   // selects that many bytes from SelStart
    std::string SelText() const;              // Shift_JIS, rows of a block joined by CR LF
    void SetSelText(std::string_view text);   // replaces the selection, as one undoable edit
    bool SelectionIsBox() const;
    void SelectAll();
    void SelectWordFromCaret();
    void ClearSelection();  // keeps the caret
    std::int64_t CaretOffset() const;

    // --- clipboard and undo ------------------------------------------------------
    void CopyToClipboard() const;  // nothing without a selection
    void CutToClipboard();
    void PasteFromClipboard();     // nothing when the clipboard holds no text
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
    int CellWidth() const;       // advance of one byte, Margin.Character included
    int RowHeight() const;       // Margin.Line included
    int TextLeft() const;        // left edge of the text area: Margin.Left plus the line-number bar
    int TextTop() const;         // top of the first row: ruler and Margin.Top
    int LeftbarWidth() const;    // 0 when hidden
    int ScrollOffsetX() const { return leftCol_ * CellWidth(); }
    int RowTop(int row) const;   // text top of a row, also of rows out of view
    QRect CaretRect() const;     // the caret's cell in client coordinates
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
    TDrawLineEvent OnDrawLine;          // see TDrawLineEvent; not for rows past the text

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
    friend class TEditorLines;
    friend class TEditorCaret;
    friend class TEditorMargin;
    friend class TEditorMarks;
    friend class TEditorColors;
    friend class TEditorWordList;

    struct BoxRange {
        int top = 0;
        int bottom = 0;  // inclusive
        int left = 0;
        int right = 0;   // exclusive
    };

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
    editor::CaretState CaretStateNow() const;
    void RestoreCaretState(const editor::CaretState& state);
    int LastRow() const;
    int NormalizeCol(int row, int col) const;
    void PlaceCaret(int row, int col, bool extend, bool box = false);
    void Select(int anchorRow, int anchorCol, int row, int col);
    void RaiseCaretMoved(int oldRow, int oldCol);
    editor::TextPos PosOfCell(int row, int col) const;
    int CellOfPos(editor::TextPos pos) const;
    bool HasSelection() const;
    void StreamRange(editor::TextPos& from, editor::TextPos& to) const;
    BoxRange Box() const;
    std::pair<std::size_t, std::size_t> BoxBytes(int row, const BoxRange& box) const;
    std::int64_t OffsetOf(editor::TextPos pos) const;
    editor::TextPos PosAtOffset(std::int64_t offset, bool roundUp) const;
    std::string TextOf(const editor::TextLines& lines) const;
    void PutOnClipboard(const std::string& bytes) const;  // the selection's bytes; nothing when empty

    // User edits: check, begin, record, change, notify, end.
    bool BeginUserEdit(editor::EditKind kind);
    void EndUserEdit(editor::TextPos caret);
    editor::TextPos DeleteSelectionInEdit();
    void DeleteSelection();  // the whole edit
    void InsertText(const editor::TextLines& text, editor::EditKind kind, bool pad = true);
    std::size_t FirstCharFrom(std::string_view line, int col) const;
    void TypeBytes(const std::string& bytes);
    void Backspace();
    void DeleteForward();
    void NewLine();
    void PasteBox(const editor::TextLines& rows);
    void ApplyUndoStep(const std::optional<editor::CaretState>& state);

    // Program changes made through the line list.
    void LinesChanged(bool markModified);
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

    std::unique_ptr<editor::EditorBuffer> buffer_;
    std::unique_ptr<editor::GlyphPainter> glyphs_;
    TEditorLines lines_{*this};
    TEditorCaret caret_{*this};
    TEditorMargin margin_{*this};
    TEditorMarks marks_{*this};
    TEditorColors colors_{*this};
    TEditorWordList reserveWords_{*this};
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

    bool modified_ = false;
    bool readOnly_ = false;
    bool lastLineWithoutBreak_ = false;
    int tag_ = 0;
    int topRow_ = 0;
    int leftCol_ = 0;
    mutable int widestCells_ = 0;  // widest row, once measured
    mutable bool widthDirty_ = false;
    int updateDepth_ = 0;
    bool changedInUpdate_ = false;
    int updateStartRow_ = 0;
    int updateStartCol_ = 0;
    int updateStartTop_ = 0;
    bool syncingScrollBars_ = false;

    int caretRow_ = 0;
    int caretCol_ = 0;
    int anchorRow_ = 0;
    int anchorCol_ = 0;
    bool box_ = false;
    int goalCol_ = -1;  // column kept over vertical moves
    bool lastTypedBlank_ = false;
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
