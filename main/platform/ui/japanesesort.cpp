// Each line is decoded and given its collation key once; the keys are then
// sorted as byte strings, eight bytes at a time. Comparing the decoded lines
// at every step of a sort, or even keys held one allocation apiece, costs a
// collation or a cache miss per comparison: several seconds a million lines.
#include "platform/ui/japanesesort.h"

#include "platform/text/codepage.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovali {

namespace {

// Room for a line's key before the key says how much it needs: keys of
// Japanese and ASCII text run to about two bytes a character.
constexpr std::size_t kKeyGuessPerUnit = 3;
constexpr std::size_t kKeyGuessExtra = 16;
// Runs this short are finished by comparing whole keys.
constexpr std::ptrdiff_t kSmallRun = 16;

struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorClose>;

// The collator QCollator sets up for the Japanese locale with case ignored:
// secondary strength (case differences ignored, accents not), normalisation
// on, digits one by one, punctuation not ignored.
Collator OpenJapaneseCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    Collator collator(ucol_open("ja_JP", &status));
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("no Japanese collation: ") + u_errorName(status));
    return collator;
}

// Every line's key in one block; a key ends with its terminating zero byte,
// which no key holds elsewhere, so keys compare as C strings.
struct Keys {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> starts;  // one more than the lines

    std::size_t Length(std::uint32_t line) const { return std::size_t(starts[line + 1] - starts[line]); }
    const std::uint8_t* Key(std::uint32_t line) const { return bytes.data() + starts[line]; }

    // Bytes depth .. depth+7 of a key, big-endian, zeros past its end: chunks
    // order as the bytes they hold.
    std::uint64_t Chunk(std::uint32_t line, std::size_t depth) const
    {
        const std::size_t length = Length(line);
        std::uint8_t piece[8] = {};
        if (depth < length) std::memcpy(piece, Key(line) + depth, std::min<std::size_t>(8, length - depth));
        std::uint64_t chunk = 0;
        for (std::uint8_t b : piece) chunk = chunk << 8 | b;
        return chunk;
    }
};

Keys MakeKeys(const LineSource& lines)
{
    const Collator collator = OpenJapaneseCollator();
    const std::size_t count = lines.LineCount();
    Keys keys;
    keys.starts.reserve(count + 1);
    keys.starts.push_back(0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string text = codepage::SjisToUtf16(lines.Line(i));
        const auto units = static_cast<int32_t>(text.size());
        const std::size_t at = keys.bytes.size();
        std::size_t room = text.size() * kKeyGuessPerUnit + kKeyGuessExtra;
        for (;;) {
            keys.bytes.resize(at + room);
            const auto needed = std::size_t(ucol_getSortKey(collator.get(), reinterpret_cast<const UChar*>(text.data()),
                                                            units, keys.bytes.data() + at, static_cast<int32_t>(room)));
            if (needed <= room) {
                keys.bytes.resize(at + needed);
                break;
            }
            room = needed;
        }
        keys.starts.push_back(keys.bytes.size());
    }
    return keys;
}

struct Entry {
    std::uint64_t chunk;
    std::uint32_t line;
};

bool ByChunkThenLine(const Entry& a, const Entry& b)
{
    return a.chunk != b.chunk ? a.chunk < b.chunk : a.line < b.line;
}

bool AllKeysAlike(const Entry* first, const Entry* last, std::size_t depth, const Keys& keys)
{
    const std::size_t length = keys.Length(first->line);
    const std::uint8_t* key = keys.Key(first->line);
    for (const Entry* e = first + 1; e != last; ++e)
        if (keys.Length(e->line) != length || std::memcmp(keys.Key(e->line) + depth, key + depth, length - depth) != 0)
            return false;
    return true;
}

// Sorts a run of entries whose keys agree on their first depth bytes, by the
// rest of their keys and, among equal keys, by line. Below the top, the run
// stands in line order.
void SortRun(Entry* first, Entry* last, std::size_t depth, const Keys& keys)
{
    if (last - first < 2) return;
    if (last - first <= kSmallRun) {
        std::sort(first, last, [&keys, depth](const Entry& a, const Entry& b) {
            const int order = std::strcmp(reinterpret_cast<const char*>(keys.Key(a.line) + depth),
                                          reinterpret_cast<const char*>(keys.Key(b.line) + depth));
            return order != 0 ? order < 0 : a.line < b.line;
        });
        return;
    }
    // Lines that are all alike (blank lines, a repeated long line) would take
    // a pass per eight bytes of their key; they stand in line order already.
    if (depth > 0 && AllKeysAlike(first, last, depth, keys)) return;
    for (Entry* e = first; e != last; ++e) e->chunk = keys.Chunk(e->line, depth);
    std::sort(first, last, ByChunkThenLine);
    for (Entry* run = first; run != last;) {
        Entry* end = run + 1;
        while (end != last && end->chunk == run->chunk) ++end;
        // Equal chunks that hold a key's end hold the same whole key.
        if (keys.Length(run->line) > depth + 8) SortRun(run, end, depth + 8, keys);
        run = end;
    }
}

}  // namespace

StringList SortedInJapaneseOrder(const LineSource& lines)
{
    const std::size_t count = lines.LineCount();
    StringList sorted;
    if (count == 0) return sorted;
    const Keys keys = MakeKeys(lines);
    std::vector<Entry> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = {0, static_cast<std::uint32_t>(i)};
    SortRun(order.data(), order.data() + count, 0, keys);
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i) bytes += lines.Line(i).size();
    sorted.Reserve(count, bytes);
    for (const Entry& e : order) sorted.Append(lines.Line(e.line));
    return sorted;
}

}  // namespace tovali
