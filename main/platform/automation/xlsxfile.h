// Writes a workbook of our spreadsheet application as an .xlsx file.
#pragma once

#include <string>

#include "platform/automation/spreadsheetmodel.h"

namespace tovali::automation {

// Puts the workbook into path whole or not at all: it is written beside the
// target first and takes the target's place once complete. Throws
// AutomationError naming the file and the reason when that fails.
void WriteXlsxFile(const WorkbookModel& book, const std::string& path);

// How a cell's text is stored: a plain whole number in a cell that is not
// formatted as text becomes a number, as when it is typed into the cell.
bool StoresAsNumber(std::string_view text, std::string_view numberFormat);

}  // namespace tovali::automation
