// A recording stand-in for the spreadsheet application: while it lives it is
// the automation server, every call on its objects is recorded as a line
// ("sheet.Range(B4)", "C5.Value=1", "app.ScreenUpdating=false"), the cells
// written are kept for reading back, and a chosen call can be made to fail.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/automation.h"
#include "platform/automation/spreadsheetmodel.h"

namespace tovali::test {

// Every fake object below keeps a reference to this recorder and sends each call through Record,
// so none of them may outlive it. A caller reaches cells through the chain app, books, book,
// sheet, range, and each step is recorded too.
class RecordingAutomation : public automation::AutomationServer {
public:
    // Cells are keyed by address text. Value is stored under the range's name, while colour and
    // border are stored under AreaAddress(area), so they share one entry only when the name is
    // spelled as AreaAddress writes it.
    struct CellState {
        std::string Value;
        // Zero counts as no colour: Row adds no "#index" for it.
        int ColorIndex = 0;
        // Set by SetWeight of whichever border index was asked for, not only the top one; the last
        // weight written wins.
        int TopWeight = 0;
    };

    // The constructor installs this recorder and keeps the server it replaced, which the
    // destructor puts back, so nested recorders restore correctly only when destroyed in reverse
    // order of creation.
    RecordingAutomation() : previous_(SetCurrent(this)) {}
    ~RecordingAutomation() override { SetCurrent(previous_); }
    RecordingAutomation(const RecordingAutomation&) = delete;
    RecordingAutomation& operator=(const RecordingAutomation&) = delete;

    // The call recorded as exactly this line fails (after it is recorded)
    // with the message: its occurrence-th time and every time after.
    void FailOn(std::string call, std::string message = "fake failure", int occurrence = 1)
    {
        // Setting the same call again replaces its message and count. With occurrence 2, the first
        // matching Record lowers 2 to 1 and passes, the second lowers it to 0 and throws, and
        // later ones go negative and throw as well.
        failures_[std::move(call)] = {std::move(message), occurrence};
    }
    // When set, GetActiveObject gives the running application; else it fails
    // and the caller must create one.
    bool Running = false;
    // When set, sees each call as it is recorded, before it may fail: what
    // the caller shows meanwhile can be read there.
    std::function<void(const std::string& call)> OnCall;

    // Lines appear in the order recorded, including those that then threw.
    const std::vector<std::string>& Calls() const { return calls_; }
    // The pointer stays valid while cells are added, since std::map does not move its elements. It
    // is null for an address never written under exactly that text.
    const CellState* Cell(const std::string& address) const
    {
        const auto found = cells_.find(address);
        return found == cells_.end() ? nullptr : &found->second;
    }
    // Sheet row n as "B|C|D|F|G|H", a coloured text cell followed by "#index"
    // and a row with the gap border over B to H led by "^".
    std::string Row(int row) const
    {
        // An absent cell gives empty text. Value "x" with ColorIndex 6 gives "x#6", and ColorIndex
        // 0 gives plain "x".
        const auto cell = [&](char column) -> std::string {
            const CellState* c = Cell(std::string(1, column) + std::to_string(row));
            if (!c) return {};
            return c->Value + (c->ColorIndex ? "#" + std::to_string(c->ColorIndex) : std::string());
        };
        // The border mark needs all of B to H, including E, which the text leaves out, to exist
        // with a medium weight; one missing cell clears it.
        bool border = true;
        for (char column = 'B'; column <= 'H'; ++column) {
            const CellState* c = Cell(std::string(1, column) + std::to_string(row));
            border = border && c && c->TopWeight == automation::kWeightMedium;
        }
        // With B to H all medium, B = "a" and C coloured 3 with no value, the result is
        // "^a|#3||||".
        std::string text = border ? "^" : "";
        text += cell('B') + "|" + cell('C') + "|" + cell('D') + "|" + cell('F') + "|" + cell('G') + "|" + cell('H');
        return text;
    }
    // Rows 5 .. last written, as Row gives them.
    std::vector<std::string> Rows() const
    {
        // Starting at 4 means that no cells give no rows. Top is zero-based, as the whole-sheet
        // area from 0 in Cells shows, so "C7" gives Top 6 and rows 5 to 7.
        int last = 4;
        for (const auto& [address, state] : cells_) {
            const automation::Area area = automation::ParseRangeAddress(address);
            if (area.Top + 1 > last) last = area.Top + 1;
        }
        std::vector<std::string> rows;
        for (int row = 5; row <= last; ++row) rows.push_back(Row(row));
        return rows;
    }
    // The last text set through app.StatusBar.
    std::string StatusBar;
    // Mirrors the last SetScreenUpdating; it starts true.
    bool ScreenUpdating = true;

    // Recording happens before the Running check, so FailOn can also make this call fail. progId
    // is used only in the record.
    std::unique_ptr<automation::Application> GetActiveObject(std::string_view progId) override
    {
        Record("GetActiveObject(" + std::string(progId) + ")");
        if (!Running) throw automation::AutomationError("no running object");
        return std::make_unique<App>(*this);
    }
    // Unlike GetActiveObject, this always gives an application unless FailOn hits it.
    std::unique_ptr<automation::Application> CreateObject(std::string_view progId) override
    {
        Record("CreateObject(" + std::string(progId) + ")");
        return std::make_unique<App>(*this);
    }

private:
    // The order matters: the call is stored and shown to OnCall before it may throw, so a failing
    // call still appears in Calls.
    void Record(std::string call)
    {
        calls_.push_back(call);
        if (OnCall) OnCall(call);
        const auto failure = failures_.find(call);
        // The count is lowered only for a call line that has a failure set. Each line keeps its
        // own count.
        if (failure != failures_.end() && --failure->second.occurrence <= 0)
            throw automation::AutomationError(failure->second.message);
    }
    static std::string Flag(bool on) { return on ? "true" : "false"; }

    using Area = automation::Area;

    // Each state change below follows its Record, so a call made to fail leaves the stored cell
    // unchanged.
    struct Interior : automation::Interior {
        Interior(RecordingAutomation& r, Area a) : rec(r), area(a) {}
        void SetColorIndex(int index) override
        {
            rec.Record(automation::AreaAddress(area) + ".Interior.ColorIndex=" + std::to_string(index));
            rec.cells_[automation::AreaAddress(area)].ColorIndex = index;
        }
        RecordingAutomation& rec;
        Area area;
    };
    // Records use the plain prefix "font.", not the range's name, so font calls from different
    // ranges look alike. It keeps no state.
    struct Font : automation::Font {
        explicit Font(RecordingAutomation& r) : rec(r) {}
        void SetName(std::string_view name) override { rec.Record("font.Name=" + std::string(name)); }
        void SetSize(int points) override { rec.Record("font.Size=" + std::to_string(points)); }
        RecordingAutomation& rec;
    };
    struct Border : automation::Border {
        Border(RecordingAutomation& r, Area a, int i) : rec(r), area(a), index(i) {}
        void SetWeight(int weight) override
        {
            rec.Record(automation::AreaAddress(area) + ".Borders(" + std::to_string(index) +
                       ").Weight=" + std::to_string(weight));
            rec.cells_[automation::AreaAddress(area)].TopWeight = weight;
        }
        RecordingAutomation& rec;
        Area area;
        int index;
    };
    // name labels the records and keys Value, while area drives Offset and the addresses Interior
    // and Border store under.
    struct Range : automation::Range {
        Range(RecordingAutomation& r, Area a, std::string n) : rec(r), area(a), name(std::move(n)) {}
        void SetValue(std::string_view text) override
        {
            rec.Record(name + ".Value=" + std::string(text));
            rec.cells_[name].Value = text;
        }
        // Obtaining the interior is a recorded call of its own, so it can fail before any colour
        // is set.
        std::unique_ptr<automation::Interior> Interior() override
        {
            rec.Record(name + ".Interior");
            return std::make_unique<RecordingAutomation::Interior>(rec, area);
        }
        std::unique_ptr<automation::Font> Font() override
        {
            rec.Record(name + ".Font");
            return std::make_unique<RecordingAutomation::Font>(rec);
        }
        // The one-argument form records "(r)" and the two-argument form records "(r,c)". FailOn
        // must match the form actually called, even though both shift alike.
        std::unique_ptr<automation::Range> Offset(int rows) override
        {
            rec.Record(name + ".Offset(" + std::to_string(rows) + ")");
            return Shifted(rows, 0);
        }
        std::unique_ptr<automation::Range> Offset(int rows, int columns) override
        {
            rec.Record(name + ".Offset(" + std::to_string(rows) + "," + std::to_string(columns) + ")");
            return Shifted(rows, columns);
        }
        std::unique_ptr<automation::Border> Borders(int index) override
        {
            rec.Record(name + ".Borders(" + std::to_string(index) + ")");
            return std::make_unique<RecordingAutomation::Border>(rec, area, index);
        }
        void SetColumnWidth(int width) override { rec.Record(name + ".ColumnWidth=" + std::to_string(width)); }
        void SetNumberFormat(std::string_view format) override
        {
            rec.Record(name + ".NumberFormat=" + std::string(format));
        }
        // Not recorded. The new range is named by AreaAddress of the moved area, so its later
        // records use that spelling.
        std::unique_ptr<automation::Range> Shifted(int rows, int columns)
        {
            const Area moved = automation::OffsetArea(area, rows, columns);
            return std::make_unique<Range>(rec, moved, automation::AreaAddress(moved));
        }
        RecordingAutomation& rec;
        Area area;
        std::string name;
    };
    struct Sheet : automation::Worksheet {
        explicit Sheet(RecordingAutomation& r) : rec(r) {}
        void Activate() override { rec.Record("sheet.Activate"); }
        void SetName(std::string_view name) override { rec.Record("sheet.Name=" + std::string(name)); }
        // Spans the whole sheet from row and column 0. Its records and stored values go under
        // "cells".
        std::unique_ptr<automation::Range> Cells() override
        {
            rec.Record("sheet.Cells");
            return std::make_unique<RecordingAutomation::Range>(
                rec, Area{0, 0, automation::kSheetRows - 1, automation::kSheetColumns - 1}, "cells");
        }
        // The name is kept as the caller wrote the address, not normalised.
        std::unique_ptr<automation::Range> Range(std::string_view address) override
        {
            rec.Record("sheet.Range(" + std::string(address) + ")");
            return std::make_unique<RecordingAutomation::Range>(rec, automation::ParseRangeAddress(address),
                                                                std::string(address));
        }
        // Parsed as columns, yet named as given.
        std::unique_ptr<automation::Range> Columns(std::string_view address) override
        {
            rec.Record("sheet.Columns(" + std::string(address) + ")");
            return std::make_unique<RecordingAutomation::Range>(rec, automation::ParseColumnsAddress(address),
                                                                std::string(address));
        }
        RecordingAutomation& rec;
    };
    // Every index gives a Sheet that records as "sheet", so the records do not tell sheets apart.
    struct Book : automation::Workbook {
        explicit Book(RecordingAutomation& r) : rec(r) {}
        std::unique_ptr<automation::Worksheet> WorkSheets(int index) override
        {
            rec.Record("book.WorkSheets(" + std::to_string(index) + ")");
            return std::make_unique<Sheet>(rec);
        }
        RecordingAutomation& rec;
    };
    struct Books : automation::Workbooks {
        explicit Books(RecordingAutomation& r) : rec(r) {}
        std::unique_ptr<automation::Workbook> Add() override
        {
            rec.Record("books.Add");
            return std::make_unique<Book>(rec);
        }
        RecordingAutomation& rec;
    };
    struct App : automation::Application {
        explicit App(RecordingAutomation& r) : rec(r) {}
        void SetVisible(bool visible) override { rec.Record("app.Visible=" + Flag(visible)); }
        void SetDisplayStatusBar(bool shown) override { rec.Record("app.DisplayStatusBar=" + Flag(shown)); }
        std::unique_ptr<automation::Workbooks> WorkBooks() override
        {
            rec.Record("app.WorkBooks");
            return std::make_unique<Books>(rec);
        }
        void SetScreenUpdating(bool on) override
        {
            rec.Record("app.ScreenUpdating=" + Flag(on));
            rec.ScreenUpdating = on;
        }
        void SetStatusBar(std::string_view text) override
        {
            rec.Record("app.StatusBar=" + std::string(text));
            rec.StatusBar = text;
        }
        RecordingAutomation& rec;
    };

    // Restored by the destructor.
    automation::AutomationServer* previous_;
    std::vector<std::string> calls_;
    struct Failure {
        std::string message;
        int occurrence;
    };
    // Keyed by the exact recorded line.
    std::map<std::string, Failure> failures_;
    // Ordered by address text; Rows scans every entry for the lowest row.
    std::map<std::string, CellState> cells_;
};

}  // namespace tovali::test
