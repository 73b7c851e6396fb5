#include "platform/editor/glyphpainter.h"

#include "platform/editor/celllayout.h"
#include "platform/text/codepage.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>

#include <cmath>
#include <map>
#include <mutex>

namespace tovali::editor {

namespace {

constexpr quint32 kUnknownGlyph = 0xFFFFFFFFu;

bool IsValidTrail(unsigned c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Characters that leave their cells blank: controls, blanks, and the private
// characters the code page gives to bytes it does not assign.
char16_t Visible(char16_t c)
{
    if (c <= 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x3000 || (c >= 0xE000 && c <= 0xF8FF))
        return 0;
    return c;
}

struct DecodeTables {
    char16_t single[256] = {};
    std::vector<char16_t> pair = std::vector<char16_t>(65536, 0x30FB);
};

// Decoding one pair at a time through the code page would cost a conversion
// per character painted; the whole code page is decoded once instead.
const DecodeTables& Tables()
{
    static DecodeTables tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (unsigned c = 0; c < 256; ++c) {
            if (IsLead(static_cast<unsigned char>(c))) {
                tables.single[c] = 0x30FB;  // a lead byte cut off by the end of the row
                continue;
            }
            std::u16string u = codepage::SjisToUtf16(std::string(1, static_cast<char>(c)));
            tables.single[c] = u.size() == 1 ? u[0] : 0x30FB;
        }
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLead(static_cast<unsigned char>(lead)))
                continue;
            std::string row;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
                if (IsValidTrail(trail)) {
                    row.push_back(static_cast<char>(lead));
                    row.push_back(static_cast<char>(trail));
                }
            std::u16string u = codepage::SjisToUtf16(row);
            bool oneEach = u.size() * 2 == row.size();
            for (std::size_t i = 0; i < row.size(); i += 2) {
                char16_t c = oneEach ? u[i / 2] : codepage::SjisToUtf16(row.substr(i, 2)).front();
                tables.pair[(lead << 8) | static_cast<unsigned char>(row[i + 1])] = c;
            }
        }
    });
    return tables;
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
            if (!raw.isValid() || !raw.glyphIndexesForChars(&ch, 1, &index, &count) || count != 1)
                index = 0;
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

char16_t ShownChar(unsigned char single)
{
    return Visible(Tables().single[single]);
}

char16_t ShownChar(unsigned char lead, unsigned char trail)
{
    return Visible(Tables().pair[(unsigned(lead) << 8) | trail]);
}

GlyphPainter::GlyphPainter()
{
    SetFont(QFont(), 8);
}

GlyphPainter::~GlyphPainter() = default;

void GlyphPainter::SetFont(const QFont& font, int cellWidth)
{
    font_ = font;
    cellWidth_ = std::max(1, cellWidth);
    QFont bold = font;
    bold.setBold(true);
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

void GlyphPainter::Draw(QPainter& painter, int x, int y, std::string_view bytes, const QColor& color, bool bold,
                        int clipLeft, int clipRight, std::size_t maxBytes) const
{
    Face& face = bold ? *bold_ : *normal_;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    struct Fallback {
        int x;
        char16_t c;
    };
    std::vector<Fallback> fallbacks;
    const int baseline = y + ascent_;
    for (std::size_t pos = 0; pos < bytes.size() && pos < maxBytes;) {
        std::size_t n = CharBytes(bytes, pos);
        int cellX = x + static_cast<int>(pos) * cellWidth_;
        int width = static_cast<int>(n) * cellWidth_;
        if (cellX >= clipRight)
            break;
        if (cellX + width > clipLeft) {
            auto b0 = static_cast<unsigned char>(bytes[pos]);
            char16_t c = n == 2 ? ShownChar(b0, static_cast<unsigned char>(bytes[pos + 1])) : ShownChar(b0);
            if (c != 0) {
                quint32 glyph = face.Lookup(c);
                if (glyph != 0) {
                    glyphs.push_back(glyph);
                    positions.push_back(QPointF(cellX + (width - face.advance[c]) / 2.0, baseline));
                } else {
                    fallbacks.push_back({cellX, c});
                }
            }
        }
        pos += n;
    }
    painter.setPen(color);
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(face.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    if (!fallbacks.empty()) {
        // A glyph the face lacks: let Qt find another face for it.
        painter.setFont(face.font);
        for (const Fallback& f : fallbacks)
            painter.drawText(QPointF(f.x, baseline), QString(QChar(f.c)));
    }
}

}  // namespace tovali::editor
