// Draws Shift_JIS bytes on the cell grid: each character's glyph is placed in
// its own cells, whatever advance the font gives it, so the grid holds for any
// face. Glyphs are looked up once per character and drawn as glyph runs, which
// keeps a full screen of long rows cheap.
#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>

#include <memory>
#include <string_view>
#include <vector>

class QPainter;

namespace tovali::editor {

// The character a Shift_JIS byte (single) or pair shows, as the code page
// decodes it; 0 for bytes that show nothing (controls, unassigned bytes).
char16_t ShownChar(unsigned char single);
char16_t ShownChar(unsigned char lead, unsigned char trail);

class GlyphPainter {
public:
    GlyphPainter();
    ~GlyphPainter();

    void SetFont(const QFont& font, int cellWidth);
    const QFont& Font() const { return font_; }
    int CellWidth() const { return cellWidth_; }
    int TextHeight() const { return textHeight_; }  // row height without the line spacing
    int Ascent() const { return ascent_; }

    // Draws bytes one cell per byte from cell x = x, row text top y. Characters
    // wholly outside [clipLeft, clipRight) are skipped; exact clipping is the
    // painter's. At most maxBytes bytes are drawn (one more when the last
    // would cut a double-byte character).
    void Draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& color, bool bold,
              int clipLeft, int clipRight, std::size_t maxBytes = std::string_view::npos) const;

    struct Face;

private:
    QFont font_;
    int cellWidth_ = 8;
    int textHeight_ = 16;
    int ascent_ = 13;
    std::shared_ptr<Face> normal_;
    std::shared_ptr<Face> bold_;
};

}  // namespace tovali::editor
