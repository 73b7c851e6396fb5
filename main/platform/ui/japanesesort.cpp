// A line's collation key is asked for eight bytes at a time, each piece going
// on from where the last one stopped (ICU's partial sort keys). The first
// piece orders almost every line; only lines whose pieces tie so far are asked
// for more. No whole key is ever made or kept: a key runs to about two bytes a
// character, which for millions of lines is more memory than the text, and
// making it whole costs six times its first piece.
#include "platform/ui/japanesesort.h"

#include "platform/text/codepage.h"
#include "platform/text/threadparts.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tovali {

namespace {

constexpr std::size_t kPieceBytes = 8;
// Each piece converts its whole line again, so lines that tie deeper than
// this (long shared beginnings) have their whole keys made once instead:
// piece by piece, two lines of 20,000 alike characters would take thousands
// of conversions of each.
constexpr std::size_t kWholeKeysFrom = 8 * kPieceBytes;
// Threads that sort: each with enough lines to be worth starting.
constexpr std::size_t kMaxThreads = 8;
constexpr std::size_t kLinesPerThread = 50000;
// Runs this long are sorted on every thread at once, in buckets parted by
// splitters from a sample: a few buckets a thread, so that one slow bucket
// holds up little.
constexpr std::size_t kLongRun = std::size_t{1} << 16;
constexpr std::size_t kBucketsPerThread = 8;
constexpr std::size_t kMaxBuckets = 256;  // a bucket's number is a byte
constexpr std::size_t kSampleSize = 4096;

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

// A line in the sort: the piece of its key being compared and where the
// next piece starts. A key holds no zero byte, so a piece that ends in zero
// holds the key's end, and two such pieces that are equal end equal keys.
struct Entry {
    std::uint64_t piece;
    std::uint32_t line;
    std::uint32_t state[2];  // ICU's place in the key, after this piece
};

bool ByPieceThenLine(const Entry& a, const Entry& b)
{
    return a.piece != b.piece ? a.piece < b.piece : a.line < b.line;
}

bool EndsKey(const Entry& e) { return (e.piece & 0xFF) == 0; }

// Whether the entries' lines are the same bytes, and so of one key.
bool SameLines(const LineSource& lines, const Entry* first, const Entry* last)
{
    const std::string_view line = lines.Line(first->line);
    return std::all_of(first + 1, last, [&](const Entry& e) { return lines.Line(e.line) == line; });
}

// Key pieces of one thread's lines, with the thread's own collator.
class KeyPieces {
public:
    explicit KeyPieces(const LineSource& lines) : lines_(lines), collator_(OpenJapaneseCollator()) {}

    const LineSource& Lines() const { return lines_; }

    // Moves the entry on to the next piece of its line's key.
    void Next(Entry& e)
    {
        codepage::SjisToUtf16Into(lines_.Line(e.line), text_);
        UCharIterator iterator;
        uiter_setString(&iterator, reinterpret_cast<const UChar*>(text_.data()),
                        static_cast<std::int32_t>(text_.size()));
        std::uint8_t bytes[kPieceBytes] = {};
        UErrorCode status = U_ZERO_ERROR;
        ucol_nextSortKeyPart(collator_.get(), &iterator, e.state, bytes, static_cast<std::int32_t>(kPieceBytes),
                             &status);
        if (U_FAILURE(status)) throw std::runtime_error(std::string("no collation key: ") + u_errorName(status));
        std::uint64_t piece = 0;
        for (std::uint8_t b : bytes) piece = piece << 8 | b;
        e.piece = piece;
    }

    // Appends the line's whole key, its terminating zero included.
    void AppendWholeKey(std::uint32_t line, std::vector<std::uint8_t>& keys)
    {
        codepage::SjisToUtf16Into(lines_.Line(line), text_);
        const auto* text = reinterpret_cast<const UChar*>(text_.data());
        const auto units = static_cast<std::int32_t>(text_.size());
        const std::size_t at = keys.size();
        keys.resize(at + text_.size() * 3 + 16);  // about two bytes a character
        std::size_t length = std::size_t(ucol_getSortKey(collator_.get(), text, units, keys.data() + at,
                                                         static_cast<std::int32_t>(keys.size() - at)));
        if (length > keys.size() - at) {
            keys.resize(at + length);
            length = std::size_t(
                ucol_getSortKey(collator_.get(), text, units, keys.data() + at, static_cast<std::int32_t>(length)));
        }
        if (length == 0) throw std::runtime_error("no collation key");
        keys.resize(at + length);
    }

private:
    const LineSource& lines_;
    Collator collator_;
    std::u16string text_;
};

// Sorts a tied run by the lines' whole keys, each made once, and among equal
// keys by line.
void SortByWholeKeys(Entry* first, Entry* last, KeyPieces& pieces)
{
    const auto n = std::size_t(last - first);
    std::vector<std::uint8_t> keys;
    std::vector<std::size_t> starts;
    starts.reserve(n);
    for (const Entry* e = first; e != last; ++e) {
        starts.push_back(keys.size());
        pieces.AppendWholeKey(e->line, keys);
    }
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    const auto key = [&](std::uint32_t i) { return reinterpret_cast<const char*>(keys.data() + starts[i]); };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = std::strcmp(key(a), key(b));
        return c != 0 ? c < 0 : first[a].line < first[b].line;
    });
    std::vector<Entry> sorted;
    sorted.reserve(n);
    for (std::uint32_t i : order) sorted.push_back(first[i]);
    std::copy(sorted.begin(), sorted.end(), first);
}

// How a tied run came out of being moved on.
enum class Tie {
    Parted,  // its pieces differ now
    Equal,   // its keys are equal: line order is its order
    Deep,    // it ties past kWholeKeysFrom: its whole keys decide
};

// Moves a run of entries that hold the same pieces, depth bytes of their
// keys, on piece by piece until they part, in line order as they stand;
// moveOn(first, last) gives every entry its next piece.
template <typename MoveOn>
Tie PartTiedRun(Entry* first, Entry* last, const LineSource& lines, std::size_t& depth, MoveOn moveOn)
{
    for (;;) {
        // Copies of one line (blank lines, a repeated line) tie to their
        // keys' end: they are not walked there piece by piece.
        if (SameLines(lines, first, last)) return Tie::Equal;
        if (depth >= kWholeKeysFrom) return Tie::Deep;
        moveOn(first, last);
        depth += kPieceBytes;
        // Lines that share this piece too (indentation, a common word) are
        // still in line order: only a later piece can part them.
        const bool alike = std::all_of(first + 1, last, [first](const Entry& e) { return e.piece == first->piece; });
        if (!alike) return Tie::Parted;
        if (EndsKey(*first)) return Tie::Equal;
    }
}

// Calls tied(run, end) for each run of sorted entries that share their piece
// and may part further: two or more whose keys go on.
template <typename Tied> void ForEachTiedRun(Entry* first, Entry* last, Tied tied)
{
    for (Entry* run = first; run != last;) {
        Entry* end = run + 1;
        while (end != last && end->piece == run->piece) ++end;
        if (end - run >= 2 && !EndsKey(*run)) tied(run, end);
        run = end;
    }
}

// Sorts a run by the rest of the keys and, among equal keys, by line. A tied
// run holds the same pieces so far, depth bytes of its keys, and stands in
// line order; an untied one holds each entry's first piece in any order. Of
// the runs that still tie after a sort, the largest is gone on with here and
// the others sorted apart, so that no chain of calls runs deeper than
// halving the run allows.
void SortRun(Entry* first, Entry* last, KeyPieces& pieces, bool tied, std::size_t depth)
{
    for (;;) {
        if (tied) {
            const Tie tie = PartTiedRun(first, last, pieces.Lines(), depth, [&pieces](Entry* from, Entry* to) {
                for (Entry* e = from; e != to; ++e) pieces.Next(*e);
            });
            if (tie == Tie::Equal) return;
            if (tie == Tie::Deep) return SortByWholeKeys(first, last, pieces);
        }
        std::sort(first, last, ByPieceThenLine);
        Entry* largest = nullptr;
        Entry* largestEnd = nullptr;
        ForEachTiedRun(first, last, [&](Entry* run, Entry* end) {
            if (!largest || end - run > largestEnd - largest) {
                if (largest) SortRun(largest, largestEnd, pieces, true, depth);
                largest = run;
                largestEnd = end;
            } else {
                SortRun(run, end, pieces, true, depth);
            }
        });
        if (!largest) return;
        first = largest;
        last = largestEnd;
        tied = true;
    }
}

// A few threads, each with its own key pieces, which stay for the whole
// sort; a batch of tasks is shared out among them as each finishes its last.
class Workers {
public:
    Workers(const LineSource& lines, std::size_t count)
    {
        const std::size_t threads = std::clamp<std::size_t>(count / kLinesPerThread, 1, WorkThreads(kMaxThreads));
        for (std::size_t t = 0; t < threads; ++t) pieces_.emplace_back(lines);
    }

    std::size_t Count() const { return pieces_.size(); }
    const LineSource& Lines() const { return pieces_.front().Lines(); }

    // Runs work(pieces, task) for tasks 0 .. tasks-1; the first failure is
    // thrown once every thread has stopped.
    template <typename Work> void Run(std::size_t tasks, Work work)
    {
        RunParts(tasks, Count(), [&](std::size_t thread, std::size_t task) { work(pieces_[thread], task); });
    }

    // Runs work(pieces, entry) for every entry of [first, last), a share of
    // them to each thread.
    template <typename Work> void ForEach(Entry* first, Entry* last, Work work)
    {
        const auto n = std::size_t(last - first);
        const std::size_t shares = Count();
        Run(shares, [&](KeyPieces& pieces, std::size_t t) {
            for (Entry* e = first + n * t / shares; e != first + n * (t + 1) / shares; ++e) work(pieces, *e);
        });
    }

private:
    std::vector<KeyPieces> pieces_;
};

// Sorts by piece, then line, on every thread: splitters taken from a sample
// part the entries into buckets of about one size, which the threads sort
// each. No two entries are alike (their lines differ), so lines that share
// their pieces still spread over the buckets.
void SortByPieceOnThreads(Entry* first, Entry* last, Workers& workers)
{
    const auto n = std::size_t(last - first);
    const std::size_t buckets = std::min<std::size_t>(kMaxBuckets, workers.Count() * kBucketsPerThread);
    std::vector<Entry> sample;
    for (std::size_t i = 0; i < kSampleSize; ++i) sample.push_back(first[n * i / kSampleSize]);
    std::sort(sample.begin(), sample.end(), ByPieceThenLine);
    std::vector<Entry> splitters;
    for (std::size_t b = 1; b < buckets; ++b) splitters.push_back(sample[kSampleSize * b / buckets]);
    std::vector<std::uint8_t> homes(n);
    workers.ForEach(first, last, [&](KeyPieces&, Entry& e) {
        homes[std::size_t(&e - first)] = static_cast<std::uint8_t>(
            std::upper_bound(splitters.begin(), splitters.end(), e, ByPieceThenLine) - splitters.begin());
    });
    std::vector<std::size_t> starts(buckets + 1, 0);
    for (std::uint8_t home : homes) ++starts[home + 1];
    for (std::size_t b = 0; b < buckets; ++b) starts[b + 1] += starts[b];
    // Each entry is swapped straight into the next free place of its bucket.
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t b = 0; b < buckets; ++b) {
        while (next[b] < starts[b + 1]) {
            const std::size_t at = next[b];
            const std::uint8_t home = homes[at];
            if (home == b) {
                ++next[b];
            } else {
                const std::size_t to = next[home]++;
                std::swap(first[at], first[to]);
                std::swap(homes[at], homes[to]);
            }
        }
    }
    workers.Run(buckets, [&](KeyPieces&, std::size_t b) {
        std::sort(first + starts[b], first + starts[b + 1], ByPieceThenLine);
    });
}

// A stretch of entries still to be sorted, and whether they tie so far.
struct Pending {
    Entry* first;
    Entry* last;
    bool tied;
    std::size_t depth;  // the key bytes its pieces hold so far
    std::size_t Size() const { return std::size_t(last - first); }
};

// The runs of sorted entries that tie on their pieces so far, depth bytes,
// the long ones apart from the others.
void AddTiedRuns(Entry* first, Entry* last, std::size_t depth, std::vector<Pending>& longRuns,
                 std::vector<Pending>& shortRuns)
{
    ForEachTiedRun(first, last, [&](Entry* run, Entry* end) {
        const Pending p{run, end, true, depth};
        (p.Size() >= kLongRun ? longRuns : shortRuns).push_back(p);
    });
}

}  // namespace

std::vector<std::uint32_t> JapaneseSortOrder(const LineSource& lines)
{
    const std::size_t count = lines.LineCount();
    if (count > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("too many lines to sort");
    std::vector<Entry> entries(count);
    Workers workers(lines, count);
    for (std::size_t i = 0; i < count; ++i) entries[i].line = static_cast<std::uint32_t>(i);
    workers.ForEach(entries.data(), entries.data() + count, [](KeyPieces& pieces, Entry& e) { pieces.Next(e); });

    // Long runs are sorted one after another, each on every thread, and the
    // runs they leave tied go on the lists; the short ones then a run to a
    // thread, longest first.
    std::vector<Pending> longRuns;
    std::vector<Pending> shortRuns;
    const Pending all{entries.data(), entries.data() + count, false, kPieceBytes};
    if (workers.Count() > 1 && all.Size() >= kLongRun) {
        longRuns.push_back(all);
    } else {
        shortRuns.push_back(all);
    }
    while (!longRuns.empty()) {
        Pending run = longRuns.back();
        longRuns.pop_back();
        if (run.tied) {
            // Too long for one thread: its pieces are made on all of them.
            const Tie tie =
                PartTiedRun(run.first, run.last, workers.Lines(), run.depth, [&workers](Entry* from, Entry* to) {
                    workers.ForEach(from, to, [](KeyPieces& pieces, Entry& e) { pieces.Next(e); });
                });
            if (tie == Tie::Equal) continue;
            // Whole keys, on one thread like any short run.
            if (tie == Tie::Deep) {
                shortRuns.push_back(run);
                continue;
            }
        }
        SortByPieceOnThreads(run.first, run.last, workers);
        AddTiedRuns(run.first, run.last, run.depth, longRuns, shortRuns);
    }
    std::sort(shortRuns.begin(), shortRuns.end(),
              [](const Pending& a, const Pending& b) { return a.Size() > b.Size(); });
    workers.Run(shortRuns.size(), [&](KeyPieces& pieces, std::size_t r) {
        const Pending& run = shortRuns[r];
        SortRun(run.first, run.last, pieces, run.tied, run.depth);
    });

    std::vector<std::uint32_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = entries[i].line;
    return order;
}

}  // namespace tovali
