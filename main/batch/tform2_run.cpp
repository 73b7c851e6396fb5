// The batch run over the ticked pairs, reopening a pair in the main window,
// and the selected pair's message.
#include <string>

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include "batch/tform2.h"
#include "engine/fileio.h"
#include "platform/ui/dialogs.h"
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

// Set on a pair once a run has written its result file.
constexpr int kResultWrittenRole = Qt::UserRole + 1;

// The progress bar and the rows are painted at most this often during a run:
// often enough to watch, seldom enough to cost nothing beside the compares.
constexpr qint64 kPaintIntervalMs = 40;

std::string FileSystemPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString PathOf(const QTreeWidgetItem* item, int dirField, int fileField)
{
    return TForm2::SubItem(item, dirField) + TForm2::SubItem(item, fileField);
}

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
    const int count = ListView->topLevelItemCount();
    int ticked = 0;
    for (int i = 0; i < count; ++i)
        if (ListView->topLevelItem(i)->checkState(0) == Qt::Checked) ++ticked;
    if (ticked == 0) {
        Dialogs::Message(QString::fromUtf8(kNothingTicked));
        return;
    }
    Session.ClearResults();
    Progress->setRange(0, 2 * ticked);
    Progress->setValue(0);
    {
        RunLock lock(*this);
        PaintClock.start();
        repaint();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* item = ListView->topLevelItem(i);
            if (item->checkState(0) == Qt::Checked) RunPair(item);
        }
    }
    Dialogs::Message(QString::fromUtf8(kRunFinished));
}

// Each pair steps the bar twice: before its comparison and after its
// classification (or its failure); a failed write of its result file steps
// it once more. An exception ends the pair's stepping where it happened.
void TForm2::RunPair(QTreeWidgetItem* Item)
{
    Item->setText(0, QString::fromUtf8(kChecking));
    SetSubItem(Item, FieldMessage, QString());
    try {
        StepProgress();
        std::string message = Session.CompareFiles(FileSystemPath(PathOf(Item, FieldDirA, FieldFileA)),
                                                   FileSystemPath(PathOf(Item, FieldDirB, FieldFileB)));
        if (!message.empty()) {
            SetOutcome(Item, QString::fromUtf8(kFailed), QStringLiteral("F"), QString::fromStdString(message));
            StepProgress();
            return;
        }
        const Classification& outcome = Classify(!Session.DiffsA.empty(), !Session.DiffsB.empty());
        SetOutcome(Item, QString::fromUtf8(outcome.caption), QString::fromLatin1(outcome.code),
                   QString::fromUtf8(outcome.message));
        StepProgress();
        message = Session.WriteResultFile(FileSystemPath(SubItem(Item, FieldResultFileName)));
        if (!message.empty()) {
            SetOutcome(Item, QString::fromUtf8(kFailed), QStringLiteral("F"), QString::fromStdString(message));
            StepProgress();
            return;
        }
        Item->setCheckState(0, Qt::Unchecked);
        Item->setData(0, kResultWrittenRole, true);
    } catch (...) {
        SetOutcome(Item, QString::fromUtf8(kFailed), QStringLiteral("S"), QString::fromUtf8(kCrashed));
    }
}

void TForm2::SetOutcome(QTreeWidgetItem* Item, const QString& Caption, const QString& Code, const QString& Message)
{
    Item->setText(0, Caption);
    SetSubItem(Item, FieldStatusCode, Code);
    SetSubItem(Item, FieldMessage, Message);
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
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < ListView->topLevelItemCount() && !item; ++i)
        if (ListView->topLevelItem(i)->isSelected()) item = ListView->topLevelItem(i);
    if (!item) return;
    const QString pathA = PathOf(item, FieldDirA, FieldFileA);
    const QString pathB = PathOf(item, FieldDirB, FieldFileB);
    for (const QString& path : {pathA, pathB}) {
        if (!tovali::fileio::IsExistingFile(FileSystemPath(path))) {
            Dialogs::Message(QString::fromUtf8(kFileMissing) + QLatin1Char('\r') + path);
            return;
        }
    }
    // A pair that was never run, or whose file is gone, opens without marks.
    // A file of its name that the pair did not write is a deleted pair's,
    // whose name a new pair took: its marks belong to other texts.
    const bool written = item->data(0, kResultWrittenRole).toBool();
    Opener.OpenPair(FileSystemPath(pathA), FileSystemPath(pathB),
                    written ? FileSystemPath(SubItem(item, FieldResultFileName)) : std::string());
}

void TForm2::ListViewSelectItem(QObject*, QTreeWidgetItem* Item, bool)
{
    if (Item) Status->SetPanelText(2, SubItem(Item, FieldMessage));
}
