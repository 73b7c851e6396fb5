// The batch run over the ticked pairs, reopening a pair in the main window,
// and the selected pair's message.
#include <string>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include "batch/tform2.h"
#include "engine/fileio.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filenamebytes.h"
#include "platform/ui/statusbar.h"
#include "session/pairopener.h"
#include "session/session.h"

using tovali::Dialogs;

namespace {

const char* const kNothingTicked = "チェック対象のファイルがありません。";
const char* const kRunFinished = "終了しました";
const char* const kFileMissing = "ファイルが存在しません";

const char* const kChecking = "ﾁｪｯｸ中";
const char* const kFailed = "異常";
const char* const kCrashed = "チェック中に異常発生";

// The outcome of a pair compared without a message, by which sides differ.
struct Classification {
    const char* caption;
    const char* code;
    const char* message;
};
constexpr Classification kNone = {"なし", "O", "違いはありません"};
constexpr Classification kBoth = {"両方", "G", "TextABともに違いあり"};
constexpr Classification kOnlyA = {"Ａのみ", "A", "TextAのみに違いあり"};
constexpr Classification kOnlyB = {"Ｂのみ", "B", "TextBのみに違いあり"};

const Classification& Classify(bool differsA, bool differsB)
{
    if (differsA) return differsB ? kBoth : kOnlyA;
    return differsB ? kOnlyB : kNone;
}

// The progress bar and the rows are painted at most this often during a run:
// often enough to watch, seldom enough to cost nothing beside the compares.
constexpr qint64 kPaintIntervalMs = 40;

}  // namespace

// While a run works no pair or candidate may change: the panels and buttons
// are disabled, and enabled again however the run ends.
struct TForm2::RunLock {
    TForm2& Form;
    explicit RunLock(TForm2& form) : Form(form) { Form.SetRunControlsEnabled(false); }
    ~RunLock()
    {
        Form.SetRunControlsEnabled(true);
        Form.Progress->setValue(0);
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
};

void TForm2::SetRunControlsEnabled(bool Enabled)
{
    QWidget* const controls[] = {PnlMain, PnlSub, BtnChks, BtnIns, BtnDel, ChkAuto, BtnOpenA, BtnOpenB};
    for (QWidget* control : controls) control->setEnabled(Enabled);
}

// The run handles no other event until it ends: what the user sees of it is
// painted directly, so nothing can start meanwhile.
void TForm2::BtnChksClick(QObject*)
{
    const int count = static_cast<int>(List.Pairs().size());
    int ticked = 0;
    for (const tovali::BatchPair& pair : List.Pairs())
        if (pair.Checked) ++ticked;
    if (ticked == 0) {
        Dialogs::Message(QString::fromUtf8(kNothingTicked));
        return;
    }
    Session.ClearResults();
    Progress->setRange(0, 2 * ticked);
    Progress->setValue(0);
    {
        RunLock lock(*this);
        // No selection changes while the run works.
        FollowedPair = SelectedPair();
        PaintClock.start();
        repaint();
        for (int i = 0; i < count; ++i)
            if (List.Pair(i).Checked) RunPair(i);
    }
    Dialogs::Message(QString::fromUtf8(kRunFinished));
}

// Each pair steps the bar twice: before its comparison and after its
// classification (or its failure); a failed write of its result file steps
// it once more. An exception ends the pair's stepping where it happened.
void TForm2::RunPair(int Row)
{
    tovali::BatchPair& pair = List.Pair(Row);
    SetOutcome(Row, kChecking, pair.StatusCode, std::string());
    try {
        StepProgress();
        std::string message = Session.CompareFiles(pair.PathA(), pair.PathB());
        if (!message.empty()) {
            SetOutcome(Row, kFailed, "F", message);
            StepProgress();
            return;
        }
        const Classification& outcome = Classify(!Session.DiffsA.empty(), !Session.DiffsB.empty());
        SetOutcome(Row, outcome.caption, outcome.code, outcome.message);
        StepProgress();
        message = Session.WriteResultFile(pair.ResultFileName);
        if (!message.empty()) {
            SetOutcome(Row, kFailed, "F", message);
            StepProgress();
            return;
        }
        pair.Checked = false;
        pair.ResultWritten = true;
        ShowPair(Row);
    } catch (...) {
        SetOutcome(Row, kFailed, "S", kCrashed);
    }
}

// The row shows the new state at once; the status bar too for the selected
// pair, so that it never keeps the message of a state gone.
void TForm2::SetOutcome(int Row, const std::string& Caption, const std::string& Code, const std::string& Message)
{
    tovali::BatchPair& pair = List.Pair(Row);
    pair.Caption = Caption;
    pair.StatusCode = Code;
    pair.Message = Message;
    ShowPair(Row);
    if (Row == FollowedPair) Status->SetPanelText(2, tovali::ReadablePath(Message));
}

void TForm2::StepProgress()
{
    Progress->setValue(std::min(Progress->value() + 1, Progress->maximum()));
    if (PaintClock.elapsed() < kPaintIntervalMs) return;
    PaintClock.restart();
    Progress->repaint();
    ListView->viewport()->repaint();
}

void TForm2::ListViewDblClick(QObject*)
{
    int row = -1;
    for (int i = 0; i < ListView->topLevelItemCount() && row < 0; ++i)
        if (ListView->topLevelItem(i)->isSelected()) row = i;
    if (row < 0) return;
    const tovali::BatchPair& pair = List.Pair(row);
    for (const std::string& path : {pair.PathA(), pair.PathB()}) {
        if (!tovali::fileio::IsExistingFile(path)) {
            Dialogs::Message(QString::fromUtf8(kFileMissing) + QLatin1Char('\r') + tovali::ReadablePath(path));
            return;
        }
    }
    // A pair that was never run, or whose file is gone, opens without marks.
    Opener.OpenPair(pair.PathA(), pair.PathB(), pair.ResultWritten ? pair.ResultFileName : std::string());
}

void TForm2::ListViewSelectItem(QObject*, QTreeWidgetItem* Item, bool)
{
    const int row = Item ? RowOf(Item) : -1;
    if (row >= 0) Status->SetPanelText(2, tovali::ReadablePath(List.Pair(row).Message));
}

int TForm2::SelectedPair() const
{
    if (QTreeWidgetItem* current = ListView->currentItem(); current && current->isSelected()) return RowOf(current);
    const QList<QTreeWidgetItem*> selected = ListView->selectedItems();
    return selected.isEmpty() ? -1 : RowOf(selected.front());
}
