// The comparison itself: the steps in their order.
#include <algorithm>
#include <string>

#include "engine/comparesteps.h"
#include "engine/diffengine.h"
#include "engine/enginetexts.h"

namespace tovali {

void WorkLines::Release()
{
    GiveBack(LineNo);
    GiveBack(TextId);
    GiveBack(PartnerSeq);
    GiveBack(State);
}

CompareResult CompareLines(const LineSource& LinesA, const LineSource& LinesB, const CheckOptions& Options,
                           const std::string& NameA, const std::string& NameB, const ProgressStep& Progress)
{
    using namespace compare;
    const auto progress = [&] {
        if (Progress) Progress();
    };
    WorkLines workA;
    WorkLines workB;
    const auto check = [&](const char* pass) {
        if constexpr (kCheckInvariants) CheckPairing(workA, workB, pass);
    };
    CompareResult result;
    progress();
    TextCounts counts;
    {
        TextTable table(LinesA.LineCount() + LinesB.LineCount(), std::max(LinesA.LineCount(), LinesB.LineCount()));
        TextArena arena;
        NormaliseSide(LinesA, Options, table, arena, workA);
        if (workA.empty()) {
            result.Msg = texts::kNoData + NameA;
            return result;
        }
        progress();
        CountTextsA(workA, table.Count(), counts);
        progress();
        NormaliseSide(LinesB, Options, table, arena, workB);
        if (workB.empty()) {
            result.Msg = texts::kNoData + NameB;
            return result;
        }
        progress();
        CountTextsB(workB, table.Count(), counts);
    }
    StartPairing(workA);
    StartPairing(workB);
    progress();
    ClassifyLines(workA, workB, counts);
    check("ClassifyLines");
    progress();
    ExtendForward(workA, workB, counts);
    check("ExtendForward");
    ExtendBackward(workA, workB, counts);
    check("ExtendBackward");
    // No pass asks for the counts after the extension: their memory is given
    // back before the moved blocks take theirs.
    counts = {};
    progress();
    {
        // Seqs of each side's unpaired repeated lines in a stretch: the
        // step's scratch, kept over its stretches.
        std::vector<std::int32_t> pendingA;
        std::vector<std::int32_t> pendingB;
        ResolveRepeated(workA, workB, pendingA, pendingB);
    }
    check("ResolveRepeated");
    // Moved and changed lines are placed by their partners alone: the texts
    // go before the moved blocks take their tables. The debug build's checks
    // still compare partners' texts.
    if constexpr (!kCheckInvariants) {
        GiveBack(workA.TextId);
        GiveBack(workB.TextId);
    }
    progress();
    MarkMovedBlocks(workA, workB);
    check("MarkMovedBlocks");
    progress();
    PairChangedLines(workA, workB);
    check("PairChangedLines");
    progress();
    OutputSide(workA, workB, result.DiffsA);
    OutputSide(workB, workA, result.DiffsB);
    if constexpr (kCheckInvariants) {
        CheckAscending(result.DiffsA, "OutputSide");
        CheckAscending(result.DiffsB, "OutputSide");
    }
    progress();
    return result;
}

}  // namespace tovali
