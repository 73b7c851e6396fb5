// The spreadsheet application as the export drives it: an application object
// and the workbook, sheet, range, interior, font and border objects reached
// from it, with the members the export calls and no others. Every call may
// fail; a failure throws AutomationError with a message, which is all a
// caller may rely on. Texts are UTF-8.
//
// Objects are handed out as owning pointers: a caller releases what it took,
// and may release objects in any order (each keeps what it needs alive).
#pragma once

#include <memory>
#include <stdexcept>
#include <string_view>

namespace tovali::automation {

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Workbooks;
class Workbook;
class Worksheet;
class Range;
class Interior;
class Font;
class Border;

class Application {
public:
    virtual ~Application() = default;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetDisplayStatusBar(bool shown) = 0;
    virtual std::unique_ptr<Workbooks> WorkBooks() = 0;
    // Off while a caller writes many cells; switching it back on is when the
    // application shows the workbooks as they now stand.
    virtual void SetScreenUpdating(bool on) = 0;
    virtual void SetStatusBar(std::string_view text) = 0;
};

class Workbooks {
public:
    virtual ~Workbooks() = default;
    virtual std::unique_ptr<Workbook> Add() = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    // Sheets are numbered from 1.
    virtual std::unique_ptr<Worksheet> WorkSheets(int index) = 0;
};

class Worksheet {
public:
    virtual ~Worksheet() = default;
    virtual void Activate() = 0;
    virtual void SetName(std::string_view name) = 0;
    // Every cell of the sheet.
    virtual std::unique_ptr<automation::Range> Cells() = 0;
    // A cell ("C2"), a block ("B4:D4") or whole columns ("A:A").
    virtual std::unique_ptr<automation::Range> Range(std::string_view address) = 0;
    // Whole columns: "B:C", or one column "D".
    virtual std::unique_ptr<automation::Range> Columns(std::string_view address) = 0;
};

class Range {
public:
    virtual ~Range() = default;
    virtual void SetValue(std::string_view text) = 0;
    virtual std::unique_ptr<automation::Interior> Interior() = 0;
    virtual std::unique_ptr<automation::Font> Font() = 0;
    // The range shifted by rows down (and columns right).
    virtual std::unique_ptr<Range> Offset(int rows) = 0;
    virtual std::unique_ptr<Range> Offset(int rows, int columns) = 0;
    // One edge of the range: kEdgeTop.
    virtual std::unique_ptr<Border> Borders(int index) = 0;
    virtual void SetColumnWidth(int width) = 0;
    virtual void SetNumberFormat(std::string_view format) = 0;
};

inline constexpr int kEdgeTop = 8;

class Interior {
public:
    virtual ~Interior() = default;
    // An index of the application's palette, 1 .. 56 (palette.h).
    virtual void SetColorIndex(int index) = 0;
};

class Font {
public:
    virtual ~Font() = default;
    virtual void SetName(std::string_view name) = 0;
    virtual void SetSize(int points) = 0;
};

// Border weights: hairline, thin, medium, thick.
inline constexpr int kWeightHairline = 1;
inline constexpr int kWeightThin = 2;
inline constexpr int kWeightMedium = 3;
inline constexpr int kWeightThick = 4;

class Border {
public:
    virtual ~Border() = default;
    virtual void SetWeight(int weight) = 0;
};

// The program identifier of the spreadsheet application (letter case does
// not matter).
inline constexpr std::string_view kSpreadsheetProgId = "excel.application";

// Where applications are found by their program identifier: the running
// object registered under it, or a new one. Both throw AutomationError when
// there is none to be had.
class AutomationServer {
public:
    virtual ~AutomationServer() = default;
    virtual std::unique_ptr<Application> GetActiveObject(std::string_view progId) = 0;
    virtual std::unique_ptr<Application> CreateObject(std::string_view progId) = 0;

    // The server the program uses: the desktop's spreadsheet application
    // (spreadsheetserver.h) unless one was installed.
    static AutomationServer& Current();
    // Installs a server (nullptr: the desktop's again) and returns the one it
    // replaces; the caller keeps ownership. Tests install their own.
    static AutomationServer* SetCurrent(AutomationServer* server);
};

}  // namespace tovali::automation
