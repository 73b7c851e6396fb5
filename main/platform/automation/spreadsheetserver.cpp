/*
 * Puts the automation objects of the spreadsheet over shared state. CreateObject checks the
 * identifier and the desktop's handler for .xlsx files, then makes an AppState that every object
 * reached from it shares. Workbooks.Add makes a BookState, which is the RowSink of each of its
 * sheets, so filling cells streams rows into an XlsxStream made on the first row. Range, Interior,
 * Font and Border objects each hold a CellsRef and forward every setter to SheetModel. Switching
 * screen updating from off to on finishes each book not yet shown and opens its file.
 */
#include "platform/automation/spreadsheetserver.h"

#include <sys/stat.h>

#include <utility>
#include <vector>

#include "platform/automation/spreadsheetmodel.h"
#include "platform/automation/xlsxfile.h"

namespace tovali::automation {

namespace {

bool SameIdentifier(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // An ASCII-only case fold, so "Excel.Application" equals "excel.application".
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    // lstat is used, so a dangling symbolic link still counts as a name taken.
    return ::lstat(path.c_str(), &st) == 0;
}

// One workbook and its file. The file is made when the first row goes out,
// named after the first sheet as it is named then, and is complete when the
// workbook is first shown; then the workbook takes no more changes.
struct BookState final : RowSink {
    // Registers this object as the sink of every sheet. It is made only through make_shared in
    // Add, so its address stays fixed while the sheets point at it.
    explicit BookState(SpreadsheetDesktop& desktop) : Desktop(desktop)
    {
        for (SheetModel& sheet : Model.Sheets) sheet.StreamTo(this);
    }

    void WriteRow(const SheetModel& sheet, int row, const std::vector<Cell>& cells) override
    {
        Stream().WriteRow(sheet, row, cells);
    }
    XlsxStream& Stream()
    {
        // A file that could not be made or written fails every later call the
        // same way, so that the failure reaches whoever finishes the book.
        if (!Failure.empty()) throw AutomationError(Failure);
        try {
            // The file is named after the first sheet as it is named at the first row out. A later
            // SetName is refused by the sheet anyway.
            if (!File)
                File = std::make_unique<XlsxStream>(Model,
                                                    WorkbookFileName(Desktop.CacheFolder(), Model.Sheets.front().Name));
            return *File;
        } catch (const AutomationError& e) {
            Failure = e.what();
            throw;
        }
    }
    // The complete file's path.
    std::string Finish()
    {
        // Stream() runs first, so a book whose rows never went out gets its file made here.
        // Closing the sheets sends their held rows through WriteRow, which leaves nothing held for
        // stream.Finish.
        try {
            XlsxStream& stream = Stream();
            for (SheetModel& sheet : Model.Sheets) sheet.Close();
            stream.Finish(Model);
        } catch (const AutomationError& e) {
            Failure = e.what();
            throw;
        }
        // Shown is set only on success. After a failure, a later ShowWorkbooks calls Finish again,
        // and Stream throws the remembered failure.
        Shown = true;
        return File->Path();
    }

    SpreadsheetDesktop& Desktop;
    WorkbookModel Model;
    std::unique_ptr<XlsxStream> File;
    std::string Failure;
    bool Shown = false;
};

// What one running application holds; every object handed out shares it.
struct AppState {
    AppState(SpreadsheetDesktop& desktop, DesktopApplication handler) : Desktop(desktop), Handler(std::move(handler)) {}

    // Completes the file of each workbook not shown yet and opens it in the
    // desktop's application.
    void ShowWorkbooks()
    {
        // A Finish that throws stops the loop, and the books after it stay unshown.
        for (const std::shared_ptr<BookState>& book : Books) {
            if (book->Shown) continue;
            Desktop.Open(Handler, book->Finish());
        }
    }

    SpreadsheetDesktop& Desktop;
    DesktopApplication Handler;
    bool Visible = false;
    bool StatusBarShown = false;
    bool ScreenUpdating = true;
    std::string StatusBar;
    std::vector<std::shared_ptr<BookState>> Books;
};

// One sheet's place: the book keeps the sheet alive; sheets are never added
// to a book after it was made, so the pointer stays valid.
struct SheetRef {
    std::shared_ptr<BookState> Book;
    SheetModel* Sheet;

    // The sheet lives inside the book that Book keeps alive, so the pointer holds as long as this
    // ref does.
    SheetModel& Change() const { return *Sheet; }
};

// The one area RequireWholeSheet accepts, handed out by Cells().
constexpr Area kWholeSheet{0, 0, kSheetRows - 1, kSheetColumns - 1};

// A range's cells, as the range and the objects reached from it work on them.
struct CellsRef {
    SheetRef Sheet;
    Area Where;

    SheetModel& Change() const { return Sheet.Change(); }
};

class InteriorObject : public Interior {
public:
    explicit InteriorObject(CellsRef cells) : cells_(std::move(cells)) {}
    // Each object copies its CellsRef, so it keeps the book alive even after the range that made
    // it is gone.
    void SetColorIndex(int index) override { cells_.Change().SetColorIndex(cells_.Where, index); }

private:
    CellsRef cells_;
};

class FontObject : public Font {
public:
    explicit FontObject(CellsRef cells) : cells_(std::move(cells)) {}
    void SetName(std::string_view name) override { cells_.Change().SetFont(cells_.Where, name); }
    void SetSize(int points) override { cells_.Change().SetFontSize(cells_.Where, points); }

private:
    CellsRef cells_;
};

class BorderObject : public Border {
public:
    explicit BorderObject(CellsRef cells) : cells_(std::move(cells)) {}
    void SetWeight(int weight) override { cells_.Change().SetTopBorder(cells_.Where, weight); }

private:
    CellsRef cells_;
};

class RangeObject : public Range {
public:
    RangeObject(SheetRef sheet, Area area) : cells_{std::move(sheet), area} {}

    void SetValue(std::string_view text) override { cells_.Change().SetValue(cells_.Where, text); }
    std::unique_ptr<automation::Interior> Interior() override { return std::make_unique<InteriorObject>(cells_); }
    std::unique_ptr<automation::Font> Font() override { return std::make_unique<FontObject>(cells_); }
    // Offset(rows) is Offset(rows, 0): the same columns, moved down or up.
    std::unique_ptr<Range> Offset(int rows) override { return Offset(rows, 0); }
    std::unique_ptr<Range> Offset(int rows, int columns) override
    {
        // The new range shares the sheet. OffsetArea throws before any object is made when the
        // area would leave the sheet.
        return std::make_unique<RangeObject>(cells_.Sheet, OffsetArea(cells_.Where, rows, columns));
    }
    std::unique_ptr<Border> Borders(int index) override
    {
        // Only the top edge is taken, as SheetModel keeps only top borders.
        if (index != kEdgeTop) throw AutomationError("この罫線は扱えません: " + std::to_string(index));
        return std::make_unique<BorderObject>(cells_);
    }
    void SetColumnWidth(int width) override { cells_.Change().SetColumnWidth(cells_.Where, width); }
    void SetNumberFormat(std::string_view format) override { cells_.Change().SetNumberFormat(cells_.Where, format); }

private:
    CellsRef cells_;
};

class SheetObject : public Worksheet {
public:
    explicit SheetObject(SheetRef sheet) : sheet_(std::move(sheet)) {}

    void Activate() override
    {
        // Clearing the others first keeps at most one active sheet per book.
        for (SheetModel& other : sheet_.Book->Model.Sheets) other.Active = false;
        sheet_.Change().Active = true;
    }
    void SetName(std::string_view name) override { sheet_.Change().SetName(name); }
    std::unique_ptr<automation::Range> Cells() override { return std::make_unique<RangeObject>(sheet_, kWholeSheet); }
    std::unique_ptr<automation::Range> Range(std::string_view address) override
    {
        return std::make_unique<RangeObject>(sheet_, ParseRangeAddress(address));
    }
    std::unique_ptr<automation::Range> Columns(std::string_view address) override
    {
        return std::make_unique<RangeObject>(sheet_, ParseColumnsAddress(address));
    }

private:
    SheetRef sheet_;
};

class BookObject : public Workbook {
public:
    explicit BookObject(std::shared_ptr<BookState> book) : book_(std::move(book)) {}

    std::unique_ptr<Worksheet> WorkSheets(int index) override
    {
        std::vector<SheetModel>& sheets = book_->Model.Sheets;
        // Sheets are numbered from 1: index 1 is Sheets[0].
        if (index < 1 || static_cast<std::size_t>(index) > sheets.size())
            throw AutomationError("シートがありません: " + std::to_string(index));
        return std::make_unique<SheetObject>(SheetRef{book_, &sheets[static_cast<std::size_t>(index - 1)]});
    }

private:
    std::shared_ptr<BookState> book_;
};

class BooksObject : public Workbooks {
public:
    explicit BooksObject(std::shared_ptr<AppState> app) : app_(std::move(app)) {}

    std::unique_ptr<Workbook> Add() override
    {
        // AppState keeps every book, so ShowWorkbooks reaches books whose objects the caller
        // already released.
        app_->Books.push_back(std::make_shared<BookState>(app_->Desktop));
        return std::make_unique<BookObject>(app_->Books.back());
    }

private:
    std::shared_ptr<AppState> app_;
};

class AppObject : public Application {
public:
    explicit AppObject(std::shared_ptr<AppState> state) : state_(std::move(state)) {}

    void SetVisible(bool visible) override { state_->Visible = visible; }
    void SetDisplayStatusBar(bool shown) override { state_->StatusBarShown = shown; }
    std::unique_ptr<Workbooks> WorkBooks() override { return std::make_unique<BooksObject>(state_); }
    void SetScreenUpdating(bool on) override
    {
        // ScreenUpdating starts true, so books are shown only after a caller switched it off and
        // then back on. Setting it on while it is on shows nothing.
        const bool switchedOn = on && !state_->ScreenUpdating;
        state_->ScreenUpdating = on;
        if (switchedOn) state_->ShowWorkbooks();
    }
    void SetStatusBar(std::string_view text) override { state_->StatusBar.assign(text); }

private:
    std::shared_ptr<AppState> state_;
};

void RequireOurIdentifier(std::string_view progId)
{
    if (!SameIdentifier(progId, kSpreadsheetProgId))
        throw AutomationError("登録されていないプログラム ID です: " + std::string(progId));
}

AutomationServer* g_installed = nullptr;

}  // namespace

std::unique_ptr<Application> SpreadsheetServer::GetActiveObject(std::string_view progId)
{
    RequireOurIdentifier(progId);
    // The identifier is checked first, so an unknown one gets that error instead of this one.
    throw AutomationError("実行中のアプリケーションはありません: " + std::string(progId));
}

std::unique_ptr<Application> SpreadsheetServer::CreateObject(std::string_view progId)
{
    RequireOurIdentifier(progId);
    // The handler is looked up before any state is made, so a desktop without one leaves nothing
    // written.
    std::optional<DesktopApplication> handler = desktop_.HandlerFor(kXlsxMimeType);
    if (!handler)
        throw AutomationError("表計算ファイル (" + std::string(kXlsxMimeType) +
                              ") を開くアプリケーションが登録されていません");
    return std::make_unique<AppObject>(std::make_shared<AppState>(desktop_, std::move(*handler)));
}

std::string WorkbookFileName(const std::string& folder, const std::string& sheetName)
{
    // No separator is added between folder and name. If "Sheet1.xlsx" exists, the result is
    // "Sheet1 (2).xlsx", then "Sheet1 (3).xlsx", and so on.
    std::string path = folder + sheetName + ".xlsx";
    for (int n = 2; Exists(path); ++n) path = folder + sheetName + " (" + std::to_string(n) + ").xlsx";
    return path;
}

AutomationServer& AutomationServer::Current()
{
    // An installed server takes precedence. Otherwise both statics are made on the first call, and
    // the desktop, made first, is destroyed after the server that refers to it.
    if (g_installed) return *g_installed;
    static XdgDesktop desktop;
    static SpreadsheetServer server(desktop);
    return server;
}

// Returns the server installed before, so a caller can put it back. Passing null returns to the
// default server.
AutomationServer* AutomationServer::SetCurrent(AutomationServer* server) { return std::exchange(g_installed, server); }

}  // namespace tovali::automation
