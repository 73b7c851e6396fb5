// The steps of a comparison, each a short pass over the two sides' work
// lines. After normalisation lines are compared by text id only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/checkoptions.h"
#include "engine/diffengine.h"
#include "engine/textindex.h"
#include "platform/text/stringlist.h"

namespace tovali::compare {

// Appends a work line for every line kept under the options, its text
// interned. Lines that the options leave out get none; the side's LineNo
// lists them until StartPairing numbers the kept lines, so that the line
// numbers take no memory while the text table does. Upper-cased texts are
// kept in the arena. The table and the arena are needed only until both
// sides are interned.
void NormaliseSide(const LineSource& lines, const CheckOptions& options, TextTable& texts, TextArena& arena,
                   WorkLines& side);

// Counts each text's lines on one side (the groups of repeated lines); the
// counts grow to the number of texts interned so far.
void CountTextsA(const WorkLines& a, std::int32_t textCount, TextCounts& counts);
void CountTextsB(const WorkLines& b, std::int32_t textCount, TextCounts& counts);

// Numbers the kept lines and leaves every one unpaired and matched until a
// step says otherwise. Made after interning, so that the interner's memory
// is given back before the pairing columns take theirs.
void StartPairing(WorkLines& side);

// Texts found on one side only are unmatched; a text found once on each side
// pairs its two lines (an anchor); every other common text is ambiguous.
void ClassifyLines(WorkLines& a, WorkLines& b, const TextCounts& texts);

// Pairs ambiguous lines in lock step after (forward) and before (backward)
// each paired line where their texts agree.
void ExtendForward(WorkLines& a, WorkLines& b, const TextCounts& texts);
void ExtendBackward(WorkLines& a, WorkLines& b, const TextCounts& texts);

// Between two paired lines of TextA, pairs a text's remaining ambiguous lines
// in order when the stretch of TextB holds as many of them.
void ResolveRepeated(WorkLines& a, WorkLines& b, std::vector<std::int32_t>& pendingA,
                     std::vector<std::int32_t>& pendingB);

// Of two blocks of paired lines whose order crosses, marks the shorter moved.
void MarkMovedBlocks(WorkLines& a, WorkLines& b);

// Pairs unpaired lines that stand at the same place on both sides as changed.
void PairChangedLines(WorkLines& a, WorkLines& b);

// Appends an entry for every kept line of the side that is not matched.
void OutputSide(const WorkLines& side, const WorkLines& other, DiffList& diffs);

// Invariants of the passes, checked after each one in the debug build: they
// report the pass and abort when one is broken.
#ifdef NDEBUG
inline constexpr bool kCheckInvariants = false;
#else
inline constexpr bool kCheckInvariants = true;
#endif
// Lines in order; partners pair both ways and agree in state; states agree
// with having a partner; matched and moved partners have equal texts.
void CheckPairing(const WorkLines& a, const WorkLines& b, const char* pass);
// Entries in strictly ascending LineNo.
void CheckAscending(const DiffList& diffs, const char* pass);

inline std::int32_t Size(const WorkLines& side) { return static_cast<std::int32_t>(side.size()); }

inline bool Paired(const WorkLines& side, std::int32_t seq) { return side.PartnerSeq[seq] != -1; }

// Positions 0 .. count-1 of which some are removed as a pass goes on; finds
// the first one left at or after a position in near-constant time (path
// halving), however many removed ones lie in between. count itself is never
// removed and ends every search. Each position holds how far its search jumps
// ahead, 0 for one that is left, so that a fresh index is all zeros and costs
// no fill.
class SkipIndex {
public:
    explicit SkipIndex(std::size_t count) : skip_(count + 1) {}

    std::int32_t Live(std::int32_t i)
    {
        while (skip_[i] != 0) {
            const std::int32_t next = i + skip_[i];
            const std::int32_t after = next + skip_[next];
            skip_[i] = after - i;
            i = after;
        }
        return i;
    }

    void Remove(std::int32_t i) { skip_[i] = 1; }

private:
    ZeroedTable<std::int32_t> skip_;
};

// Pairs two lines, one of each side, with the given state.
inline void Pair(WorkLines& a, std::int32_t seqA, WorkLines& b, std::int32_t seqB, WorkState state)
{
    a.PartnerSeq[seqA] = seqB;
    b.PartnerSeq[seqB] = seqA;
    a.State[seqA] = state;
    b.State[seqB] = state;
}

}  // namespace tovali::compare
