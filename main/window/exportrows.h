// The rows of the spreadsheet export: the lines of both texts walked together,
// guided by the two difference lists, into rows that each hold a line of
// TextA, of TextB or both. Plain data, no window: the export's handler calls
// it and keeps the step numbers of its failure boxes itself.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/diffentry.h"
#include "platform/text/stringlist.h"

namespace tovali {

// One aligned row of the export.
struct ExportRow {
    std::int32_t LineA = -1;  // -1: no line of TextA in the row
    std::int32_t LineB = -1;
    std::uint8_t RowKind = 0;  // 0 unchanged, 1 .. 3 the DiffKind, kExportContextRow
};

// An unchanged row kept around a difference when only differences go out.
inline constexpr std::uint8_t kExportContextRow = 5;

// The row table's size: every row uses up at least one line, so one slot per
// line of both texts always suffices.
std::size_t ExportRowCapacity(const LineSource& a, const LineSource& b);

// Appends the aligned rows of the two texts to rows. The caller reserves
// ExportRowCapacity slots first, so that appending never allocates and a
// failure leaves the rows stored up to then.
void AlignExportRows(const LineSource& a, const LineSource& b, const DiffList& diffsA, const DiffList& diffsB,
                     std::vector<ExportRow>& rows);

}  // namespace tovali
