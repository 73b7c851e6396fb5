#include "window/exportrows.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace tovali {

namespace {

// An entry past every line: a side whose list is used up compares with it.
constexpr DiffEntry kEndMark{std::numeric_limits<std::int32_t>::max(), 0, 0, 0};

// Nothing but characters with codes 0 to 32. Shift_JIS trail bytes are never
// that low, so a byte test is enough.
bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// One side of the walk: its current line and its current entry.
struct WalkSide {
    const LineSource& Text;
    const DiffList& Diffs;
    int Count;
    int Line = 0;
    std::size_t Entry = 0;
    bool Finished = false;

    WalkSide(const LineSource& text, const DiffList& diffs)
        : Text(text), Diffs(diffs), Count(static_cast<int>(text.LineCount())), Finished(Count == 0)
    {}
    const DiffEntry& Current() const { return Entry < Diffs.size() ? Diffs[Entry] : kEndMark; }
    // Entries ascend and a line grows by at most 1 per row, so one step per
    // row keeps the entry level with the line.
    void FollowLine()
    {
        if (!Finished && Line > Current().LineNo) ++Entry;
    }
    int Kind() const { return !Finished && Current().LineNo == Line ? Current().Kind : 0; }
    // A finished side is never blank.
    bool Blank() const { return !Finished && IsBlankLine(Text.Line(static_cast<std::size_t>(Line))); }
    int Take()
    {
        const int taken = Line++;
        Finished = Line >= Count;
        return taken;
    }
};

enum class RowForm {
    AloneA,
    AloneB,
    Pair
};

// So a pair joins two lines that are neither added nor moved, or two blank
// lines; an added or moved line that is not blank stands alone, as does a
// blank line next to one that is not.
RowForm FormOfRow(const WalkSide& a, const WalkSide& b, bool blankA, bool blankB, int kindA, int kindB)
{
    const auto standsAlone = [](int kind) { return kind == kDiffAdded || kind == kDiffMoved; };
    if (blankA && blankB) return RowForm::Pair;
    if (blankA) return RowForm::AloneA;
    if (blankB) return RowForm::AloneB;
    if (b.Finished) return RowForm::AloneA;
    if (a.Finished) return RowForm::AloneB;
    if (standsAlone(kindA)) return RowForm::AloneA;
    if (standsAlone(kindB)) return RowForm::AloneB;
    return RowForm::Pair;
}

}  // namespace

std::size_t ExportRowCapacity(const LineSource& a, const LineSource& b) { return a.LineCount() + b.LineCount(); }

void AlignExportRows(const LineSource& a, const LineSource& b, const DiffList& diffsA, const DiffList& diffsB,
                     std::vector<ExportRow>& rows)
{
    WalkSide sideA(a, diffsA);
    WalkSide sideB(b, diffsB);
    while (!sideA.Finished || !sideB.Finished) {
        sideA.FollowLine();
        sideB.FollowLine();
        const int kindA = sideA.Kind();
        const int kindB = sideB.Kind();
        switch (FormOfRow(sideA, sideB, sideA.Blank(), sideB.Blank(), kindA, kindB)) {
        case RowForm::AloneA: rows.push_back({sideA.Take(), -1, static_cast<std::uint8_t>(kindA)}); break;
        case RowForm::AloneB: rows.push_back({-1, sideB.Take(), static_cast<std::uint8_t>(kindB)}); break;
        case RowForm::Pair:
            // A pair row carries TextA's kind for both sides.
            rows.push_back({sideA.Take(), sideB.Take(), static_cast<std::uint8_t>(kindA)});
            break;
        }
    }
}

}  // namespace tovali
