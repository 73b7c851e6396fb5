// The main window's lifetime: construction and creation, the close question,
// destruction, the help button, the other windows' buttons and the
// operations the engine reaches the window through.
#include "window/tform1.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>

#include "engine/enginetexts.h"
#include "engine/resultfolder.h"
#include "platform/editor/teditor.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/statusbar.h"

using tovali::Application;
using tovali::Dialogs;

namespace {

const char* const kHelpFileName = "TovaliDiff.HLP";

QString WithTrailingSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A window the user minimised comes back as well, with the size it had
// (maximised stays maximised): shown alone it would stay an icon, and the
// press would seem to do nothing.
void ShowWindowAtFront(QWidget* window)
{
    if (!window) return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

TForm1::TForm1(const StartOptions& options, QWidget* parent) : QMainWindow(parent), CommandLine(options.Arguments)
{
    Session.AddObserver(this);
    AppDir = options.ProgramDir;
    createControls();
    connectWindowEvents();
    connectFileEvents();
    connectOverviewEvents();
    connectCompareEvents();
    connectPaintingEvents();
    connectDetailsEvents();
    connectViewEvents();
    connectKeyEvents();
    connectExportEvents();
    // Before creation, which may show a box (a file of the command line that
    // cannot be read) and so run the event loop: a launcher meanwhile finds
    // this window and is served, and none starts a second one.
    ListenForPathMessages();
    RunCreation();
}

TForm1::~TForm1()
{
    try {
        FormDestroy();
    } catch (...) {
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
    Session.RemoveObserver(this);
    // The hook goes before the children: their events of the destruction
    // still pass the application's filters, and must not reach a window
    // that is half destroyed.
    delete DropHook;
    DropHook = nullptr;
}

int TForm1::TagOf(const QObject* control) { return control ? control->property("Tag").toInt() : 0; }

void TForm1::ConnectClick(QAbstractButton* button, Handler handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
}

void TForm1::ConnectClick(QAction* item, Handler handler)
{
    connect(item, &QAction::triggered, this, [this, item, handler] {
        if (item->isCheckable()) item->setChecked(!item->isChecked());
        (this->*handler)(item);
    });
}

void TForm1::connectWindowEvents()
{
    ConnectClick(BtnHelp, &TForm1::BtnHelpClick);
    ConnectClick(BtnChks, &TForm1::BtnChksClick);
    ConnectClick(BtnVer, &TForm1::BtnVerClick);
    ConnectClick(BtnSet, &TForm1::BtnSetClick);
}

// An error in creation ends it where it happened; the window stays as far as
// it was set up, and the program goes on.
void TForm1::RunCreation()
{
    try {
        FormCreate();
    } catch (...) {
        Application::ShowException(tovali::DescribeException(std::current_exception()));
    }
}

void TForm1::FormCreate()
{
    // The lists are members and exist, empty, from construction on.
    MoveProgressIntoStatus();
    SetCreationDefaults();
    BtnForm->setIcon(QIcon(ImageList[1]));
    InstallDropHook();
    if (AppDir.isEmpty()) AppDir = QCoreApplication::applicationDirPath();
    AppDir = WithTrailingSlash(AppDir);
    Application::SetHelpFile(AppDir + QLatin1String(kHelpFileName));
    LoadSettings();
    ClearResults();
    ReadCommandLine(CommandLine);
    PrepareCheckDir();
}

void TForm1::MoveProgressIntoStatus()
{
    Progress->setParent(Status);
    Progress->move(44, 2);
    Progress->show();
}

void TForm1::SetCreationDefaults()
{
    TrimLR = false;
    Blank = true;
    SideBySide = true;
    CodeType = tovali::kCodeSjis;
    LastInfoRow = -1;
    ThumbDrag = 0;
    OverviewScale = 1;
    OverviewLinesA = 1;
    OverviewLinesB = 1;
    ThumbsLinked = false;
    ThumbGap = 0;
}

void TForm1::PrepareCheckDir()
{
    const QString folder = AppDir + QStringLiteral("check/");
    CheckDir = folder.toStdString();
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
        return;
    }
    // Only plain visible files: hidden files and subfolders stay, as does a
    // file that cannot be deleted. Their names are bytes, as the batch
    // window wrote them, and they are deleted behind the window's back.
    tovali::fileio::ClearResultFolder(CheckDir);
}

bool TForm1::FormCloseQuery()
{
    const bool modifiedA = HasUnsavedEdits(MemoA);
    const bool modifiedB = HasUnsavedEdits(MemoB);
    if (!UpdateDlg || (!modifiedA && !modifiedB)) return true;
    const QString which = modifiedA && modifiedB ? QStringLiteral("TextAとTextB")
                          : modifiedA            ? QStringLiteral("TextA")
                                                 : QStringLiteral("TextB");
    return Dialogs::WarningYesNo(which + QStringLiteral("が変更されています。終了してよろしいですが？"));
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program, whatever other window is open.
    Application::Terminate();
}

void TForm1::FormDestroy()
{
    SaveSettings();
    ClearResults();
    // The lists are freed with the window.
}

void TForm1::BtnHelpClick(QObject*)
{
    const QString help = Application::HelpFile();
    if (!QFileInfo(help).isFile()) {
        Dialogs::Message(QStringLiteral("ヘルプファイル %1 が見つかりません。").arg(help));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void TForm1::BtnChksClick(QObject*) { ShowWindowAtFront(Companions.Batch); }

void TForm1::BtnVerClick(QObject*) { ShowWindowAtFront(Companions.About); }

void TForm1::BtnSetClick(QObject*) { ShowWindowAtFront(Companions.Settings); }

tovali::TEditor* TForm1::PaneOf(tovali::SideId Id) const { return Id == tovali::SideId::A ? MemoA : MemoB; }

QLabel* TForm1::FileLabelOf(tovali::SideId Id) const { return Id == tovali::SideId::A ? LblAFile : LblBFile; }

tovali::SideId TForm1::SideIdOf(const tovali::TEditor* Pane) const
{
    return Pane == MemoB ? tovali::SideId::B : tovali::SideId::A;
}

// The view's part of a clearing, in the order the clearing needs: the flags
// first, so that leaving the hide-identical view never asks and gives the
// panes back the flags they had when it was entered.
void TForm1::ResultClearing()
{
    ClearModifiedFlags();
    if (IsHideIdenticalOn()) PopAShowErrClick(nullptr);
    UncheckNoColouring();
    LastInfoRow = -1;
}

void TForm1::ResultChanged(tovali::ResultChange Change, bool Repaint)
{
    ShowCounts(Change != tovali::ResultChange::Cleared);
    if (!Repaint) return;
    RepaintPanes();
    // The bar draws the entries the panes paint. A clearing that leaves both
    // line counts as they were (a sort) changes nothing else that would lay
    // it out, and its old ticks would stay until the window is covered.
    PnlErrResize(nullptr);
}

void TForm1::ProgressStepped() { StepProgress(); }

// The flags' part in the result's clearing stays; that they stood for edits
// never saved is kept. In the hide-identical view they are the reduced panes'
// flags, whose edits leaving the view drops.
void TForm1::ClearModifiedFlags()
{
    const bool reduced = IsHideIdenticalOn();
    for (tovali::SideId id : tovali::kBothSides) {
        tovali::TEditor* pane = PaneOf(id);
        tovali::Side& side = Session.SideOf(id);
        if (!reduced) side.Unsaved = side.Unsaved || pane->Modified();
        pane->SetModified(false);
    }
}

bool TForm1::IsHideIdenticalOn() const { return PopAShowErr->isChecked(); }

void TForm1::UncheckNoColouring()
{
    PopANoErrShow->setChecked(false);
    PopBNoErrShow->setChecked(false);
}

void TForm1::ShowCounts(bool Shown)
{
    const auto count = [&](const tovali::DiffList& diffs) {
        return Shown ? QString::fromStdString(tovali::texts::LineCount(diffs.size())) : QString();
    };
    Status->SetPanelText(kPanelCountA, count(DiffsA));
    Status->SetPanelText(kPanelCountB, count(DiffsB));
}

// A comparison runs inside one event, so the bar is painted at once.
void TForm1::StepProgress()
{
    Progress->setValue(std::min(Progress->value() + ProgressStep, Progress->maximum()));
    Progress->repaint();
}

void TForm1::RepaintPanes()
{
    MemoA->Invalidate();
    MemoB->Invalidate();
}
