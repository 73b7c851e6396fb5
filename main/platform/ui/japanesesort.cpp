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
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tovali {

namespace {

// Room for a line's key before the key says how much it needs: keys of
// Japanese and ASCII text run to about two bytes a character.
constexpr std::size_t kKeyGuessPerUnit = 3;
constexpr std::size_t kKeyGuessExtra = 16;
// Threads that make the keys: a few, and each with enough lines to be
// worth starting.
constexpr std::size_t kMaxThreads = 4;
constexpr std::size_t kLinesPerThread = 50000;
// How many entries ahead a walk in scattered order asks for memory.
constexpr std::ptrdiff_t kAhead = 16;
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

// The keys of lines first .. last-1, into a block of their own.
void MakeKeysOf(const LineSource& lines, std::size_t first, std::size_t last, Keys& keys)
{
    const Collator collator = OpenJapaneseCollator();
    keys.starts.reserve(last - first + 1);
    keys.starts.push_back(0);
    std::u16string text;
    std::vector<std::uint8_t> key(256);
    for (std::size_t i = first; i < last; ++i) {
        text = codepage::SjisToUtf16(lines.Line(i));
        const auto units = static_cast<std::int32_t>(text.size());
        std::size_t room = text.size() * kKeyGuessPerUnit + kKeyGuessExtra;
        if (key.size() < room) key.resize(room);
        auto length = std::size_t(ucol_getSortKey(collator.get(), reinterpret_cast<const UChar*>(text.data()), units,
                                                  key.data(), static_cast<std::int32_t>(key.size())));
        if (length > key.size()) {
            key.resize(length);
            length = std::size_t(ucol_getSortKey(collator.get(), reinterpret_cast<const UChar*>(text.data()), units,
                                                 key.data(), static_cast<std::int32_t>(key.size())));
        }
        keys.bytes.insert(keys.bytes.end(), key.data(), key.data() + length);
        keys.starts.push_back(keys.bytes.size());
    }
}

// Making a key is most of the sort's work, and each line's key is its own:
// the lines are shared out among a few threads, each with its collator, and
// their blocks joined in line order.
Keys MakeKeys(const LineSource& lines)
{
    const std::size_t count = lines.LineCount();
    const std::size_t threads =
        std::clamp<std::size_t>(std::min<std::size_t>(std::thread::hardware_concurrency(), kMaxThreads), 1,
                                std::max<std::size_t>(1, count / kLinesPerThread));
    std::vector<Keys> parts(threads);
    std::vector<std::thread> workers;
    std::exception_ptr failure;
    std::mutex failureLock;
    for (std::size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            try {
                MakeKeysOf(lines, count * t / threads, count * (t + 1) / threads, parts[t]);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                failure = std::current_exception();
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    if (failure) std::rethrow_exception(failure);
    if (threads == 1) return std::move(parts.front());
    Keys keys;
    std::size_t bytes = 0;
    for (const Keys& part : parts) bytes += part.bytes.size();
    keys.bytes.reserve(bytes);
    keys.starts.reserve(count + 1);
    keys.starts.push_back(0);
    for (Keys& part : parts) {
        const std::uint64_t base = keys.bytes.size();
        keys.bytes.insert(keys.bytes.end(), part.bytes.begin(), part.bytes.end());
        for (std::size_t i = 1; i < part.starts.size(); ++i) keys.starts.push_back(base + part.starts[i]);
        part = Keys();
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

// How many bytes from depth on every key of the run shares with the first.
// Keys end in the only zero byte they hold, so a run that shares the first
// key whole is a run of equal keys.
std::size_t CommonPrefix(const Entry* first, const Entry* last, std::size_t depth, const Keys& keys)
{
    const std::uint8_t* key = keys.Key(first->line) + depth;
    std::size_t common = keys.Length(first->line) - depth;
    for (const Entry* e = first + 1; e != last && common > 0; ++e) {
        const std::uint8_t* other = keys.Key(e->line) + depth;
        std::size_t i = 0;
        while (i < common && other[i] == key[i]) ++i;
        common = i;
    }
    return common;
}

// Sorts a run of entries whose keys agree on their first depth bytes, by the
// rest of their keys and, among equal keys, by line. Every run stands in
// line order when it comes: the first in the lines' own, the others as the
// sort of the run around them left them.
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
    // A long beginning that every line shares (indentation, a common word)
    // would take a pass per eight bytes of it: it is stepped over at once.
    // Lines that are all alike stand in line order already.
    const std::size_t common = CommonPrefix(first, last, depth, keys);
    if (depth + common == keys.Length(first->line)) return;
    depth += common;
    for (Entry* e = first; e != last; ++e) {
        if (last - e > kAhead) __builtin_prefetch(keys.Key(e[kAhead].line) + depth);
        e->chunk = keys.Chunk(e->line, depth);
    }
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
    // The lines are gathered in their new order from all over the text: each
    // is asked for ahead of its turn, so that its bytes are in the cache by then.
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(lines.Line(order[i + kAhead].line).data());
        sorted.Append(lines.Line(order[i].line));
    }
    return sorted;
}

}  // namespace tovali
