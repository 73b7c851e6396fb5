#include "engine/diffentry.h"

namespace tovali {
namespace {

// Where the binary search ended: the index of an entry holding the key, or
// -1 with the final bounds of the search.
struct SearchResult {
    std::int32_t found = -1;
    std::int32_t lo = 0;
    std::int32_t hi = 0;
};

// The search the lookups share. It narrows to two neighbours before it looks
// at both of them, so on a list out of order it may miss an entry, as the
// lookups' callers expect of a hand-edited result file.
template <typename Key> SearchResult Search(std::int32_t value, const DiffList& diffs, Key key)
{
    SearchResult r;
    r.hi = static_cast<std::int32_t>(diffs.size()) - 1;
    while (r.hi - r.lo > 1) {
        const std::int32_t mid = r.lo + (r.hi - r.lo) / 2;
        const std::int32_t k = key(diffs[mid]);
        if (k == value) {
            r.found = mid;
            return r;
        }
        if (k < value)
            r.lo = mid;
        else
            r.hi = mid;
    }
    if (key(diffs[r.hi]) == value)
        r.found = r.hi;
    else if (key(diffs[r.lo]) == value)
        r.found = r.lo;
    return r;
}

std::int32_t LineKey(const DiffEntry& e) { return e.LineNo; }
std::int32_t SourceLineKey(const DiffEntry& e) { return e.SourceLineNo; }

// From the entry at index i, the first entry in the given direction that
// leaves i's block (a different kind, or a gap in the line numbers).
const DiffEntry* LeaveBlock(const DiffList& diffs, std::int32_t i, bool up)
{
    const std::int32_t kind = diffs[i].Kind;
    const std::int32_t step = up ? -1 : 1;
    std::int32_t expected = diffs[i].LineNo;
    for (std::int32_t j = i + step; j >= 0 && j < static_cast<std::int32_t>(diffs.size()); j += step) {
        expected += step;
        if (diffs[j].Kind != kind || diffs[j].LineNo != expected) return &diffs[j];
    }
    return nullptr;
}

}  // namespace

const DiffEntry* FindDiffAtLine(std::int32_t Line, const DiffList& Diffs)
{
    if (Diffs.empty()) return nullptr;
    const SearchResult r = Search(Line, Diffs, LineKey);
    return r.found < 0 ? nullptr : &Diffs[r.found];
}

const DiffEntry* FindDiffAtSourceLine(std::int32_t SourceLine, const DiffList& Diffs)
{
    if (Diffs.empty()) return nullptr;
    const SearchResult r = Search(SourceLine, Diffs, SourceLineKey);
    return r.found < 0 ? nullptr : &Diffs[r.found];
}

const DiffEntry* FindAdjacentDiff(std::int32_t Line, const DiffList& Diffs, bool Up)
{
    if (Diffs.empty()) return nullptr;
    const SearchResult r = Search(Line, Diffs, LineKey);
    if (r.found >= 0) return LeaveBlock(Diffs, r.found, Up);
    const DiffEntry& lo = Diffs[r.lo];
    const DiffEntry& hi = Diffs[r.hi];
    if (Up) {
        if (hi.LineNo < Line) return &hi;
        return lo.LineNo < Line ? &lo : nullptr;
    }
    if (lo.LineNo > Line) return &lo;
    return hi.LineNo > Line ? &hi : nullptr;
}

}  // namespace tovali
