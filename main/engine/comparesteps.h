// The steps of a comparison, each a short pass over the two sides' work
// lines. After normalisation lines are compared by text id only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/checkoptions.h"
#include "engine/diffengine.h"
#include "engine/textindex.h"
#include "platform/text/stringlist.h"

namespace tovali::compare {

// Appends a work line for every line kept under the options, its text
// interned. Lines that the options leave out get none. Upper-cased texts are
// kept in the arena.
void NormaliseSide(const LineSource& lines, const CheckOptions& options, TextTable& texts,
                   TextArena& arena, WorkLines& side);

// Counts each text's lines on one side (the groups of repeated lines).
void CountTextsA(const WorkLines& a, TextTable& texts);
void CountTextsB(const WorkLines& b, TextTable& texts);

// Texts found on one side only are unmatched; a text found once on each side
// pairs its two lines (an anchor); every other common text is ambiguous.
void ClassifyLines(WorkLines& a, WorkLines& b, const TextTable& texts);

// Pairs ambiguous lines in lock step after (forward) and before (backward)
// each paired line where their texts agree.
void ExtendForward(WorkLines& a, WorkLines& b, const TextTable& texts);
void ExtendBackward(WorkLines& a, WorkLines& b, const TextTable& texts);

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

// Pairs two lines, one of each side, with the given state.
inline void Pair(WorkLines& a, std::int32_t seqA, WorkLines& b, std::int32_t seqB, WorkState state) {
    a.PartnerSeq[seqA] = seqB;
    b.PartnerSeq[seqB] = seqA;
    a.State[seqA] = state;
    b.State[seqB] = state;
}

}  // namespace tovali::compare
