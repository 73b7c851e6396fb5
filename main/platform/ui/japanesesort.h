// The order of the pane sort: Japanese collation with letter case ignored, on
// the decoded lines, as QCollator(QLocale::Japanese) with Qt::CaseInsensitive
// orders them.
#pragma once

#include "platform/text/stringlist.h"

namespace tovali {

// The lines in that order. Lines that collate equal keep the order they had,
// so the result is the same on every run.
StringList SortedInJapaneseOrder(const LineSource& lines);

}  // namespace tovali
