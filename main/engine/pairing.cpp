// The steps that pair equal lines: anchors, extension from them, and the
// repeated lines between two paired lines.
#include <algorithm>
#include <utility>

#include "engine/comparesteps.h"

namespace tovali::compare {
namespace {

// For each position of TextB, the line that the extension walks to from it,
// stepping over the unmatched lines in between. The table makes each step
// constant even where the walk returns to the same stretch many times.
// Forward: [j] is the first line at or after j that is not unmatched, or the
// line count. Backward: [j] is the last line before j that is not unmatched,
// or -1.
ZeroedTable<std::int32_t> NextKeptLines(const WorkLines& b)
{
    const std::int32_t n = Size(b);
    ZeroedTable<std::int32_t> next(n + 1);
    next[n] = n;
    for (std::int32_t j = n - 1; j >= 0; --j) next[j] = b.State[j] != kWorkUnmatched ? j : next[j + 1];
    return next;
}

ZeroedTable<std::int32_t> PreviousKeptLines(const WorkLines& b)
{
    const std::int32_t n = Size(b);
    ZeroedTable<std::int32_t> previous(n + 1);
    previous[0] = -1;
    for (std::int32_t j = 1; j <= n; ++j) previous[j] = b.State[j - 1] != kWorkUnmatched ? j - 1 : previous[j - 1];
    return previous;
}

// The extension pairs an ambiguous line of TextA with the line of TextB it
// meets only when that is unpaired and of the same text, and the text is
// repeated in TextA: a text found once in TextA waits for the later steps.
void PairIfSameRepeatedText(WorkLines& a, std::int32_t seqA, WorkLines& b, std::int32_t seqB, const TextCounts& texts)
{
    const std::int32_t text = a.TextId[seqA];
    if (b.PartnerSeq[seqB] == -1 && texts.InA(text) >= 2 && b.TextId[seqB] == text)
        Pair(a, seqA, b, seqB, kWorkMatched);
}

// Ambiguous lines of TextA that the stretch ahead holds, sorted by text and
// then in line order; the run of one text starts at the given index.
std::int32_t TextRunEnd(const std::vector<std::int32_t>& pending, std::int32_t at, const WorkLines& a)
{
    std::int32_t end = at;
    while (end < static_cast<std::int32_t>(pending.size()) && a.TextId[pending[end]] == a.TextId[pending[at]]) ++end;
    return end;
}

// TextB's ambiguous lines by text and line, with the ones paired meanwhile
// skipped: each stretch finds a text's lines in it by one search, and looks
// at no more of them than it could pair.
class AmbiguousLinesOfB {
public:
    explicit AmbiguousLinesOfB(const WorkLines& b) : lines_(Sorted(b)), live_(lines_.size()) {}

    // Appends to out the still ambiguous lines of the text from lo to hi,
    // at most limit of them.
    void Collect(std::int32_t text, std::int32_t lo, std::int32_t hi, std::size_t limit, std::vector<std::int32_t>& out)
    {
        const auto from = std::lower_bound(lines_.begin(), lines_.end(), std::pair(text, lo));
        for (std::int32_t i = live_.Live(static_cast<std::int32_t>(from - lines_.begin()));
             i < static_cast<std::int32_t>(lines_.size()) && lines_[i].first == text && lines_[i].second <= hi &&
             out.size() < limit;
             i = live_.Live(i + 1))
            out.push_back(i);
    }

    std::int32_t Seq(std::int32_t i) const { return lines_[i].second; }
    void Remove(std::int32_t i) { live_.Remove(i); }

private:
    using Lines = BigVector<std::pair<std::int32_t, std::int32_t>>;  // (text, Seq)

    static Lines Sorted(const WorkLines& b)
    {
        Lines lines;
        for (std::int32_t seq = 0; seq < Size(b); ++seq)
            if (b.State[seq] == kWorkAmbiguous) lines.emplace_back(b.TextId[seq], seq);
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    Lines lines_;
    SkipIndex live_;  // the entries not yet paired
};

// The stretch of TextB from lo to hi against the ambiguous lines of TextA
// before the paired line that ends it: a text whose lines in TextA's stretch
// and in TextB's stretch are equally many has them paired in order.
void PairStretch(WorkLines& a, WorkLines& b, std::vector<std::int32_t>& pendingA, std::vector<std::int32_t>& found,
                 std::int32_t lo, std::int32_t hi, AmbiguousLinesOfB& ambiguousB)
{
    std::stable_sort(pendingA.begin(), pendingA.end(),
                     [&a](std::int32_t x, std::int32_t y) { return a.TextId[x] < a.TextId[y]; });
    for (std::int32_t run = 0; run < static_cast<std::int32_t>(pendingA.size());) {
        const std::int32_t end = TextRunEnd(pendingA, run, a);
        const std::size_t count = static_cast<std::size_t>(end - run);
        found.clear();
        ambiguousB.Collect(a.TextId[pendingA[run]], lo, hi, count + 1, found);
        if (found.size() == count) {
            for (std::size_t i = 0; i < count; ++i) {
                Pair(a, pendingA[run + i], b, ambiguousB.Seq(found[i]), kWorkMatched);
                ambiguousB.Remove(found[i]);
            }
        }
        run = end;
    }
}

}  // namespace

void ClassifyLines(WorkLines& a, WorkLines& b, const TextCounts& texts)
{
    // The line of TextA of each text found once on each side, which its line
    // of TextB pairs with: noted here rather than while the lines are
    // counted, so that it takes its memory after the interner gave its back.
    ZeroedTable<std::int32_t> anchorA(texts.size());
    for (std::int32_t seq = 0; seq < Size(a); ++seq) {
        const std::int32_t text = a.TextId[seq];
        if (texts.InB(text) == 0)
            a.State[seq] = kWorkUnmatched;
        else if (texts.InA(text) > 1 || texts.InB(text) > 1)
            a.State[seq] = kWorkAmbiguous;
        else
            anchorA[static_cast<std::size_t>(text)] = seq;
    }
    for (std::int32_t seq = 0; seq < Size(b); ++seq) {
        const std::int32_t text = b.TextId[seq];
        if (texts.InA(text) == 0)
            b.State[seq] = kWorkUnmatched;
        else if (texts.InA(text) > 1 || texts.InB(text) > 1)
            b.State[seq] = kWorkAmbiguous;
        else
            Pair(a, anchorA[static_cast<std::size_t>(text)], b, seq, kWorkMatched);
    }
}

void ExtendForward(WorkLines& a, WorkLines& b, const TextCounts& texts)
{
    const ZeroedTable<std::int32_t> next = NextKeptLines(b);
    std::int32_t pb = -1;
    for (std::int32_t seq = 0; seq < Size(a); ++seq) {
        if (a.State[seq] == kWorkUnmatched) continue;
        if (a.PartnerSeq[seq] != -1) {
            pb = a.PartnerSeq[seq];
            continue;
        }
        pb = next[pb + 1];
        if (pb == Size(b)) return;
        PairIfSameRepeatedText(a, seq, b, pb, texts);
    }
}

void ExtendBackward(WorkLines& a, WorkLines& b, const TextCounts& texts)
{
    const ZeroedTable<std::int32_t> previous = PreviousKeptLines(b);
    std::int32_t pb = Size(b);
    for (std::int32_t seq = Size(a) - 1; seq >= 0; --seq) {
        if (a.State[seq] == kWorkUnmatched) continue;
        if (a.PartnerSeq[seq] != -1) {
            pb = a.PartnerSeq[seq];
            continue;
        }
        pb = previous[pb];
        if (pb < 0) return;
        PairIfSameRepeatedText(a, seq, b, pb, texts);
    }
}

void ResolveRepeated(WorkLines& a, WorkLines& b, std::vector<std::int32_t>& pendingA,
                     std::vector<std::int32_t>& pendingB)
{
    AmbiguousLinesOfB ambiguousB(b);
    std::int32_t pb = 0;
    pendingA.clear();
    for (std::int32_t seq = 0; seq < Size(a); ++seq) {
        const std::int32_t partner = a.PartnerSeq[seq];
        if (partner == -1) {
            if (a.State[seq] == kWorkAmbiguous) pendingA.push_back(seq);
            continue;
        }
        if (!pendingA.empty() && partner >= pb) PairStretch(a, b, pendingA, pendingB, pb, partner, ambiguousB);
        pb = partner;
        pendingA.clear();
        pendingB.clear();
    }
}

}  // namespace tovali::compare
