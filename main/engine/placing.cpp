// The steps that place the lines paired so far: moved blocks, changed lines
// and the difference lists.
#include <vector>

#include "engine/comparesteps.h"

namespace tovali::compare {
namespace {

// For every paired line of TextA, how many paired lines whose partners
// ascend in TextB end at it (run up to it) and start at it (run on from it).
// A crossing measures its two blocks by these instead of walking them. The
// entries of unpaired lines are never read and stay zero.
struct InOrderRuns {
    ZeroedTable<std::int32_t> endingAt;
    ZeroedTable<std::int32_t> startingAt;
};

InOrderRuns MeasureRuns(const WorkLines& a)
{
    const std::int32_t n = Size(a);
    InOrderRuns runs{ZeroedTable<std::int32_t>(n), ZeroedTable<std::int32_t>(n)};
    for (std::int32_t j = 0; j < n; ++j) {
        if (!Paired(a, j)) continue;
        const bool continues = j > 0 && Paired(a, j - 1) && a.PartnerSeq[j - 1] < a.PartnerSeq[j];
        runs.endingAt[j] = continues ? runs.endingAt[j - 1] + 1 : 1;
    }
    for (std::int32_t j = n - 1; j >= 0; --j) {
        if (!Paired(a, j)) continue;
        const bool continues = j + 1 < n && Paired(a, j + 1) && a.PartnerSeq[j + 1] > a.PartnerSeq[j];
        runs.startingAt[j] = continues ? runs.startingAt[j + 1] + 1 : 1;
    }
    return runs;
}

// Marks blocks of TextA and their partners moved. Lines already moved are
// skipped, so each line is marked once however often blocks overlap.
class MovedMarker {
public:
    MovedMarker(WorkLines& a, WorkLines& b) : a_(a), b_(b), unmarked_(a.size()) {}

    void Mark(std::int32_t first, std::int32_t last)
    {
        for (std::int32_t i = unmarked_.Live(first); i <= last; i = unmarked_.Live(i + 1)) {
            a_.State[i] = kWorkMoved;
            b_.State[a_.PartnerSeq[i]] = kWorkMoved;
            unmarked_.Remove(i);
        }
    }

private:
    WorkLines& a_;
    WorkLines& b_;
    SkipIndex unmarked_;
};

std::int32_t KindOf(std::uint8_t state)
{
    switch (state) {
    case kWorkChanged: return kDiffChanged;
    case kWorkMoved: return kDiffMoved;
    default: return kDiffAdded;
    }
}

}  // namespace

void MarkMovedBlocks(WorkLines& a, WorkLines& b)
{
    const InOrderRuns runs = MeasureRuns(a);
    MovedMarker marker(a, b);
    std::int32_t prevA = 0;
    for (std::int32_t seqB = 0; seqB < Size(b); ++seqB) {
        if (b.State[seqB] != kWorkMatched) continue;
        const std::int32_t p = b.PartnerSeq[seqB];
        if (p < prevA) {
            // The block of TextA that ends at prevA, in order in TextB up to
            // this line, against the block that starts at p.
            const std::int32_t before = prevA - 1;
            const bool joins = Paired(a, before) && a.PartnerSeq[before] <= seqB;
            const std::int32_t k = 1 + (joins ? runs.endingAt[before] : 0);
            const std::int32_t l = runs.startingAt[p];
            if (k > l)
                marker.Mark(p, p + l - 1);
            else
                marker.Mark(prevA - k + 1, prevA);
        }
        prevA = p;
    }
}

void PairChangedLines(WorkLines& a, WorkLines& b)
{
    std::int64_t lastA = -1;
    std::int32_t lastB = -1;
    for (std::int32_t seqB = 0; seqB < Size(b); ++seqB) {
        if (Paired(b, seqB)) {
            lastA = b.PartnerSeq[seqB];
            lastB = seqB;
            continue;
        }
        if (seqB <= lastB) continue;
        ++lastA;
        if (lastA >= Size(a)) continue;
        const auto seqA = static_cast<std::int32_t>(lastA);
        if (Paired(a, seqA))
            lastB = a.PartnerSeq[seqA];
        else
            Pair(a, seqA, b, seqB, kWorkChanged);
    }
}

void OutputSide(const WorkLines& side, const WorkLines& other, DiffList& diffs)
{
    // Reserved in one piece: a list of millions of entries grown step by step
    // would be copied and faulted in many times over.
    std::size_t entries = diffs.size();
    for (const std::uint8_t state : side.State) entries += state != kWorkMatched;
    diffs.reserve(entries);
    std::int32_t last = 0;
    for (std::int32_t seq = 0; seq < Size(side); ++seq) {
        const bool paired = Paired(side, seq);
        if (paired) last = other.LineNo[side.PartnerSeq[seq]];
        if (side.State[seq] != kWorkMatched) diffs.push_back({side.LineNo[seq], last, KindOf(side.State[seq]), 0});
    }
}

}  // namespace tovali::compare
