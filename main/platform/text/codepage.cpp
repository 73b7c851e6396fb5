#include "platform/text/codepage.h"

#include "platform/text/codepagetables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tovali::codepage {
namespace {

using sjis::kUndefinedPair;
using tables::EncodedChar;
using tables::kDefaultEncoded;
using tables::kLeadAlone;
using tables::Tables;
constexpr char16_t kReplacement = u'\uFFFD';

const Tables& GetTables() { return tables::Compiled(); }

std::size_t AsciiRunLength(const unsigned char* p, std::size_t n)
{
    return codepage::AsciiRunLength(reinterpret_cast<const char*>(p), n);
}

// Decodes the Shift_JIS character at p[i] and advances i past it.
char16_t DecodeSjisChar(const Tables& t, const unsigned char* p, std::size_t n, std::size_t& i)
{
    const unsigned c = p[i];
    if (c < 0x80) {
        ++i;
        return static_cast<char16_t>(c);
    }
    if (!IsLeadByte(static_cast<unsigned char>(c))) {
        ++i;
        return t.single[c];
    }
    if (i + 1 < n) {
        const char16_t u = t.pair[c << 8 | p[i + 1]];
        if (u != kLeadAlone) {
            i += 2;
            return u;
        }
    }
    ++i;
    return kUndefinedPair;
}

bool InRange(unsigned char c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Lead bytes of three-byte sequences whose second byte may be any
// continuation byte (0xE0 and 0xED restrict it).
bool IsPlainThreeByteLead(unsigned c) { return c >= 0xE1 && c <= 0xEF && c != 0xED; }

// Decodes the UTF-8 sequence at p[i] and advances i past it. An ill-formed
// sequence gives U+FFFD for each maximal part that could have begun a
// well-formed one, as the Windows conversion does.
char32_t DecodeUtf8Char(const unsigned char* p, std::size_t n, std::size_t& i)
{
    const unsigned char c = p[i++];
    if (c < 0x80) return c;
    std::size_t more;
    unsigned lo = 0x80;
    unsigned hi = 0xBF;
    char32_t cp;
    if (InRange(c, 0xC2, 0xDF)) {
        more = 1;
        cp = c & 0x1F;
    } else if (InRange(c, 0xE0, 0xEF)) {
        more = 2;
        cp = c & 0x0F;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (InRange(c, 0xF0, 0xF4)) {
        more = 3;
        cp = c & 0x07;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return kReplacement;
    }
    for (std::size_t k = 0; k < more; ++k) {
        if (i >= n || !InRange(p[i], lo, hi)) return kReplacement;
        cp = cp << 6 | (p[i++] & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        const char b[2] = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 2);
    } else if (cp < 0x10000) {
        const char b[3] = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 0x3F)),
                           static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
                           static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        out.append(b, 4);
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 | cp >> 10));
        out.push_back(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

// Writes the code page's bytes for one character, or the default character
// when it has none; the position after them.
char* PutSjisChar(const Tables& t, char* out, char32_t cp, bool& usedDefault)
{
    const EncodedChar& e = cp < 0x10000 ? t.encoded[cp] : kDefaultEncoded;
    std::memcpy(out, e.bytes, e.length);
    usedDefault = usedDefault || e.defaulted;
    return out + e.length;
}

void AppendSjisChar(const Tables& t, std::string& out, char32_t cp, bool& usedDefault)
{
    char bytes[2];
    out.append(bytes, PutSjisChar(t, bytes, cp, usedDefault) - bytes);
}

// One character the slow way, at in[i] of n bytes; the new output position.
char* Utf8CharToSjis(const Tables& t, const unsigned char* in, std::size_t n, std::size_t& i, char* out,
                     bool& usedDefault)
{
    if (in[i] < 0x80) {
        *out = static_cast<char>(in[i++]);
        return out + 1;
    }
    return PutSjisChar(t, out, DecodeUtf8Char(in, n, i), usedDefault);
}

// A character's first bytes, four of them read as one word, first byte lowest.
std::uint32_t LoadWord(const unsigned char* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
}

// A plain three-byte character (IsPlainThreeByteLead and two continuation
// bytes) at the start of the word: one mask for the three bytes' top bits,
// one bit per low half of the lead for the leads 0xE1..0xEF but 0xED.
bool IsPlainThreeByteWord(std::uint32_t w)
{
    constexpr unsigned kPlainLowHalves = 0xDFFE;
    return (w & 0xC0C0F0) == 0x8080E0 && (kPlainLowHalves >> (w & 0x0F) & 1);
}

// Writes a plain three-byte character's bytes: both of them, whatever the
// length, since the second one lands inside the character just read, or in
// the byte of room.
template <bool kTrackDefault> char* PutPlainThreeByte(const Tables& t, unsigned u, char* out, unsigned& defaulted)
{
    const EncodedChar& e = t.encoded[u];
    out[0] = e.bytes[0];
    out[1] = e.bytes[1];
    if constexpr (kTrackDefault) defaulted |= e.defaulted;
    return out + e.length;
}

// UTF-8 to the code page from in to out, which has room for n + 1 bytes or is
// in itself: no character takes more bytes in the code page than in UTF-8
// (an ill-formed part takes one '?'), so out never overtakes in. Readable (at
// least n) is how many bytes from in may be read. ASCII and well-formed
// three-byte characters without the exceptions of 0xE0 and 0xED, nearly all
// of Japanese text, go the short way; their runs keep the branch predictable.
// Where four bytes may be read, one load tells the two apart. The rest is
// decoded in full.
template <bool kTrackDefault>
char* Utf8ToSjisRaw(const Tables& t, const unsigned char* in, std::size_t n, std::size_t readable, char* out,
                    bool& usedDefault)
{
    std::size_t i = 0;
    if (out == reinterpret_cast<const char*>(in)) {
        // Converting in place, leading ASCII stays where it is.
        i = AsciiRunLength(in, n);
        out += i;
    }
    unsigned defaulted = 0;
    const std::size_t wordEnd = readable >= 4 ? std::min(n, readable - 3) : 0;
    while (i < wordEnd) {
        const std::uint32_t w = LoadWord(in + i);
        if (!(w & 0x80)) {
            *out++ = static_cast<char>(w);
            ++i;
        } else if (IsPlainThreeByteWord(w) && i + 2 < n) {
            const unsigned u = (w & 0x0F) << 12 | (w >> 2 & 0x0FC0) | (w >> 16 & 0x3F);
            out = PutPlainThreeByte<kTrackDefault>(t, u, out, defaulted);
            i += 3;
        } else {
            out = Utf8CharToSjis(t, in, n, i, out, usedDefault);
        }
    }
    while (i < n) {
        const unsigned c = in[i];
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            ++i;
        } else if (i + 2 < n && IsPlainThreeByteLead(c) && IsContinuation(in[i + 1]) && IsContinuation(in[i + 2])) {
            const unsigned u = (c & 0x0F) << 12 | (in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
            out = PutPlainThreeByte<kTrackDefault>(t, u, out, defaulted);
            i += 3;
        } else {
            out = Utf8CharToSjis(t, in, n, i, out, usedDefault);
        }
    }
    usedDefault = usedDefault || defaulted;
    return out;
}

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The code point at text[i], advancing i; a lone surrogate gives U+FFFD.
char32_t DecodeUtf16Char(std::u16string_view text, std::size_t& i)
{
    const char16_t u = text[i++];
    if (IsHighSurrogate(u) && i < text.size() && IsLowSurrogate(text[i])) {
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    if (IsHighSurrogate(u) || IsLowSurrogate(u)) return kReplacement;
    return u;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::uint16_t UpperOfPair(const Tables& t, unsigned char lead, unsigned char trail)
{
    const unsigned pair = static_cast<unsigned>(lead) << 8 | trail;
    const std::uint16_t upper = t.upperPair[pair];
    return upper ? upper : static_cast<std::uint16_t>(pair);
}

}  // namespace

std::size_t AsciiRunLength(const char* text, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, 8);
        if (word & 0x8080808080808080ull) break;
    }
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80) ++i;
    return i;
}

std::u16string SjisToUtf16(std::string_view sjis)
{
    std::u16string out;
    SjisToUtf16Into(sjis, out);
    return out;
}

void SjisToUtf16Into(std::string_view sjis, std::u16string& out)
{
    const Tables& t = GetTables();
    const unsigned char* p = Bytes(sjis);
    const std::size_t n = sjis.size();
    out.resize(n);  // no character takes less than a byte
    char16_t* o = out.data();
    for (std::size_t i = 0; i < n;) {
        while (i < n && p[i] < 0x80) *o++ = p[i++];
        if (i < n) *o++ = DecodeSjisChar(t, p, n, i);
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string Utf16ToSjis(std::u16string_view text, bool* usedDefault)
{
    const Tables& t = GetTables();
    std::string out;
    out.reserve(text.size() * 2);
    bool defaulted = false;
    for (std::size_t i = 0; i < text.size();) AppendSjisChar(t, out, DecodeUtf16Char(text, i), defaulted);
    if (usedDefault) *usedDefault = defaulted;
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    const unsigned char* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::u16string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n;) AppendUtf16(out, DecodeUtf8Char(p, n, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, DecodeUtf16Char(text, i));
    return out;
}

// The two direct conversions skip the UTF-16 step: the tables give the same
// characters, and the loaders convert whole files through them.
std::string Utf8ToSjis(std::string_view utf8, bool* usedDefault)
{
    std::string out;
    Utf8ToSjisAppend(utf8, out, usedDefault);
    return out;
}

void Utf8ToSjisAppend(std::string_view utf8, std::string& out, bool* usedDefault)
{
    const std::size_t old = out.size();
    // A byte more for the conversion's two-byte stores.
    out.resize(old + utf8.size() + 1);
    bool defaulted = false;
    const auto convert = usedDefault ? Utf8ToSjisRaw<true> : Utf8ToSjisRaw<false>;
    char* const end = convert(GetTables(), Bytes(utf8), utf8.size(), utf8.size(), out.data() + old, defaulted);
    out.resize(static_cast<std::size_t>(end - out.data()));
    if (usedDefault) *usedDefault = defaulted;
}

std::size_t Utf8ToSjisInPlace(char* text, std::size_t length, std::size_t readable, bool* usedDefault)
{
    return Utf8ToSjisTo(text, length, readable, text, usedDefault);
}

std::size_t Utf8ToSjisTo(const char* utf8, std::size_t length, std::size_t readable, char* out, bool* usedDefault)
{
    bool defaulted = false;
    const auto convert = usedDefault ? Utf8ToSjisRaw<true> : Utf8ToSjisRaw<false>;
    const char* const end =
        convert(GetTables(), reinterpret_cast<const unsigned char*>(utf8), length, readable, out, defaulted);
    if (usedDefault) *usedDefault = defaulted;
    return static_cast<std::size_t>(end - out);
}

std::string SjisToUtf8(std::string_view sjis)
{
    std::string out;
    SjisToUtf8Append(sjis, out);
    return out;
}

void SjisToUtf8Append(std::string_view sjis, std::string& out)
{
    const Tables& t = GetTables();
    const unsigned char* p = Bytes(sjis);
    const std::size_t n = sjis.size();
    out.reserve(out.size() + n + n / 2);
    for (std::size_t i = 0; i < n;) {
        const std::size_t run = AsciiRunLength(p + i, n - i);
        out.append(sjis.data() + i, run);
        i += run;
        if (i < n) AppendUtf8(out, DecodeSjisChar(t, p, n, i));
    }
}

void UpperCaseInPlace(std::string& sjis)
{
    const Tables& t = GetTables();
    unsigned char* p = reinterpret_cast<unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c >= 'a' && c <= 'z') {
            p[i++] = static_cast<unsigned char>(c - 0x20);
        } else if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n && IsTrailByte(p[i + 1])) {
            const std::uint16_t upper = UpperOfPair(t, static_cast<unsigned char>(c), p[i + 1]);
            p[i] = static_cast<unsigned char>(upper >> 8);
            p[i + 1] = static_cast<unsigned char>(upper & 0xFF);
            i += 2;
        } else {
            ++i;
        }
    }
}

}  // namespace tovali::codepage

namespace tovali::sjis {

char16_t DecodeSingle(unsigned char c) { return IsLeadByte(c) ? kUndefinedPair : codepage::GetTables().single[c]; }

char16_t DecodePair(unsigned char lead, unsigned char trail)
{
    if (!IsLeadByte(lead)) return kUndefinedPair;
    const char16_t u = codepage::GetTables().pair[static_cast<unsigned>(lead) << 8 | trail];
    return u == codepage::kLeadAlone ? kUndefinedPair : u;
}

std::uint16_t UpperPair(unsigned char lead, unsigned char trail)
{
    if (!IsLeadByte(lead) || !IsTrailByte(trail)) return static_cast<std::uint16_t>(lead << 8 | trail);
    return codepage::UpperOfPair(codepage::GetTables(), lead, trail);
}

}  // namespace tovali::sjis
