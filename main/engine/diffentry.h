// The outcome of a comparison: one list of differing lines per text, and the
// lookups by which the window finds entries in them.
#pragma once

#include <cstdint>
#include <vector>

namespace tovali {

// Kind of a differing line; a matched line has no entry, so 0 never occurs.
enum DiffKind : std::int32_t {
    kDiffAdded = 1,    // no partner on the other side
    kDiffChanged = 2,  // paired with an unequal line at the same place
    kDiffMoved = 3,    // paired with an equal line that lies out of order
};

// One differing line: four signed 32-bit integers, in this order.
struct DiffEntry {
    // 0-based line of the entry's own text (its index in the reduced pane
    // while the hide-identical view is on).
    std::int32_t LineNo = 0;
    // Changed or moved: the partner line of the other text. Added: the partner
    // of the nearest preceding kept line of its side that has one, else 0.
    std::int32_t PartnerLineNo = 0;
    std::int32_t Kind = kDiffAdded;
    // The line in the full text while the hide-identical view is on; carries
    // nothing otherwise.
    std::int32_t SourceLineNo = 0;

    friend bool operator==(const DiffEntry&, const DiffEntry&) = default;
};

// Entries in strictly ascending LineNo. Entries are held by value, so a list
// can be copied out and moved back whole; a pointer handed out by a lookup
// stays valid until the list is next changed.
using DiffList = std::vector<DiffEntry>;

// The entry whose LineNo equals Line, or nullptr. A binary search: on a list
// out of ascending order an entry is not necessarily found.
const DiffEntry* FindDiffAtLine(std::int32_t Line, const DiffList& Diffs);

// The same keyed by SourceLineNo (the hide-identical view).
const DiffEntry* FindDiffAtSourceLine(std::int32_t SourceLine, const DiffList& Diffs);

// Where navigation moves from Line: from a line with an entry, down to the
// first line of the next block (a run of consecutive lines of one kind) or up
// to the entry just before the block; from a line without one, to the nearest
// entry above (Up) or below. nullptr when there is none.
const DiffEntry* FindAdjacentDiff(std::int32_t Line, const DiffList& Diffs, bool Up);

}  // namespace tovali
