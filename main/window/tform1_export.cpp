// Spreadsheet export: both texts side by side in a new workbook of the
// spreadsheet application. The lines are first aligned into rows, guided by
// the difference lists; then the application is reached and a dated sheet
// prepared; then a header and one sheet row per aligned row are written.
#include "window/tform1.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"
#include "platform/text/codepage.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/statusbar.h"
#include "window/exportrows.h"

namespace automation = tovali::automation;
using tovali::Dialogs;
using tovali::DiffEntry;
using tovali::DiffList;

namespace {

constexpr std::string_view kSheetFont = "ＭＳ ゴシック";
constexpr int kSheetFontSize = 9;
constexpr int kHeaderColorIndex = 15;
// The top edge of a cell, and the weight that marks where rows were left out.
constexpr int kGapBorderWeight = 3;
// Columns B to H from TextA's cursor carry the gap border.
constexpr int kGapBorderColumns = 7;
// Before the first written row, so that it always gets the gap border.
constexpr int kNoRowWritten = -99;

// Step numbers: where the export was when it failed, for the failure boxes.
enum ExportStep : int {
    kStepAllocate = 200,
    // The walk cannot fail once its table is had; a failure in it would
    // show the step it started at.
    kStepStart = 205,
    kStepHeader = 400,
    kStepCursors = 401,
    kStepAllRows = 500,
    kStepMoveDown = 501,
    kStepWriteRow = 502,
    kStepDifferences = 600,
};

// The channels of a colour whose quarter lies above the least quarter are
// compared by their quarters; the others by their full value.
struct Channels {
    int Value[3];
};

struct ReducedChannels {
    bool Reduced[3];
};

Channels ChannelsOf(tovali::TColor color)
{
    const auto c = static_cast<std::uint32_t>(color);
    return {{int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}};
}

ReducedChannels MarkReducedChannels(const Channels& colour)
{
    const int least = std::min({colour.Value[0] / 4, colour.Value[1] / 4, colour.Value[2] / 4});
    ReducedChannels reduced{};
    for (int i = 0; i < 3; ++i) reduced.Reduced[i] = colour.Value[i] / 4 != least;
    return reduced;
}

Channels Reduce(const Channels& colour, const ReducedChannels& reduced)
{
    Channels out = colour;
    for (int i = 0; i < 3; ++i)
        if (reduced.Reduced[i]) out.Value[i] /= 4;
    return out;
}

struct PaletteChoice {
    int Index = 1;
    int Distance = 0xFFFFFF;
};

// Palette entry index against the best so far; only a strictly nearer entry
// wins, so of equally near entries the lowest index stays.
void TryPaletteColor(const Channels& target, const ReducedChannels& reduced, int index, PaletteChoice& best)
{
    const automation::PaletteColour& p = automation::PaletteEntry(index);
    const Channels entry = Reduce({{p.Red, p.Green, p.Blue}}, reduced);
    int distance = 0;
    for (int i = 0; i < 3; ++i) distance += std::abs(target.Value[i] - entry.Value[i]);
    if (distance < best.Distance) best = {index, distance};
}

// The line "移動" names: the other line of a pair, else the partner of the
// line's own entry.
int ShownPartner(int line, int otherLine, const DiffList& diffs)
{
    if (otherLine >= 0) return otherLine;
    const DiffEntry* entry = tovali::FindDiffAtLine(line, diffs);
    return entry ? entry->PartnerLineNo : 0;
}

std::string Decimal(int value) { return std::to_string(value); }

// The main window's status bar repaints at most this often while rows go
// out: often enough to show the export advancing, rarely enough that
// painting costs nothing next to the rows.
constexpr std::chrono::milliseconds kProgressRepaintInterval{100};

}  // namespace

// State of one export; it lives only while the handler runs.
struct TForm1::ExportRun {
    int Step = 0;
    std::vector<ExportRow> Rows;  // the rows stored, reserved once
    ExcelColours Colours;
    std::unique_ptr<automation::Application> App;
    std::unique_ptr<automation::Workbooks> Books;
    std::unique_ptr<automation::Workbook> Book;
    std::unique_ptr<automation::Worksheet> Sheet;
    std::unique_ptr<automation::Range> CursorA;
    std::unique_ptr<automation::Range> CursorB;
    std::string Text;  // the line being written, in UTF-8
    std::string Status;
    // The main window's last status panel shows the progress too, since our
    // spreadsheet application has no status bar of its own on the screen;
    // its text before the export comes back at the end.
    QString SavedPanelText;
    bool PanelShowsProgress = false;
    std::chrono::steady_clock::time_point LastRepaint;
};

void TForm1::connectExportEvents()
{
    for (QAction* item : {PopAExAll, PopAExPart, PopBExAll, PopBExPart}) ConnectClick(item, &TForm1::PopAExAllClick);
}

void TForm1::PopAExAllClick(QObject* Sender)
{
    const bool allRows = TagOf(Sender) == 1;
    ExportRun run;
    try {
        AlignRows(run);
    } catch (...) {
        Dialogs::Message(
            QStringLiteral("初期化失敗：%1:%2").arg(run.Step).arg(tovali::DescribeException(std::current_exception())));
    }
    try {
        ConnectExcel(run);
    } catch (...) {
        Dialogs::Message(QStringLiteral("Excelが起動できません"));
        return;
    }
    run.Colours = {NearestColorIndex(InsColor), NearestColorIndex(UpdColor), NearestColorIndex(MovColor)};
    try {
        WriteExcelHeader(run);
        if (allRows) {
            TransferAllRows(run);
        } else {
            TransferDifferences(run);
        }
    } catch (...) {
        const QString message = tovali::DescribeException(std::current_exception());
        // Should these end steps fail too (the spreadsheet application has
        // gone, say), that error leaves the handler for the error box.
        EndExport(run);
        Dialogs::Message(QStringLiteral("Excel転送失敗：%1:%2").arg(run.Step).arg(message));
        return;
    }
    EndExport(run);
    Dialogs::Message(QStringLiteral("Excel転送終了"));
}

void TForm1::AlignRows(ExportRun& run)
{
    run.Step = kStepAllocate;
    run.Rows.reserve(tovali::ExportRowCapacity(MemoA->Lines(), MemoB->Lines()));
    // The walk's own steps cannot fail: its rows fit the table reserved above.
    run.Step = kStepStart;
    tovali::AlignExportRows(MemoA->Lines(), MemoB->Lines(), DiffsA, DiffsB, run.Rows);
}

void TForm1::ConnectExcel(ExportRun& run)
{
    tovali::Application::ProcessMessages();
    automation::AutomationServer& server = automation::AutomationServer::Current();
    try {
        run.App = server.GetActiveObject(automation::kSpreadsheetProgId);
    } catch (const std::exception&) {
        run.App = server.CreateObject(automation::kSpreadsheetProgId);
    }
    run.App->SetVisible(true);
    run.App->SetDisplayStatusBar(true);
    run.Books = run.App->WorkBooks();
    run.Book = run.Books->Add();
    run.Sheet = run.Book->WorkSheets(1);
    run.Sheet->Activate();
    run.Sheet->SetName(QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd HHmmss")).toStdString());
    run.App->SetScreenUpdating(false);
}

void TForm1::WriteExcelHeader(ExportRun& run)
{
    run.Step = kStepHeader;
    automation::Worksheet& sheet = *run.Sheet;
    {
        const std::unique_ptr<automation::Font> font = sheet.Cells()->Font();
        font->SetName(kSheetFont);
        font->SetSize(kSheetFontSize);
    }
    sheet.Range("C2")->SetValue(LblAFile->text().toStdString());
    sheet.Range("G2")->SetValue(LblBFile->text().toStdString());
    struct Heading {
        const char* Cell;
        std::string_view Text;
    };
    static constexpr Heading kHeadingsA[] = {{"B4", "参照行"}, {"C4", "行"}, {"D4", "テストＡ"}};
    static constexpr Heading kHeadingsB[] = {{"F4", "参照行"}, {"G4", "行"}, {"H4", "テストＢ"}};
    for (const Heading& h : kHeadingsA) sheet.Range(h.Cell)->SetValue(h.Text);
    sheet.Range("B4:D4")->Interior()->SetColorIndex(kHeaderColorIndex);
    for (const Heading& h : kHeadingsB) sheet.Range(h.Cell)->SetValue(h.Text);
    sheet.Range("F4:H4")->Interior()->SetColorIndex(kHeaderColorIndex);
    sheet.Columns("A:A")->SetColumnWidth(3);
    sheet.Columns("B:C")->SetColumnWidth(6);
    sheet.Columns("D:D")->SetColumnWidth(50);
    sheet.Columns("D:D")->SetNumberFormat("@");
    sheet.Columns("F:G")->SetColumnWidth(6);
    sheet.Columns("H:H")->SetColumnWidth(50);
    sheet.Columns("H:H")->SetNumberFormat("@");
    run.Step = kStepCursors;
    run.CursorA = sheet.Range("B4");
    run.CursorB = sheet.Range("F4");
}

void TForm1::MoveCursorsDown(ExportRun& run)
{
    run.CursorA = run.CursorA->Offset(1);
    run.CursorB = run.CursorB->Offset(1);
}

// Each side that has a line in the row, at the cursors' sheet row.
void TForm1::WriteExportRow(ExportRun& run, const ExportRow& row)
{
    if (row.LineA != -1) {
        run.Text = tovali::codepage::SjisToUtf8(MemoA->Lines().Line(static_cast<std::size_t>(row.LineA)));
        WriteExcelRow(run.Colours, *run.CursorA, row.LineA, ShownPartner(row.LineA, row.LineB, DiffsA), row.RowKind,
                      run.Text);
    }
    if (row.LineB != -1) {
        run.Text = tovali::codepage::SjisToUtf8(MemoB->Lines().Line(static_cast<std::size_t>(row.LineB)));
        WriteExcelRow(run.Colours, *run.CursorB, row.LineB, ShownPartner(row.LineB, row.LineA, DiffsB), row.RowKind,
                      run.Text);
    }
}

void TForm1::TransferAllRows(ExportRun& run)
{
    run.Step = kStepAllRows;
    const int rows = static_cast<int>(run.Rows.size());
    for (int i = 0; i < rows; ++i) {
        run.Step = kStepMoveDown;
        MoveCursorsDown(run);
        run.Step = kStepWriteRow;
        WriteExportRow(run, run.Rows[static_cast<std::size_t>(i)]);
        ShowProgress(run, i);
    }
}

void TForm1::TransferDifferences(ExportRun& run)
{
    run.Step = kStepDifferences;
    const auto isDifference = [](std::uint8_t kind) {
        return kind >= tovali::kDiffAdded && kind <= tovali::kDiffMoved;
    };
    if (AddRow > 0) {
        const int lastRow = static_cast<int>(run.Rows.size()) - 1;
        for (int i = 0; i <= lastRow; ++i)
            if (isDifference(run.Rows[static_cast<std::size_t>(i)].RowKind)) MarkContextRows(run.Rows, i, lastRow);
    }
    int lastWritten = kNoRowWritten;
    const int rows = static_cast<int>(run.Rows.size());
    for (int i = 0; i < rows; ++i) {
        const ExportRow& row = run.Rows[static_cast<std::size_t>(i)];
        if (row.RowKind == 0) continue;
        MoveCursorsDown(run);
        WriteExportRow(run, row);
        // Rows were left out before this one: a border on top says so.
        if (i > lastWritten + 1) {
            for (int column = 0; column < kGapBorderColumns; ++column)
                run.CursorA->Offset(0, column)->Borders(automation::kEdgeTop)->SetWeight(kGapBorderWeight);
        }
        lastWritten = i;
        ShowProgress(run, i);
    }
}

// "出力中：" with the aligned row's index, in the application's status bar
// and in the main window's.
void TForm1::ShowProgress(ExportRun& run, int index)
{
    run.Status.assign("出力中：");
    run.Status += Decimal(index);
    run.Status += "行";
    const auto now = std::chrono::steady_clock::now();
    if (!run.PanelShowsProgress || now - run.LastRepaint >= kProgressRepaintInterval) {
        const int panel = Status->PanelCount() - 1;
        if (!run.PanelShowsProgress) run.SavedPanelText = Status->PanelText(panel);
        run.PanelShowsProgress = true;
        run.LastRepaint = now;
        Status->SetPanelText(panel, QString::fromStdString(run.Status));
        // The export runs inside one event, so the bar is painted at once.
        Status->repaint();
    }
    run.App->SetStatusBar(run.Status);
}

// Switching screen updating back on is when the application finishes the
// workbook, so the progress stays in the window until then.
void TForm1::EndExport(ExportRun& run)
{
    run.Rows = {};
    try {
        run.App->SetStatusBar("");
        run.App->SetScreenUpdating(true);
    } catch (...) {
        RestoreStatusPanel(run);
        throw;
    }
    RestoreStatusPanel(run);
}

void TForm1::RestoreStatusPanel(ExportRun& run)
{
    if (!run.PanelShowsProgress) return;
    Status->SetPanelText(Status->PanelCount() - 1, run.SavedPanelText);
    run.PanelShowsProgress = false;
    Status->repaint();
}

void TForm1::MarkContextRows(std::vector<ExportRow>& Rows, int Index, int LastRow) const
{
    for (int i = Index - 1; i >= 0 && i >= Index - AddRow; --i) {
        ExportRow& row = Rows[static_cast<std::size_t>(i)];
        if (row.RowKind != 0) break;
        row.RowKind = ExportContextRow;
    }
    for (int i = Index + 1; i <= LastRow && i <= Index + AddRow; ++i) {
        ExportRow& row = Rows[static_cast<std::size_t>(i)];
        if (row.RowKind != 0) break;
        row.RowKind = ExportContextRow;
    }
}

void TForm1::WriteExcelRow(const ExcelColours& Colours, automation::Range& Cursor, int Line, int ShownPartner, int Kind,
                           std::string_view Text)
{
    Cursor.Offset(0, 1)->SetValue(Decimal(Line + 1));
    const std::unique_ptr<automation::Range> textCell = Cursor.Offset(0, 2);
    textCell->SetValue(Text);
    Cursor.Offset(0, 3)->SetValue(" ");
    switch (Kind) {
    case tovali::kDiffAdded:
        textCell->Interior()->SetColorIndex(Colours.Added);
        Cursor.SetValue("追加");
        break;
    case tovali::kDiffChanged:
        textCell->Interior()->SetColorIndex(Colours.Changed);
        Cursor.SetValue("変更");
        break;
    case tovali::kDiffMoved:
        textCell->Interior()->SetColorIndex(Colours.Moved);
        Cursor.SetValue("移動" + Decimal(ShownPartner + 1));
        break;
    default:  // unchanged and context rows carry no label
        break;
    }
}

int TForm1::NearestColorIndex(tovali::TColor Color)
{
    const Channels colour = ChannelsOf(Color);
    const ReducedChannels reduced = MarkReducedChannels(colour);
    const Channels target = Reduce(colour, reduced);
    PaletteChoice best;
    for (int index = 1; index <= automation::kPaletteSize; ++index) TryPaletteColor(target, reduced, index, best);
    return best.Index;
}
