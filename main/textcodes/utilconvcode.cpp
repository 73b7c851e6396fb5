#include "textcodes/utilconvcode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/text/codepage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovali {
namespace {

// How far the binary test and the UTF-8 probe look into a text.
constexpr std::size_t kLookAhead = 1024;

bool In(unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; }

// The length of the leading run of bytes that decide nothing in the
// byte-class scan: 0x08..0x7F but ESC. Plain ASCII text is such a run as a
// whole, and the scan goes over it to its end.
std::size_t QuietRun(const char* text, std::size_t n)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    // Bytes from 0x80 on are negative, so below 0x08 as signed bytes too.
    const __m128i low = _mm_set1_epi8(0x08);
    const __m128i esc = _mm_set1_epi8(0x1B);
    const auto loudBytes = [&](std::size_t at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, low), _mm_cmpeq_epi8(v, esc))));
    };
    for (; i + 16 <= n; i += 16) {
        if (const unsigned loud = loudBytes(i)) return i + static_cast<std::size_t>(__builtin_ctz(loud));
    }
    // The last bytes as the end of one more word, which overlaps quiet ones.
    if (i < n && n >= 16) {
        const unsigned loud = loudBytes(n - 16) >> (16 - (n - i));
        return loud ? i + static_cast<std::size_t>(__builtin_ctz(loud)) : n;
    }
#endif
    for (; i < n; ++i) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (c < 0x08 || c >= 0x80 || c == 0x1B) break;
    }
    return i;
}

// Byte access to a text held in one piece.
class ContiguousText {
public:
    explicit ContiguousText(std::string_view text) : text_(text) {}
    std::size_t size() const { return text_.size(); }
    unsigned operator[](std::size_t p) const { return static_cast<unsigned char>(text_[p]); }
    // The first position from p on, before limit, whose byte is not quiet; or limit.
    std::size_t SkipQuiet(std::size_t p, std::size_t limit) const { return p + QuietRun(text_.data() + p, limit - p); }

private:
    std::string_view text_;
};

// Byte access to lines as if each were followed by CR LF. Detection reads
// forwards with a look-ahead of two bytes, so the current line is cached and
// a step back stays within one line or the one before.
// Lines is a LineSource, or one of its classes, whose calls then need not go
// through the table of virtual functions.
template <class Lines> class JoinedLines {
public:
    explicit JoinedLines(const Lines& lines) : lines_(lines), count_(lines.LineCount())
    {
        for (std::size_t i = 0; i < count_; ++i) size_ += lines.Line(i).size() + 2;
        if (count_) Enter(0, 0);
    }
    std::size_t size() const { return size_; }
    unsigned operator[](std::size_t p) const
    {
        while (p >= start_ + line_.size() + 2) Enter(index_ + 1, start_ + line_.size() + 2);
        while (p < start_) {
            const std::string_view previous = lines_.Line(index_ - 1);
            Enter(index_ - 1, start_ - previous.size() - 2);
        }
        const std::size_t offset = p - start_;
        if (offset < line_.size()) return static_cast<unsigned char>(line_[offset]);
        return offset == line_.size() ? '\r' : '\n';
    }
    // As ContiguousText's; line ends are quiet.
    std::size_t SkipQuiet(std::size_t p, std::size_t limit) const
    {
        // A list whose splitting met no loud byte needs no second look.
        if constexpr (std::is_same_v<Lines, StringList>) {
            if (lines_.QuietOnly()) return limit;
        }
        while (p < limit) {
            (*this)[p];  // makes p's line the current one
            const std::size_t offset = p - start_;
            if constexpr (std::is_same_v<Lines, StringList>) {
                if (offset < line_.size()) {
                    p = SkipQuietRun(offset);
                    if (p < start_ + line_.size()) return std::min(p, limit);
                    continue;
                }
            }
            if (offset < line_.size()) {
                const std::size_t rest = std::min(line_.size() - offset, limit - p);
                const std::size_t run = QuietRun(line_.data() + offset, rest);
                p += run;
                if (run < rest) return p;
                if (p >= limit) return limit;
            }
            // CR LF: on to the next line.
            p = std::min(start_ + line_.size() + 2, limit);
        }
        return limit;
    }

private:
    // A list holds its lines in one buffer, in order as loaded, with at most
    // their line ends between them: such lines are scanned as one run, not one
    // by one. From offset in the current line; the position of the first loud
    // byte, with its line the current one, or the position of the line end of
    // the last line of the run.
    std::size_t SkipQuietRun(std::size_t offset) const
    {
        constexpr std::size_t kMaxRun = 1u << 16;
        const char* const from = line_.data() + offset;
        const char* end = line_.data() + line_.size();
        for (std::size_t j = index_ + 1; j < count_ && static_cast<std::size_t>(end - from) < kMaxRun; ++j) {
            const std::string_view next = lines_.Line(j);
            if (next.data() < end || next.data() > end + 2) break;
            end = next.data() + next.size();
        }
        const char* const loud = from + QuietRun(from, static_cast<std::size_t>(end - from));
        // Back to the lines: every line the run went over whole is quiet; the
        // line ends between them are, in the text as read here, CR LF.
        for (;;) {
            const char* const lineEnd = line_.data() + line_.size();
            if (loud < lineEnd) {
                // In this line, or in the bytes before it (left behind by an
                // edit), which are no part of the text.
                return loud >= line_.data() ? start_ + static_cast<std::size_t>(loud - line_.data()) : start_;
            }
            if (lineEnd == end || index_ + 1 == count_) return start_ + line_.size();
            Enter(index_ + 1, start_ + line_.size() + 2);
        }
    }

    void Enter(std::size_t index, std::size_t start) const
    {
        index_ = index;
        start_ = start;
        line_ = lines_.Line(index);
    }

    const Lines& lines_;
    std::size_t count_;
    std::size_t size_ = 0;
    mutable std::size_t index_ = 0;
    mutable std::size_t start_ = 0;
    mutable std::string_view line_;
};

template <class Text> bool HasBinaryByteNearStart(const Text& t)
{
    for (std::size_t p = 0; p < kLookAhead && p + 1 < t.size(); ++p) {
        if (t[p] < 0x08 || t[p] == 0xFF) return true;
    }
    return false;
}

// After a first byte 0xA1..0xDF and a second byte 0xE0..0xEF: only bytes that
// cannot follow in EUC-JP or in Shift_JIS decide. Returns the position where
// the scan stopped.
template <class Text> std::size_t FollowUpScan(const Text& t, std::size_t p, DetectedCode& result)
{
    while (p < t.size() && t[p] >= 0x40 && result == kDetectEucOrSjis) {
        const unsigned b = t[p];
        if (In(b, 0x81, 0x8D) || In(b, 0x8F, 0x9C)) {
            result = kDetectSjis;
        } else if (In(b, 0xFD, 0xFE)) {
            result = kDetectEuc;
        }
        ++p;
    }
    return p;
}

template <class Text> void ClassifyEscape(const Text& t, std::size_t& p, DetectedCode& result, bool& ended)
{
    if (t[++p] != 0x24) return;
    if (++p >= t.size()) {
        ended = true;
        return;
    }
    if (t[p] == 0x42) result = kDetectJisB;
    if (t[p] == 0x40) result = kDetectJisAt;
}

template <class Text> void ClassifyAfter8E(const Text& t, std::size_t& p, DetectedCode& result)
{
    const unsigned d = t[++p];
    if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0) || In(d, 0xE0, 0xFC)) {
        result = kDetectSjis;
    } else if (In(d, 0xA1, 0xDF)) {
        result = kDetectEucOrSjis;
    }
}

template <class Text> void ClassifyAfterKana(const Text& t, std::size_t& p, DetectedCode& result)
{
    const unsigned d = t[++p];
    if (In(d, 0xF0, 0xFE)) {
        result = kDetectEuc;
    } else if (In(d, 0xA1, 0xDF)) {
        result = kDetectEucOrSjis;
    } else if (In(d, 0xE0, 0xEF)) {
        result = kDetectEucOrSjis;
        // The main loop goes on after the byte where the scan stopped.
        p = FollowUpScan(t, p, result);
    } else if (d <= 0x9F) {
        result = kDetectSjis;
    }
}

template <class Text> void ClassifyAfterE0ToEF(const Text& t, std::size_t& p, DetectedCode& result)
{
    const unsigned d = t[++p];
    if (In(d, 0x40, 0x7E) || In(d, 0x80, 0xA0)) {
        result = kDetectSjis;
    } else if (In(d, 0xFD, 0xFE)) {
        result = kDetectEuc;
    } else if (In(d, 0xA1, 0xFC)) {
        result = kDetectEucOrSjis;
    }
}

// The byte-class scan. The last byte is never classified as a first byte, so
// every "next byte" of a first byte lies inside the text; only the third byte
// of an escape sequence can be missing.
template <class Text> DetectedCode ScanByteClasses(const Text& t)
{
    DetectedCode result = kDetectUndecided;
    for (std::size_t p = 0; (result == kDetectUndecided || result == kDetectEucOrSjis) && p + 1 < t.size(); ++p) {
        p = t.SkipQuiet(p, t.size() - 1);
        if (p + 1 >= t.size()) break;
        const unsigned c = t[p];
        if (c < 0x80) {
            if (c == 0x1B) {
                bool ended = false;
                ClassifyEscape(t, p, result, ended);
                if (ended) break;
            } else if (c < 0x08) {
                result = kDetectBinary;
            }
        } else if (In(c, 0x81, 0x8D) || In(c, 0x8F, 0x9F)) {
            result = kDetectSjis;
        } else if (c == 0x8E) {
            ClassifyAfter8E(t, p, result);
        } else if (In(c, 0xA1, 0xDF)) {
            ClassifyAfterKana(t, p, result);
        } else if (In(c, 0xE0, 0xEF)) {
            ClassifyAfterE0ToEF(t, p, result);
        } else if (In(c, 0xF0, 0xFE)) {
            result = kDetectEuc;
        } else if (c == 0xFF) {
            result = kDetectBinary;
        }
        // 0x80 and 0xA0 decide nothing.
    }
    return result;
}

template <class Text> DetectedCode DetectCodeIn(const Text& t)
{
    if (HasBinaryByteNearStart(t)) return kDetectBinary;
    return ScanByteClasses(t);
}

// True when the probe met a well-formed three-byte sequence and nothing but
// ASCII and such sequences before its limit.
template <class Text> bool LooksLikeUtf8(const Text& t)
{
    bool flag = false;
    for (std::size_t p = 0; p < kLookAhead && p + 5 < t.size();) {
        const unsigned c = t[p];
        if (c < 0x80) {
            ++p;
            continue;
        }
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80;
        if (!In(c, 0xE0, 0xEF) || !In(t[p + 1], lo, 0xBF) || !In(t[p + 2], 0x80, 0xBF)) return false;
        flag = true;
        p += 3;
    }
    return flag;
}

template <class Text> DetectedCode DetectTextCodeIn(const Text& t)
{
    const std::size_t n = t.size();
    if (n == 0) return kDetectBinary;
    if (n >= 2 && t[0] == 0xFF && t[1] == 0xFE) return kDetectUtf16LE;
    if (n >= 2 && t[0] == 0xFE && t[1] == 0xFF) return kDetectUtf16BE;
    if (n >= 4 && t[0] == 0xEF && t[1] == 0xBB && t[2] == 0xBF) return kDetectUtf8Bom;
    if (LooksLikeUtf8(t)) return kDetectUtf8;
    return DetectCodeIn(t);
}

constexpr BytePair JisToSjisBytes(unsigned j1, unsigned j2)
{
    const unsigned first = ((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0);
    unsigned second;
    if (j1 % 2 == 0) {
        second = j2 + 0x7E;
    } else {
        second = j2 > 0x5F ? j2 + 0x20 : j2 + 0x1F;
    }
    return BytePair{static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
}

// JisToSjis of every 7-bit row and cell as the two bytes are stored, looked
// up by the two bytes of an EUC-JP pair read as one word, high bits cleared:
// the loader converts whole files, where the arithmetic's branches cost more
// than a lookup.
struct SjisPair {
    char bytes[2];
};

constexpr unsigned PairWord(unsigned first, unsigned second)
{
    return std::endian::native == std::endian::little ? second << 8 | first : first << 8 | second;
}

constexpr auto kJisWordToSjis = [] {
    std::array<SjisPair, 0x8000> table{};
    for (unsigned row = 0; row < 0x80; ++row) {
        for (unsigned cell = 0; cell < 0x80; ++cell) {
            const BytePair s = JisToSjisBytes(row, cell);
            table[PairWord(row, cell)] = SjisPair{{static_cast<char>(s.first), static_cast<char>(s.second)}};
        }
    }
    return table;
}();

std::string_view UpToNul(std::string_view line) { return line.substr(0, line.find('\0')); }

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

DetectedCode DetectTextCode(std::string_view text) { return DetectTextCodeIn(ContiguousText(text)); }

DetectedCode DetectTextCode(const LineSource& lines)
{
    // The loaders' own lists are read without virtual calls.
    if (const auto* list = dynamic_cast<const StringList*>(&lines)) {
        return DetectTextCodeIn(JoinedLines<StringList>(*list));
    }
    return DetectTextCodeIn(JoinedLines<LineSource>(lines));
}

DetectedCode DetectCode(std::string_view text) { return DetectCodeIn(ContiguousText(text)); }

BytePair JisToSjis(unsigned char row, unsigned char cell) { return JisToSjisBytes(row, cell); }

BytePair SjisToJis(unsigned char first, unsigned char second)
{
    const int s1 = first;
    const int s2 = second;
    const int base = s1 < 0xA0 ? 0x70 : 0xB0;
    int row = (s1 - base) * 2;
    int cell;
    if (s2 < 0x9F) {
        row -= 1;
        cell = s2 > 0x7F ? s2 - 0x20 : s2 - 0x1F;
    } else {
        cell = s2 - 0x7E;
    }
    if (s1 < base || row < 0 || cell < 0) throw ConversionError("Shift_JIS の文字を JIS に変換できません.");
    return BytePair{static_cast<unsigned char>(row), static_cast<unsigned char>(cell)};
}

namespace {

constexpr std::size_t kChunk = 64;

// One chunk of a line: its bytes, read in place where a whole chunk may be
// read there, else from a copy padded with NUL bytes (single bytes, which
// change nothing before them). Bytes past the line are looked at but never
// decide anything.
class LineChunk {
public:
    LineChunk(const unsigned char* in, std::size_t i, std::size_t n, std::size_t readable)
    {
        length_ = std::min(kChunk, n - i);
        if (readable - i >= kChunk) {
            bytes_ = in + i;
        } else {
            std::memcpy(copy_, in + i, length_);
            std::memset(copy_ + length_, 0, sizeof copy_ - length_);
            bytes_ = copy_;
        }
    }
    LineChunk(const LineChunk&) = delete;
    LineChunk& operator=(const LineChunk&) = delete;

    const unsigned char* bytes() const { return bytes_; }
    std::size_t length() const { return length_; }
    // One bit per byte of the chunk that belongs to the line.
    std::uint64_t valid() const { return length_ == kChunk ? ~0ull : (1ull << length_) - 1; }

private:
    const unsigned char* bytes_;
    std::size_t length_;
    unsigned char copy_[kChunk];
};

struct EucMasks {
    std::uint64_t starters = 0;  // bytes that can start a pair (0x81..0xFE)
    std::uint64_t kana = 0;      // 0x8E
};

EucMasks MasksOf(const unsigned char* bytes)
{
    EucMasks m;
    for (int part = 0; part < 4; ++part) {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        const unsigned single = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0x80))), _mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xFF))))));
        const unsigned kana = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0x8E)))));
#else
        unsigned high = 0, single = 0, kana = 0;
        for (unsigned k = 0; k < 16; ++k) {
            const unsigned c = bytes[16 * part + k];
            high |= unsigned(c >= 0x80) << k;
            single |= unsigned(c == 0x80 || c == 0xFF) << k;
            kana |= unsigned(c == 0x8E) << k;
        }
#endif
        m.starters |= static_cast<std::uint64_t>((high & ~single) & 0xFFFF) << (16 * part);
        m.kana |= static_cast<std::uint64_t>(kana & 0xFFFF) << (16 * part);
    }
    return m;
}

// The first bytes of the pairs in a chunk that starts at a character: in each
// run of bytes that can start a pair, the pairs begin at the run's even
// offsets, since a byte taken as second byte starts nothing.
std::uint64_t PairLeads(std::uint64_t starters)
{
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    const std::uint64_t followsStarter = starters << 1;
    const std::uint64_t oddRunStarts = starters & ~kEven & ~followsStarter;
    const std::uint64_t evenRuns = oddRunStarts + starters;
    const std::uint64_t seconds = (kEven ^ (evenRuns << 1)) & followsStarter;
    return starters & ~seconds;
}

// Drops the byte after each half-width katakana's first byte (now the kana
// itself) from the chunk's output [out, out + length); the new length.
std::size_t CloseKanaHoles(char* out, std::size_t length, std::uint64_t kanaLeads)
{
    std::size_t write = 0;
    std::size_t read = 0;
    for (; kanaLeads; kanaLeads &= kanaLeads - 1) {
        const std::size_t hole = static_cast<std::size_t>(__builtin_ctzll(kanaLeads)) + 1;
        std::memmove(out + write, out + read, hole - read);
        write += hole - read;
        read = hole + 1;
    }
    std::memmove(out + write, out + read, length - read);
    return write + length - read;
}

// EUC-JP to Shift_JIS from in to out, which has room for n bytes and may be
// in itself: every character keeps its length or loses a byte, so out never
// overtakes in. Throws when the last byte starts a pair.
//
// Mixed text changes between single bytes and pairs every few characters,
// too often for a branch on the kind to be predicted, so each chunk of a line
// finds its pairs with bit operations. The chunk is moved to the output as it
// is (no move at all while converting in place keeps the output level with
// the input), its pairs are rewritten there, and the half-width katakana,
// one byte shorter, close up. Single bytes are never rewritten one by one:
// in place that would make every character wait for the store of the last.
char* EucToSjisRaw(const unsigned char* in, std::size_t n, std::size_t readable, char* out)
{
    for (std::size_t i = 0; i < n;) {
        const LineChunk chunk(in, i, n, readable);
        const EucMasks masks = MasksOf(chunk.bytes());
        const std::uint64_t leads = PairLeads(masks.starters & chunk.valid());
        const bool endsWithLead = (leads >> (chunk.length() - 1)) & 1;
        if (endsWithLead && i + chunk.length() == n) throw ConversionError("EUC の行が文字の途中で終わっています.");
        // A pair at the chunk's end takes the byte after it along.
        const std::size_t length = chunk.length() + (endsWithLead ? 1 : 0);
        if (out != reinterpret_cast<const char*>(in + i)) std::memmove(out, in + i, length);

        const std::uint64_t kanaLeads = leads & masks.kana;
        for (std::uint64_t l = leads & ~kanaLeads; l; l &= l - 1) {
            char* const at = out + __builtin_ctzll(l);
            std::uint16_t word;
            std::memcpy(&word, at, 2);
            std::memcpy(at, kJisWordToSjis[word & 0x7F7F].bytes, 2);
        }
        if (kanaLeads) {
            for (std::uint64_t l = kanaLeads; l; l &= l - 1) {
                const std::size_t p = static_cast<std::size_t>(__builtin_ctzll(l));
                out[p] = out[p + 1];
            }
            out += CloseKanaHoles(out, length, kanaLeads);
        } else {
            out += length;
        }
        i += length;
    }
    return out;
}

// The system conversion counts its input in an int, with room for the two
// NUL bytes it is given after the line.
void CheckUtf8Length(std::size_t length)
{
    if (length > static_cast<std::size_t>(INT_MAX) - 2) throw ConversionError(kUtf8ConversionFailed);
}

}  // namespace

void EucToSjisInto(std::string_view euc, std::string& out)
{
    out.resize(euc.size());
    char* const end = EucToSjisRaw(Bytes(euc), euc.size(), euc.size(), out.data());
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::size_t EucToSjisInPlace(char* line, std::size_t length, std::size_t readable)
{
    const auto* in = reinterpret_cast<const unsigned char*>(line);
    return static_cast<std::size_t>(EucToSjisRaw(in, length, readable, line) - line);
}

std::size_t EucToSjisTo(const char* line, std::size_t length, std::size_t readable, char* out)
{
    const auto* in = reinterpret_cast<const unsigned char*>(line);
    return static_cast<std::size_t>(EucToSjisRaw(in, length, readable, out) - out);
}

void SjisToEucInto(std::string_view sjis, std::string& out)
{
    out.clear();
    out.reserve(sjis.size() + sjis.size() / 2);
    const unsigned char* p = Bytes(sjis);
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const std::size_t run = codepage::AsciiRunLength(sjis.data() + i, n - i);
        out.append(sjis.data() + i, run);
        i += run;
        if (i == n) break;
        const unsigned c = p[i];
        if (In(c, 0xA1, 0xDF)) {
            const char bytes[2] = {static_cast<char>(0x8E), static_cast<char>(c)};
            out.append(bytes, 2);
            ++i;
            continue;
        }
        if (i + 1 == n) throw ConversionError("Shift_JIS の行が文字の途中で終わっています.");
        const BytePair j = SjisToJis(static_cast<unsigned char>(c), p[i + 1]);
        const char bytes[2] = {static_cast<char>(j.first | 0x80), static_cast<char>(j.second | 0x80)};
        out.append(bytes, 2);
        i += 2;
    }
}

void Utf8ToSjisInto(std::string_view utf8, std::string& out)
{
    CheckUtf8Length(utf8.size());
    out.clear();
    codepage::Utf8ToSjisAppend(UpToNul(utf8), out);
}

std::size_t Utf8ToSjisInPlace(char* line, std::size_t length, std::size_t readable)
{
    // The whole line counts against the limit, the bytes after a NUL too.
    CheckUtf8Length(length);
    return codepage::Utf8ToSjisInPlace(line, UpToNul(std::string_view(line, length)).size(), readable);
}

std::size_t Utf8ToSjisInPlaceNulFree(char* line, std::size_t length, std::size_t readable)
{
    CheckUtf8Length(length);
    return codepage::Utf8ToSjisInPlace(line, length, readable);
}

std::size_t Utf8ToSjisNulFreeTo(const char* line, std::size_t length, std::size_t readable, char* out)
{
    CheckUtf8Length(length);
    return codepage::Utf8ToSjisTo(line, length, readable, out);
}

void SjisToUtf8Into(std::string_view sjis, std::string& out)
{
    out.clear();
    codepage::SjisToUtf8Append(UpToNul(sjis), out);
}

namespace {

template <void (*Into)(std::string_view, std::string&)> std::string NewLine(std::string_view line)
{
    std::string out;
    Into(line, out);
    return out;
}

}  // namespace

std::string EucToSjis(std::string_view euc) { return NewLine<EucToSjisInto>(euc); }
std::string SjisToEuc(std::string_view sjis) { return NewLine<SjisToEucInto>(sjis); }
std::string Utf8ToSjis(std::string_view utf8) { return NewLine<Utf8ToSjisInto>(utf8); }
std::string SjisToUtf8(std::string_view sjis) { return NewLine<SjisToUtf8Into>(sjis); }

}  // namespace tovali
