// Draws Shift_JIS bytes on the cell grid: each character's glyph is placed in
// its own cells, whatever advance the font gives it, so the grid holds for any
// face. Each character is rasterised once per colour into a small sprite that
// is then only blended, which keeps a full screen of long rows cheap.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRawFont>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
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
    // The pixels below each row's text, which box-drawing lines cross so that
    // the rows of a table join.
    void SetLineSpacing(int pixels) { lineSpacing_ = std::max(0, pixels); }

    // Draws bytes one cell per byte from cell x = x, row text top y, however
    // many. Characters wholly outside [clipLeft, clipRight) are skipped;
    // exact clipping is the painter's. A double-byte character fills its two
    // cells: box-drawing lines reach both cell edges and the row's top and
    // bottom, and a glyph the face draws narrow is centred in the two cells.
    void Draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& color, bool bold, int clipLeft,
              int clipRight) const;

    struct Face;

private:
    struct Sprite {
        QImage image;    // null for a character without ink
        QPointF offset;  // of the image from the top left of the character's cells
    };
    // Sprites of this many characters and colours at most (a few MB).
    static constexpr std::size_t kMaxSprites = 8192;

    // Sprites are made for the pixel ratio of the device painted on.
    const Sprite& SpriteFor(char16_t c, int cells, const QColor& color, bool bold, qreal ratio) const;

    QFont font_;
    int cellWidth_ = 8;
    int textHeight_ = 16;
    int ascent_ = 13;
    int lineSpacing_ = 0;
    std::shared_ptr<Face> normal_;
    std::shared_ptr<Face> bold_;
    mutable std::unordered_map<std::uint64_t, Sprite> sprites_;
    mutable qreal spriteRatio_ = 1;
};

}  // namespace tovali::editor
