// Our spreadsheet application behind the automation interface: a workbook
// goes out as an .xlsx file into the program's cache folder while it is
// filled, row by row as the caller moves down its sheet, and when the caller
// switches screen updating back on the file is completed and opened in the
// desktop's application for that type of file. A workbook shown so takes no
// more changes, and rows above the one being written can no longer be
// changed: the calls that would change them fail.
#pragma once

#include <string>
#include <string_view>

#include "platform/automation/automation.h"
#include "platform/automation/desktopapps.h"

namespace tovali::automation {

inline constexpr std::string_view kXlsxMimeType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

class SpreadsheetServer : public AutomationServer {
public:
    // The desktop must outlive the server and every object it hands out.
    explicit SpreadsheetServer(SpreadsheetDesktop& desktop) : desktop_(desktop) {}

    // No instance keeps running between callers here: every caller gets a
    // new one, so this always throws.
    std::unique_ptr<Application> GetActiveObject(std::string_view progId) override;
    // Throws when the identifier is not ours or the desktop has no
    // application for .xlsx files, before anything is written.
    std::unique_ptr<Application> CreateObject(std::string_view progId) override;

private:
    SpreadsheetDesktop& desktop_;
};

// The name under which a workbook whose first sheet is named sheetName is
// written into folder: the sheet name with ".xlsx", numbered " (2)", " (3)" ...
// when a file of that name is there already.
std::string WorkbookFileName(const std::string& folder, const std::string& sheetName);

}  // namespace tovali::automation
