#include "platform/editor/glyphpainter.h"

#include "platform/editor/boxdrawing.h"
#include "platform/editor/celllayout.h"
#include "platform/text/sjisbytes.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>

namespace tovali::editor {

namespace {

constexpr quint32 kUnknownGlyph = 0xFFFFFFFFu;

// Characters that leave their cells blank: controls, blanks, and the private
// characters the code page gives to bytes it does not assign.
char16_t Visible(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x3000 || (c >= 0xE000 && c <= 0xF8FF)) return 0;
    return c;
}

// The smallest rectangle holding every pixel that is not transparent.
QRect InkBounds(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

struct GlyphPainter::Face {
    QFont font;
    QRawFont raw;
    std::vector<quint32> glyph = std::vector<quint32>(65536, kUnknownGlyph);
    std::vector<float> advance = std::vector<float>(65536, 0.0f);

    quint32 Lookup(char16_t c)
    {
        if (glyph[c] == kUnknownGlyph) {
            QChar ch(c);
            quint32 index = 0;
            int count = 1;
            if (!raw.isValid() || !raw.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1) index = 0;
            glyph[c] = index;
            if (index != 0)
                advance[c] = static_cast<float>(raw.advancesForGlyphIndexes(QList<quint32>{index}).value(0).x());
        }
        return glyph[c];
    }
};

namespace {

// Faces are shared by every pane using the same font: a face caches a glyph
// and advance per character of the code page.
std::shared_ptr<GlyphPainter::Face> FaceFor(const QFont& font)
{
    static std::map<QString, std::shared_ptr<GlyphPainter::Face>> faces;
    auto& face = faces[font.key()];
    if (!face) {
        face = std::make_shared<GlyphPainter::Face>();
        face->font = font;
        face->raw = QRawFont::fromFont(font);
    }
    return face;
}

}  // namespace

char16_t ShownChar(unsigned char single) { return Visible(sjis::DecodeSingle(single)); }

char16_t ShownChar(unsigned char lead, unsigned char trail) { return Visible(sjis::DecodePair(lead, trail)); }

GlyphPainter::GlyphPainter() { SetFont(QFont(), 8); }

GlyphPainter::~GlyphPainter() = default;

void GlyphPainter::SetFont(const QFont& font, int cellWidth)
{
    font_ = font;
    cellWidth_ = std::max(1, cellWidth);
    QFont bold = font;
    bold.setBold(true);
    sprites_.clear();
    normal_ = FaceFor(font);
    bold_ = FaceFor(bold);
    // CJK faces carry a tall ascent for their accents and rubies; rows of the
    // grid keep to the em box, as the panes' usual Japanese fixed faces do.
    QFontMetricsF metrics(font);
    qreal em = normal_->raw.isValid() ? normal_->raw.pixelSize() : metrics.height();
    qreal ascent = std::min(metrics.ascent(), em);
    qreal descent = std::min(metrics.descent(), em * 0.25);
    ascent_ = static_cast<int>(std::lround(ascent));
    textHeight_ = std::max(1, static_cast<int>(std::ceil(ascent + descent)));
}

const GlyphPainter::Sprite& GlyphPainter::SpriteFor(char16_t c, int cells, const QColor& color, bool bold,
                                                    qreal ratio) const
{
    if (ratio != spriteRatio_) {
        sprites_.clear();
        spriteRatio_ = ratio;
    }
    const std::uint64_t key =
        (std::uint64_t(color.rgba()) << 32) | (std::uint64_t(bold) << 17) | (std::uint64_t(cells == 2) << 16) | c;
    auto found = sprites_.find(key);
    if (found != sprites_.end()) return found->second;
    if (sprites_.size() >= kMaxSprites) sprites_.clear();
    Face& face = bold ? *bold_ : *normal_;
    const int width = cells * cellWidth_;
    // Room for ink that reaches past the cells, as accents and wide fallback
    // glyphs do; the sprite keeps only the inked pixels.
    const int padX = 2 * cellWidth_ + 2;
    const int padY = textHeight_ / 2 + 2;
    QImage canvas(QSize(width + 2 * padX, textHeight_ + 2 * padY) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    qreal advance = 0;
    {
        QPainter p(&canvas);
        p.setPen(color);
        quint32 glyph = face.Lookup(c);
        if (glyph != 0) {
            advance = face.advance[c];
            QGlyphRun run;
            run.setRawFont(face.raw);
            run.setGlyphIndexes({glyph});
            run.setPositions({QPointF(padX + (width - advance) / 2.0, padY + ascent_)});
            p.drawGlyphRun(QPointF(0, 0), run);
        } else {
            // A glyph the face lacks: Qt finds another face for it.
            p.setFont(face.font);
            advance = QFontMetricsF(face.font).horizontalAdvance(QChar(c));
            p.drawText(QPointF(padX + (width - advance) / 2.0, padY + ascent_), QString(QChar(c)));
        }
    }
    Sprite& sprite = sprites_[key];
    QRect ink = InkBounds(canvas);
    if (!ink.isEmpty()) {
        sprite.image = canvas.copy(ink);
        sprite.offset = QPointF(ink.topLeft()) / ratio - QPointF(padX, padY);
        // A letter the face draws narrow (Greek, Cyrillic, Roman numerals in
        // a face with half-width forms of them) stands in the middle of its
        // two cells by its ink, whatever side bearings the face gave it.
        if (cells == 2 && advance < 1.5 * cellWidth_) sprite.offset.setX((width - ink.width() / ratio) / 2.0);
    }
    return sprite;
}

// Painted glyph by glyph from sprites: blending a small premultiplied image is
// several times cheaper than rasterising text, which keeps a screen of long
// rows within a frame.
void GlyphPainter::Draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& color, bool bold,
                        int clipLeft, int clipRight) const
{
    const qreal ratio = painter.device()->devicePixelRatio();
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t n = CharBytes(bytes, pos);
        int cellX = x + static_cast<int>(pos) * cellWidth_;
        int width = static_cast<int>(n) * cellWidth_;
        if (cellX >= clipRight) break;
        if (cellX + width > clipLeft) {
            auto b0 = static_cast<unsigned char>(bytes[pos]);
            char16_t c = n == 2 ? ShownChar(b0, static_cast<unsigned char>(bytes[pos + 1])) : ShownChar(b0);
            if (n == 2 && IsBoxDrawing(c)) {
                DrawBoxCharacter(painter, c, QRect(cellX, y, width, textHeight_ + lineSpacing_), textHeight_, color,
                                 bold);
            } else if (c != 0) {
                const Sprite& sprite = SpriteFor(c, static_cast<int>(n), color, bold, ratio);
                if (!sprite.image.isNull()) painter.drawImage(QPointF(cellX, y) + sprite.offset, sprite.image);
            }
        }
        pos += n;
    }
}

}  // namespace tovali::editor
