// The comparison itself and the clearing of its result.
#include <string>

#include "engine/comparesteps.h"
#include "engine/diffengine.h"
#include "engine/enginetexts.h"

namespace tovali {

void WorkLines::Release()
{
    LineNo = {};
    TextId = {};
    PartnerSeq = {};
    State = {};
}

void DiffEngine::ClearResults()
{
    Window.ClearModifiedFlags();
    if (Window.IsHideIdenticalOn()) Window.LeaveHideIdentical();
    Window.UncheckNoColouring();
    Window.ForgetDescribedLine();
    const bool resultExisted = !DiffsA.empty() || !DiffsB.empty();
    DiffsA = {};
    DiffsB = {};
    WorkLinesA.Release();
    WorkLinesB.Release();
    SavedDiffsA = {};
    SavedDiffsB = {};
    PendingA = {};
    PendingB = {};
    Window.SetStatusText(kPanelCountA, "");
    Window.SetStatusText(kPanelCountB, "");
    if (resultExisted) Window.RepaintPanes();
}

std::string DiffEngine::CompareLines(const LineSource& LinesA, const LineSource& LinesB, const std::string& NameA,
                                     const std::string& NameB, bool ShowProgress)
{
    using namespace compare;
    const auto progress = [&] {
        if (ShowProgress) Window.StepProgress();
    };
    const auto check = [&](const char* pass) {
        if constexpr (kCheckInvariants) CheckPairing(WorkLinesA, WorkLinesB, pass);
    };
    ClearResults();
    progress();
    TextCounts counts;
    {
        TextTable table(LinesA.LineCount() + LinesB.LineCount());
        TextArena arena;
        NormaliseSide(LinesA, Options, table, arena, WorkLinesA);
        if (WorkLinesA.empty()) return texts::kNoData + NameA;
        progress();
        CountTextsA(WorkLinesA, table.Count(), counts);
        progress();
        NormaliseSide(LinesB, Options, table, arena, WorkLinesB);
        if (WorkLinesB.empty()) return texts::kNoData + NameB;
        progress();
        CountTextsB(WorkLinesB, table.Count(), counts);
    }
    StartPairing(WorkLinesA);
    StartPairing(WorkLinesB);
    progress();
    ClassifyLines(WorkLinesA, WorkLinesB, counts);
    check("ClassifyLines");
    progress();
    ExtendForward(WorkLinesA, WorkLinesB, counts);
    check("ExtendForward");
    ExtendBackward(WorkLinesA, WorkLinesB, counts);
    check("ExtendBackward");
    progress();
    ResolveRepeated(WorkLinesA, WorkLinesB, PendingA, PendingB);
    check("ResolveRepeated");
    progress();
    MarkMovedBlocks(WorkLinesA, WorkLinesB);
    check("MarkMovedBlocks");
    progress();
    PairChangedLines(WorkLinesA, WorkLinesB);
    check("PairChangedLines");
    progress();
    OutputSide(WorkLinesA, WorkLinesB, DiffsA);
    OutputSide(WorkLinesB, WorkLinesA, DiffsB);
    if constexpr (kCheckInvariants) {
        CheckAscending(DiffsA, "OutputSide");
        CheckAscending(DiffsB, "OutputSide");
    }
    progress();
    WorkLinesA.Release();
    WorkLinesB.Release();
    PendingA = {};
    PendingB = {};
    Window.SetStatusText(kPanelCountA, texts::LineCount(DiffsA.size()));
    Window.SetStatusText(kPanelCountB, texts::LineCount(DiffsB.size()));
    Window.RepaintPanes();
    return {};
}

}  // namespace tovali
