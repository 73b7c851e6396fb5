// Paints one row of a pane on a painter: its parts as split by the selection,
// each in its own colours, a call-back after each part (the pane's draw-line
// event), then the row's line-end mark. Not a widget; it keeps no state.
#pragma once

#include <QColor>
#include <QRect>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QPainter;

namespace tovali::editor {

class GlyphPainter;

struct RowColors {
    QColor text;
    QColor back;
    QColor selectText;
    QColor selectBack;
    QColor reserveText;
    QColor reserveBack;  // invalid: the part's own background
    bool reserveBold = true;
    QColor retMark;
    QColor eofMark;
};

struct RowLayout {
    std::string_view shown;  // the row with its tabs expanded: one cell per byte
    int x = 0;               // cell 0 of the row (the text area's left less the scroll offset)
    int y = 0;               // text top of the row
    QRect area;              // the row across the text area
    int selectFrom = 0;      // selected cells [selectFrom, selectTo); empty for none
    int selectTo = 0;
    bool retMark = false;  // a line-end mark after the text
    bool eofMark = false;  // the end-of-file mark after the text
};

// Cell spans [first, second) of highlighted words in the shown row.
using CellSpans = std::vector<std::pair<int, int>>;

class RowPainter {
public:
    using PartDrawn = std::function<void(const QRect& part, bool selected)>;

    static void Paint(QPainter& painter, const GlyphPainter& glyphs, const RowLayout& row, const RowColors& colors,
                      const CellSpans& highlights, const PartDrawn& partDrawn);

    // The parts of a row, left to right: before the selection, the selected
    // part, after it; empty parts are left out.
    static std::vector<std::pair<QRect, bool>> Parts(const RowLayout& row, int cellWidth);

    static void DrawEofMark(QPainter& painter, const GlyphPainter& glyphs, int x, int y, const QColor& color,
                            const QRect& clip);
};

}  // namespace tovali::editor
