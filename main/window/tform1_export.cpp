// Spreadsheet export: both texts side by side in a new workbook of the
// spreadsheet application. The lines are first aligned into rows, guided by
// the difference lists; then the application is reached and a dated sheet
// prepared; then a header and one sheet row per aligned row are written.
#include "window/tform1.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "platform/automation/automation.h"
#include "platform/automation/palette.h"
#include "platform/text/codepage.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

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
    kStepStart = 205,
    kStepNextEntryA = 206,
    kStepNextEntryB = 207,
    kStepKinds = 208,
    kStepBlanks = 209,
    kStepForm = 210,
    kStepCount = 211,
    kStepAloneA = 212,
    kStepAloneB = 213,
    kStepPair = 214,
    kStepFinished = 215,
    kStepHeader = 400,
    kStepCursors = 401,
    kStepAllRows = 500,
    kStepMoveDown = 501,
    kStepWriteRow = 502,
    kStepDifferences = 600,
};

// An entry past every line: a side whose list is used up compares with it.
constexpr DiffEntry kEndMark{std::numeric_limits<std::int32_t>::max(), 0, 0, 0};

const DiffEntry& EntryAt(const DiffList& diffs, std::size_t index)
{
    return index < diffs.size() ? diffs[index] : kEndMark;
}

// Nothing but characters with codes 0 to 32. Shift_JIS trail bytes are never
// that low, so a byte test is enough.
bool IsBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// One side of the walk: its current line and its current entry.
struct WalkSide {
    const DiffList& Diffs;
    int Count;
    int Line = 0;
    std::size_t Entry = 0;
    bool Finished = false;

    const DiffEntry& Current() const { return EntryAt(Diffs, Entry); }
    void FollowLine()
    {
        if (!Finished && Line > Current().LineNo) ++Entry;
    }
    int Kind() const { return !Finished && Current().LineNo == Line ? Current().Kind : 0; }
};

enum class RowForm {
    AloneA,
    AloneB,
    Pair
};

RowForm FormOfRow(const WalkSide& a, const WalkSide& b, bool blankA, bool blankB, int kindA, int kindB)
{
    const auto standsAlone = [](int kind) { return kind == tovali::kDiffAdded || kind == tovali::kDiffMoved; };
    if (blankA && blankB) return RowForm::Pair;
    if (blankA) return RowForm::AloneA;
    if (blankB) return RowForm::AloneB;
    if (b.Finished) return RowForm::AloneA;
    if (a.Finished) return RowForm::AloneB;
    if (standsAlone(kindA)) return RowForm::AloneA;
    if (standsAlone(kindB)) return RowForm::AloneB;
    return RowForm::Pair;
}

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

// "出力中：" with the aligned row's index, in the application's status bar.
void ShowProgress(automation::Application& app, std::string& status, int index)
{
    status.assign("出力中：");
    status += Decimal(index);
    status += "行";
    app.SetStatusBar(status);
}

}  // namespace

// State of one export; it lives only while the handler runs.
struct TForm1::ExportRun {
    int Step = 0;
    std::vector<ExportRow> Rows;
    int LastRow = -1;  // index of the last row stored
    ExcelColours Colours;
    std::unique_ptr<automation::Application> App;
    std::unique_ptr<automation::Workbooks> Books;
    std::unique_ptr<automation::Workbook> Book;
    std::unique_ptr<automation::Worksheet> Sheet;
    std::unique_ptr<automation::Range> CursorA;
    std::unique_ptr<automation::Range> CursorB;
    std::string Text;  // the line being written, in UTF-8
    std::string Status;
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
        AlignExportRows(run);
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

void TForm1::AlignExportRows(ExportRun& run)
{
    run.Step = kStepAllocate;
    const int countA = MemoA->Lines().Count();
    const int countB = MemoB->Lines().Count();
    // Every row uses up at least one line, so this many slots always suffice.
    run.Rows.assign(static_cast<std::size_t>(countA) + static_cast<std::size_t>(countB), ExportRow{});

    run.Step = kStepStart;
    WalkSide a{DiffsA, countA};
    WalkSide b{DiffsB, countB};
    a.Finished = countA == 0;
    b.Finished = countB == 0;
    while (!a.Finished || !b.Finished) {
        // Entries ascend and a line grows by at most 1 per row, so one step
        // per row keeps each side's entry level with its line.
        run.Step = kStepNextEntryA;
        a.FollowLine();
        run.Step = kStepNextEntryB;
        b.FollowLine();
        run.Step = kStepKinds;
        const int kindA = a.Kind();
        const int kindB = b.Kind();
        run.Step = kStepBlanks;
        const bool blankA = !a.Finished && IsBlankLine(MemoA->Lines().Line(static_cast<std::size_t>(a.Line)));
        const bool blankB = !b.Finished && IsBlankLine(MemoB->Lines().Line(static_cast<std::size_t>(b.Line)));
        run.Step = kStepForm;
        const RowForm form = FormOfRow(a, b, blankA, blankB, kindA, kindB);
        run.Step = kStepCount;
        ExportRow& row = run.Rows[static_cast<std::size_t>(++run.LastRow)];
        if (form == RowForm::AloneA) {
            run.Step = kStepAloneA;
            row = {a.Line++, -1, static_cast<std::uint8_t>(kindA)};
        } else if (form == RowForm::AloneB) {
            run.Step = kStepAloneB;
            row = {-1, b.Line++, static_cast<std::uint8_t>(kindB)};
        } else {
            run.Step = kStepPair;
            row = {a.Line++, b.Line++, static_cast<std::uint8_t>(kindA)};
        }
        run.Step = kStepFinished;
        a.Finished = a.Finished || a.Line >= countA;
        b.Finished = b.Finished || b.Line >= countB;
    }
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
    for (int i = 0; i <= run.LastRow; ++i) {
        run.Step = kStepMoveDown;
        MoveCursorsDown(run);
        run.Step = kStepWriteRow;
        WriteExportRow(run, run.Rows[static_cast<std::size_t>(i)]);
        ShowProgress(*run.App, run.Status, i);
    }
}

void TForm1::TransferDifferences(ExportRun& run)
{
    run.Step = kStepDifferences;
    const auto isDifference = [](std::uint8_t kind) {
        return kind >= tovali::kDiffAdded && kind <= tovali::kDiffMoved;
    };
    if (AddRow > 0) {
        for (int i = 0; i <= run.LastRow; ++i)
            if (isDifference(run.Rows[static_cast<std::size_t>(i)].RowKind)) MarkContextRows(run.Rows, i, run.LastRow);
    }
    int lastWritten = kNoRowWritten;
    for (int i = 0; i <= run.LastRow; ++i) {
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
        ShowProgress(*run.App, run.Status, i);
    }
}

void TForm1::EndExport(ExportRun& run)
{
    run.Rows = {};
    run.App->SetStatusBar("");
    run.App->SetScreenUpdating(true);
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
