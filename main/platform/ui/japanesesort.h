// The order of the pane sort: Japanese collation with letter case ignored, on
// the decoded lines, as QCollator(QLocale::Japanese) with Qt::CaseInsensitive
// orders them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/stringlist.h"

namespace tovali {

// Where each line goes: the i-th line in that order is line order[i]. Lines
// that collate equal keep the order they had, so the result is the same on
// every run.
std::vector<std::uint32_t> JapaneseSortOrder(const LineSource& lines);

}  // namespace tovali
