#include "platform/text/stringlist.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/text/threadparts.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tovali {
namespace {

// While lines are split, the line table is filled in by this many entries at
// a time, within the room reserved for it.
constexpr std::size_t kSpanChunk = 1u << 16;
// The line table is first reserved for lines of this length: most texts have
// shorter ones on average, so that it rarely grows.
constexpr std::size_t kTypicalLine = 48;

// Converting lines into a block of their own makes its pages present this
// many bytes at a time, ahead of the writes: one call for them all costs less
// than a fault on each.
constexpr std::size_t kPrefaultStep = 2u << 20;

// Converting a large text takes at most this many threads: past them the
// memory, not the cores, sets the pace.
constexpr std::size_t kMostConvertThreads = 8;

// Rewriting lines in place leaves the old bytes of a line that grew behind;
// once they are the larger part of the buffer it is packed again.
constexpr std::size_t kMinWasteToCompact = 1u << 16;

// The first CR, LF or NUL in [p, end), or end. What it reads on the way goes
// into loud, non-zero once it met a byte below 0x08 or from 0x80 on, or ESC:
// the bytes code detection looks at. It may also count bytes past the line
// end, which are part of the text or its line ends; bytes it did not read
// stay unknown.
const char* FindLineEnd(const char* p, const char* end, unsigned& loud)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128();
    // Bytes from 0x80 on are negative, so below 0x08 as signed bytes too.
    const __m128i low = _mm_set1_epi8(0x08);
    const __m128i esc = _mm_set1_epi8(0x1B);
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul));
        loud |= static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, low), _mm_cmpeq_epi8(v, esc))));
        const int mask = _mm_movemask_epi8(hit);
        if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; p < end && *p != '\r' && *p != '\n' && *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x08 || c >= 0x80 || c == 0x1B) loud = 1;
    }
    return p;
}

std::uint32_t CheckedLength(std::size_t length)
{
    if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("line longer than 4 GiB");
    return static_cast<std::uint32_t>(length);
}

}  // namespace

void StringList::ResizeSpans(std::size_t count) { spans_.Resize(count * SpanSize()); }

void StringList::PutSpan(std::size_t index, std::uint64_t offset, std::uint32_t length)
{
    if (!wide_ && offset > detail::g_narrowOffsetLimit) Widen();
    if (wide_) {
        Wide()[index] = WideSpan{offset, length};
    } else {
        Narrow()[index] = NarrowSpan{static_cast<std::uint32_t>(offset), length};
    }
}

void StringList::Widen()
{
    const std::size_t lines = spans_.size() / sizeof(NarrowSpan);
    detail::ByteBlock wide;
    wide.Resize(lines * sizeof(WideSpan));
    auto* to = reinterpret_cast<WideSpan*>(wide.data());
    for (std::size_t i = 0; i < lines; ++i) to[i] = WideSpan{Narrow()[i].offset, Narrow()[i].length};
    spans_ = std::move(wide);
    wide_ = true;
}

std::uint64_t StringList::AppendBytes(std::string_view line)
{
    const std::size_t old = bytes_.size();
    const auto base = reinterpret_cast<std::uintptr_t>(bytes_.data());
    const auto at = reinterpret_cast<std::uintptr_t>(line.data());
    // A line of this list itself: its place is kept across the growth.
    const bool inside = !line.empty() && at >= base && at < base + old;
    bytes_.Resize(old + line.size());
    if (!line.empty()) {
        const char* from = inside ? bytes_.data() + (at - base) : line.data();
        std::memcpy(bytes_.data() + old, from, line.size());
    }
    return old;
}

void StringList::Append(std::string_view line)
{
    quietOnly_ = false;
    const std::uint32_t length = CheckedLength(line.size());
    const std::uint64_t offset = AppendBytes(line);
    ResizeSpans(count_ + 1);
    PutSpan(count_++, offset, length);
}

void StringList::Set(std::size_t index, std::string_view line)
{
    if (index >= count_) throw std::out_of_range("StringList::Set: no such line");
    quietOnly_ = false;
    const std::uint32_t length = CheckedLength(line.size());
    const std::uint64_t at = OffsetOf(index);
    const std::uint32_t old = LengthOf(index);
    if (length <= old) {
        wasted_ += old - length;
        if (length) std::memmove(bytes_.data() + at, line.data(), length);
        PutSpan(index, at, length);
        return;
    }
    wasted_ += old;
    const std::uint64_t offset = AppendBytes(line);
    PutSpan(index, offset, length);
    if (wasted_ > kMinWasteToCompact && wasted_ > bytes_.size() / 2) Compact();
}

void StringList::RewriteLines(LineRewriter rewrite)
{
    quietOnly_ = false;
    static_assert(kReadSlack <= detail::ByteBlock::kSlack);
    if (!bytes_.data()) bytes_.Reserve(1);  // only empty lines: still readable slack
    char* const bytes = bytes_.data();
    const std::size_t readableEnd = bytes_.size() + detail::ByteBlock::kSlack;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint64_t at = OffsetOf(i);
        const std::uint32_t old = LengthOf(i);
        const std::size_t length = rewrite(bytes + at, old, readableEnd - at);
        if (length > old) throw std::length_error("StringList::RewriteLines: a line grew");
        wasted_ += old - length;
        PutSpan(i, at, static_cast<std::uint32_t>(length));
    }
}

std::uint64_t StringList::ConvertPart(StringList& out, LineConverter convert, std::size_t first, std::size_t last,
                                      std::uint64_t at, std::uint64_t roomEnd) const
{
    const char* const bytes = bytes_.data();
    const std::size_t readableEnd = bytes_.size() + detail::ByteBlock::kSlack;
    std::uint64_t present = at;
    for (std::size_t i = first; i < last; ++i) {
        const std::uint64_t from = OffsetOf(i);
        const std::uint32_t old = LengthOf(i);
        if (at + old >= present) {
            present = std::min<std::uint64_t>(roomEnd, at + old + kPrefaultStep);
            out.bytes_.Prefault(at, present);
        }
        const std::size_t length = old ? convert(bytes + from, old, readableEnd - from, out.bytes_.data() + at) : 0;
        if (length > old) throw std::length_error("StringList::ConvertLinesInto: a line grew");
        out.PutSpan(i, at, static_cast<std::uint32_t>(length));
        at += length;
    }
    return at;
}

void StringList::ConvertLinesInto(StringList& to, LineConverter convert) const
{
    // The lines are converted in parts, each on a thread of its own. A part
    // writes from where its lines would start if none got shorter, so no part
    // reaches the next one's room, plus one byte, for the one a conversion
    // may store past a line.
    const std::size_t sized = bytes_.size() / detail::g_convertPartBytes;
    const std::size_t parts = sized > 1 ? std::min(WorkThreads(kMostConvertThreads), sized) : 1;
    std::vector<std::size_t> firstLine(parts + 1);
    std::vector<std::uint64_t> room(parts + 1);
    std::uint64_t total = 0;
    for (std::size_t part = 0, i = 0; part <= parts; ++part) {
        firstLine[part] = count_ * part / parts;
        for (; i < firstLine[part]; ++i) total += LengthOf(i);
        room[part] = total + part;
    }
    StringList out;
    out.bytes_.Resize(room[parts]);
    out.wide_ = room[parts] > detail::g_narrowOffsetLimit;
    out.ResizeSpans(count_);
    std::vector<std::uint64_t> ends(parts);
    RunParts(parts, parts, [&](std::size_t, std::size_t part) {
        ends[part] = ConvertPart(out, convert, firstLine[part], firstLine[part + 1], room[part], room[part + 1]);
    });
    std::uint64_t used = 0;
    for (std::size_t part = 0; part < parts; ++part) used += ends[part] - room[part];
    out.bytes_.Resize(ends[parts - 1]);
    out.count_ = count_;
    out.wasted_ = out.bytes_.size() - used;
    to = std::move(out);
}

void StringList::Compact()
{
    detail::ByteBlock packed;
    packed.Resize(bytes_.size() - wasted_);
    std::uint64_t offset = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        const std::uint32_t length = LengthOf(i);
        if (length) std::memcpy(packed.data() + offset, bytes_.data() + OffsetOf(i), length);
        PutSpan(i, offset, length);
        offset += length;
    }
    packed.Resize(offset);
    bytes_ = std::move(packed);
    wasted_ = 0;
}

void StringList::Clear()
{
    quietOnly_ = false;
    bytes_.Release();
    spans_.Release();
    count_ = 0;
    wasted_ = 0;
    wide_ = false;
}

void StringList::Reserve(std::size_t lines, std::size_t bytes)
{
    spans_.Reserve(lines * SpanSize());
    bytes_.Reserve(bytes);
}

void StringList::AssignText(std::string text)
{
    detail::ByteBlock bytes;
    bytes.Resize(text.size());
    if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
    AssignBytes(std::move(bytes));
}

void StringList::AssignBytes(detail::ByteBlock bytes)
{
    bytes_ = std::move(bytes);
    SplitLines();
}

void StringList::SplitLines()
{
    const char* const begin = bytes_.data();
    const char* const stop = begin + bytes_.size();
    std::size_t count = 0;
    std::size_t room = 0;
    std::size_t used = 0;
    spans_.Resize(0);
    wide_ = bytes_.size() > detail::g_narrowOffsetLimit;
    spans_.Reserve(bytes_.size() / kTypicalLine * SpanSize());
    const auto add = [&](const char* from, const char* to) {
        if (count == room) {
            // Within the reserved room first; past it the table grows by
            // half (the room is then larger the next time).
            room = std::max(count + 1, std::min(count + kSpanChunk, spans_.capacity() / SpanSize()));
            ResizeSpans(room);
        }
        PutSpan(count++, static_cast<std::uint64_t>(from - begin), CheckedLength(to - from));
        used += to - from;
    };
    const char* lineStart = begin;
    const char* end = stop;
    unsigned loud = 0;
    for (const char* p = FindLineEnd(begin, stop, loud); p < stop; p = FindLineEnd(lineStart, stop, loud)) {
        if (*p == '\0') {
            // The first NUL ends the text, in the middle of a line too.
            end = p;
            break;
        }
        add(lineStart, p);
        if (*p == '\r' && p + 1 < stop && p[1] == '\n') ++p;
        lineStart = p + 1;
    }
    if (lineStart < end) add(lineStart, end);
    bytes_.Resize(static_cast<std::size_t>(end - begin));
    ResizeSpans(count);
    count_ = count;
    // The line ends stay in the buffer between the lines: counted as waste so
    // that growing lines later packs the buffer in time.
    wasted_ = bytes_.size() - used;
    quietOnly_ = loud == 0;
}

std::vector<std::string> StringList::ToVector() const
{
    std::vector<std::string> lines;
    lines.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) lines.emplace_back(Line(i));
    return lines;
}

void LoadStringListFromFile(const std::string& path, StringList& list, LoadBy how, Pipes pipes)
{
    WholeFileOptions options;
    options.pipes = pipes;
    options.mapped = how == LoadBy::Mapping;
    list.AssignBytes(ReadWholeFile(path, options));
}

std::string JoinedText(const LineSource& lines)
{
    const std::size_t count = lines.LineCount();
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) total += lines.Line(i).size() + 2;
    std::string text;
    text.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        text.append(lines.Line(i));
        text.append("\r\n", 2);
    }
    return text;
}

namespace {

bool IsBlank(char c) { return c != '\0' && static_cast<unsigned char>(c) <= 0x20; }

// A field in double quotes, p at the opening quote: "" stands for one quote;
// the field ends at the closing quote (p is left after it) or at the end.
std::string QuotedField(std::string_view text, std::size_t& p)
{
    std::string field;
    ++p;
    while (p < text.size()) {
        const std::size_t quote = text.find('"', p);
        if (quote == std::string_view::npos) {
            field.append(text.substr(p));
            p = text.size();
            break;
        }
        field.append(text.substr(p, quote - p));
        p = quote + 1;
        if (p < text.size() && text[p] == '"') {
            field.push_back('"');
            ++p;
        } else {
            break;
        }
    }
    return field;
}

std::string PlainField(std::string_view text, std::size_t& p)
{
    const std::size_t start = p;
    while (p < text.size() && static_cast<unsigned char>(text[p]) > 0x20 && text[p] != ',') ++p;
    return std::string(text.substr(start, p - start));
}

void SkipBlanks(std::string_view text, std::size_t& p)
{
    while (p < text.size() && IsBlank(text[p])) ++p;
}

}  // namespace

// Blanks after a field end it like a comma; a comma directly after them
// belongs to the same separation, so "1, 2" and "1 2" both give two fields,
// and only a comma that follows another comma makes an empty field. A comma
// that ends the text gives a last, empty field.
std::vector<std::string> SplitCommaText(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> fields;
    std::size_t p = 0;
    SkipBlanks(text, p);
    while (p < text.size()) {
        fields.push_back(text[p] == '"' ? QuotedField(text, p) : PlainField(text, p));
        SkipBlanks(text, p);
        if (p < text.size() && text[p] == ',') {
            if (p + 1 == text.size()) fields.emplace_back();
            ++p;
            SkipBlanks(text, p);
        }
    }
    return fields;
}

}  // namespace tovali
