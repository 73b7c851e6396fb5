// What every pass of a comparison must leave holding. The debug build checks
// it after each pass, so that the sanitizer run over many random pairs stops
// at the pass that broke it rather than at a wrong result far later.
#include <cstdio>
#include <cstdlib>

#include "engine/comparesteps.h"

namespace tovali::compare {
namespace {

[[noreturn]] void Broken(const char* pass, const char* what, std::int32_t seq)
{
    std::fprintf(stderr, "comparison invariant broken after %s: %s (work line %d)\n", pass, what, seq);
    std::abort();
}

bool IsPairedState(std::uint8_t state) { return state == kWorkMatched || state == kWorkChanged || state == kWorkMoved; }

// Lines in their order; partners pair both ways, in the same state; a paired
// state has a partner, an unpaired one has none; equal-text states pair equal
// texts.
void CheckSide(const WorkLines& side, const WorkLines& other, const char* pass)
{
    for (std::int32_t seq = 0; seq < Size(side); ++seq) {
        if (seq > 0 && side.LineNo[seq] <= side.LineNo[seq - 1]) Broken(pass, "lines out of order", seq);
        const std::int32_t partner = side.PartnerSeq[seq];
        const std::uint8_t state = side.State[seq];
        if (partner == -1) {
            if (IsPairedState(state)) Broken(pass, "a paired state without a partner", seq);
            continue;
        }
        if (partner < 0 || partner >= Size(other)) Broken(pass, "a partner out of range", seq);
        if (other.PartnerSeq[partner] != seq) Broken(pass, "a partner that does not pair back", seq);
        if (!IsPairedState(state)) Broken(pass, "a partner in an unpaired state", seq);
        if (other.State[partner] != state) Broken(pass, "partners in different states", seq);
        if (state != kWorkChanged && side.TextId[seq] != other.TextId[partner])
            Broken(pass, "equal partners of unequal texts", seq);
    }
}

}  // namespace

void CheckPairing(const WorkLines& a, const WorkLines& b, const char* pass)
{
    CheckSide(a, b, pass);
    CheckSide(b, a, pass);
}

void CheckAscending(const DiffList& diffs, const char* pass)
{
    for (std::size_t i = 1; i < diffs.size(); ++i)
        if (diffs[i].LineNo <= diffs[i - 1].LineNo)
            Broken(pass, "difference list not ascending", static_cast<std::int32_t>(i));
}

}  // namespace tovali::compare
