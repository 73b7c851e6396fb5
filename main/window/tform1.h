// The main window: two editor panes, the compare command, the overview bar,
// the status bar and the settings file. One class; its methods are spread
// over the tform1_*.cpp files by concern, each concern's members in its own
// section below.
//
// Construction builds every control (tform1_form.cpp), wires the window's
// own events, calls each concern's connect...Events() hook, and then runs
// FormCreate. The destructor runs FormDestroy, which writes the settings file.
//
// Controls carry their names as object names and their Tag as the dynamic
// property "Tag" (TagOf reads it; the panes have it as TEditor::Tag). Menu
// items and buttons whose commands are not wired stay inert.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QRect>
#include <QStringList>

#include "engine/diffengine.h"
#include "options/settingstarget.h"
#include "platform/editor/teditor.h"
#include "platform/ipc/pathmessages.h"
#include "platform/text/stringlist.h"
#include "session/pairopener.h"
#include "session/session.h"
#include "window/exportrows.h"

class QAbstractButton;
class QAction;
class QCloseEvent;
class QComboBox;
class QEvent;
class QFrame;
class QLabel;
class QMenu;
class QMoveEvent;
class QShowEvent;
class QPainter;
class QProgressBar;
class QSplitter;
class QToolButton;

namespace tovali {
class PaintBox;
class StatusBar;
class TSelShape;
class TOtOpenDialog;
class TOtSaveDialog;
enum class TMouseButton;
class WindowMessageHost;
namespace automation {
class Range;
}
namespace ipc {
struct Message;
}
}  // namespace tovali

class TForm1 : public QMainWindow,
               public tovali::SessionObserver,
               public tovali::options::SettingsTarget,
               public tovali::PairOpener {
    Q_OBJECT

public:
    // Where the program lives and what its command line said. An empty
    // ProgramDir means the folder of the running program; tests give a
    // folder of their own, so the settings file and the result folder are
    // theirs.
    struct StartOptions {
        QString ProgramDir;
        // The program's own path excluded; bytes as the program got them.
        std::vector<std::string> Arguments;
    };

    explicit TForm1(const StartOptions& options = StartOptions(), QWidget* parent = nullptr);
    ~TForm1() override;

    using Handler = void (TForm1::*)(QObject* Sender);

    static int TagOf(const QObject* control);

    // ------------------------------------------------------------------------
    // Controls (built in tform1_form.cpp)

    // Left bar: the command column over the overview bar.
    QFrame* PnlBar = nullptr;
    QFrame* PnlMenu = nullptr;
    QToolButton* BtnChk = nullptr;   // 比較チェック実行
    QToolButton* BtnChks = nullptr;  // 一括チェック
    QToolButton* BtnForm = nullptr;  // 配置変更; its glyph is an ImageList picture
    QToolButton* BtnSet = nullptr;   // 環境設定
    QToolButton* BtnVer = nullptr;   // バージョン情報
    QToolButton* BtnHelp = nullptr;  // ヘルプ
    QFrame* PnlErr = nullptr;        // frame of 2 pixels around TextArea
    tovali::PaintBox* TextArea = nullptr;
    // The two markers over TextArea are created by connectOverviewEvents, as
    // children of PnlErr, once the marker control exists (see that section).

    // Main panel: PnlABase, the splitter handle and PnlBBase. Splitter holds
    // both pane bases; its orientation is the layout (horizontal: side by
    // side) and its handle, 4 pixels, is the border the user drags.
    QFrame* PnlMain = nullptr;
    QSplitter* Splitter = nullptr;
    QFrame* PnlABase = nullptr;
    QFrame* PnlATitle = nullptr;  // TextA's title bar
    QLabel* LblATitle = nullptr;  // "TextA"
    QToolButton* BtnALoad = nullptr;
    QToolButton* BtnASave = nullptr;
    QToolButton* BtnANew = nullptr;
    QToolButton* BtnADn = nullptr;     // Tag 1
    QToolButton* BtnAUp = nullptr;     // Tag 2
    QLabel* LblAFile = nullptr;        // caption, hint (tooltip) and Tag: the pane's file
    tovali::TEditor* MemoA = nullptr;  // Tag 1, PopupMenu1
    QFrame* PnlBBase = nullptr;
    QFrame* PnlBTitle = nullptr;
    QLabel* LblBTitle = nullptr;  // "TextB"
    QToolButton* BtnBLoad = nullptr;
    QToolButton* BtnBSave = nullptr;
    QToolButton* BtnBNew = nullptr;
    QToolButton* BtnBDn = nullptr;  // Tag 3
    QToolButton* BtnBUp = nullptr;  // Tag 4
    QLabel* LblBFile = nullptr;
    tovali::TEditor* MemoB = nullptr;  // Tag 2, PopupMenu2

    // Details pane, hidden at start.
    QFrame* PnlUpdate = nullptr;
    QFrame* Panel1 = nullptr;
    QToolButton* BtnUpdClose = nullptr;   // "×"
    QLabel* Label3 = nullptr;             // "TextA"
    QLabel* Label4 = nullptr;             // "TextB"
    tovali::TEditor* InfoMemo = nullptr;  // read-only, PopupMenu3

    // Code panel, hidden on the window; the file dialogs borrow it.
    QFrame* PnlCode = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* CmbCode = nullptr;  // 自動判定, SJIS, EUC, UTF8: the index is the code

    tovali::StatusBar* Status = nullptr;  // seven panels
    QProgressBar* Progress = nullptr;     // 0 .. 110; moved into panel 1 at creation
    static constexpr int ProgressStep = 10;
    // Status-bar panels that show the two counts.
    static constexpr int kPanelCountA = 3;
    static constexpr int kPanelCountB = 5;

    // Image 0: panes side by side; image 1: panes one above the other.
    QList<QPixmap> ImageList;

    // TextA's menu (Tag 1) and TextB's menu.
    QMenu* PopupMenu1 = nullptr;
    QMenu* N3 = nullptr;  // 編集
    QAction* PopAAllSet = nullptr;
    QAction* PopSortA = nullptr;
    QAction* N1 = nullptr;
    QAction* PopACopy = nullptr;
    QAction* PopACut = nullptr;
    QAction* PopAPaste = nullptr;
    QAction* N5 = nullptr;
    QAction* PopAUndo = nullptr;
    QAction* N2 = nullptr;
    QAction* PopAShowErr = nullptr;    // checked: hide-identical view on
    QAction* PopAUpdShow = nullptr;    // Tag 0; checked: details pane shown
    QAction* PopANoErrShow = nullptr;  // checked: colouring hidden
    QMenu* Excel1 = nullptr;           // Ｅｘｃｅｌ 連携
    QAction* PopAExAll = nullptr;      // Tag 1
    QAction* PopAExPart = nullptr;     // Tag 2
    QMenu* PopupMenu2 = nullptr;
    QMenu* N4 = nullptr;
    QAction* PopBAllSet = nullptr;
    QAction* popSortB = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* PopBCopy = nullptr;
    QAction* PopBCut = nullptr;
    QAction* PopBPaste = nullptr;
    QAction* MenuItem6 = nullptr;
    QAction* PopBUndo = nullptr;
    QAction* MenuItem8 = nullptr;
    QAction* PopBShowErr = nullptr;
    QAction* PopBUpdShow = nullptr;  // Tag 2
    QAction* PopBNoErrShow = nullptr;
    QMenu* N6 = nullptr;
    QAction* PopBExAll = nullptr;   // Tag 1
    QAction* PopBExPart = nullptr;  // Tag 2
    QMenu* PopupMenu3 = nullptr;    // the details pane's
    QAction* PopInfoCopy = nullptr;

    // Binds a control's click to a handler that gets the control as Sender.
    // A checkable menu item keeps the check mark the program gave it: the
    // handler decides it, as with menu items whose check is not automatic.
    void ConnectClick(QAbstractButton* button, Handler handler);
    void ConnectClick(QAction* item, Handler handler);

    // ------------------------------------------------------------------------
    // Lifetime (tform1.cpp)

    // The texts' sides, the result and the settings this window is a view
    // over. DiffsA and DiffsB name the session's lists.
    tovali::Session Session;
    tovali::DiffList& DiffsA = Session.DiffsA;
    tovali::DiffList& DiffsB = Session.DiffsB;
    // The pane, file label and side of a side, and the side of a pane (MemoA
    // or MemoB).
    tovali::TEditor* PaneOf(tovali::SideId Id) const;
    QLabel* FileLabelOf(tovali::SideId Id) const;
    tovali::SideId SideIdOf(const tovali::TEditor* Pane) const;
    tovali::Side& SideOf(const tovali::TEditor* Pane) { return Session.SideOf(SideIdOf(Pane)); }
    const tovali::Side& SideOf(const tovali::TEditor* Pane) const { return Session.SideOf(SideIdOf(Pane)); }

    QString AppDir;  // the program's folder, ending in '/'
    // AppDir + "check/", in the file system's encoding; set at the end of a
    // normal creation.
    std::string& CheckDir = Session.CheckDir;
    // The command line the program was started with (without its own path).
    std::vector<std::string> CommandLine;

    void FormCreate();
    bool FormCloseQuery();
    void FormDestroy();
    void BtnHelpClick(QObject* Sender);
    // The batch, about and settings windows, shown without being modal. The
    // program's start makes them after the main window and names them here;
    // the main window knows them only as windows to show.
    struct CompanionWindows {
        QWidget* Batch = nullptr;
        QWidget* About = nullptr;
        QWidget* Settings = nullptr;
    };
    void SetCompanionWindows(const CompanionWindows& Windows) { Companions = Windows; }
    void BtnChksClick(QObject* Sender);
    void BtnVerClick(QObject* Sender);
    void BtnSetClick(QObject* Sender);
    CompanionWindows Companions;
    void ClearResults() { Session.ClearResults(); }
    // Deletes the result files a previous run left in CheckDir ("*.ret*",
    // hidden files and folders stay), or creates the folder.
    void PrepareCheckDir();

    // The session's notices.
    void ResultClearing() override;
    void ResultChanged(tovali::ResultChange Change, bool Repaint) override;
    void ProgressStepped() override;

    // Parts of the clearing, also used on their own.
    void ClearModifiedFlags();
    bool IsHideIdenticalOn() const;
    void UncheckNoColouring();
    // Both counts in the status bar from the result; empty when Shown is off.
    void ShowCounts(bool Shown);
    void StepProgress();
    void RepaintPanes();

    // ------------------------------------------------------------------------
    // Settings (tform1_settings.cpp)

    // The option fields: the session's Settings under the names the window's
    // code reads; the window holds no copy of its own.
    // Check options.
    bool& TrimLR = Session.Settings.Check.TrimLR;
    bool& TrimR = Session.Settings.Check.TrimR;
    bool& Blank = Session.Settings.Check.Blank;
    bool& Text = Session.Settings.Check.Text;
    bool& FMove = Session.Settings.FMove;
    // Editor options.
    tovali::TColor& InsColor = Session.Settings.InsColor;
    tovali::TColor& MovColor = Session.Settings.MovColor;
    tovali::TColor& UpdColor = Session.Settings.UpdColor;
    bool& TabShow = Session.Settings.TabShow;
    bool& DSpcShow = Session.Settings.DSpcShow;
    tovali::TextCode& CodeType = Session.Settings.CodeType;  // 0 .. 3
    bool& UpdateDlg = Session.Settings.UpdateDlg;
    // Export option.
    int& AddRow = Session.Settings.AddRow;

    QString SettingsPath() const;  // AppDir + "TovaliDiff.INI"
    // Reads the file into the session's Settings, shows them and places the
    // window as they say.
    void LoadSettings();
    // Writes the session's Settings with the window's place. Throws
    // ProfileWriteError when the file refuses the write; it then keeps its
    // previous contents.
    void SaveSettings();
    // The settings on both panes (TextA's first) and the details pane's tab
    // width; again on every OptionsChanged notice, with a repaint.
    void ShowSettings();
    void OptionsChanged() override;
    // What the settings window reads and hands back: the session's.
    const tovali::options::Settings& CurrentSettings() const override { return Session.Settings; }
    void ChangeSettings(const tovali::options::Settings& Edited) override { Session.ChangeSettings(Edited); }
    std::string ProgramFolder() const override { return AppDir.toStdString(); }

private:
    // The Settings as the file stores them: with the window's place.
    tovali::options::Settings WithWindowPlace() const;

public:
    // ------------------------------------------------------------------------
    // Pane files (tform1_files.cpp)
    // The two dialogs of both panes; each lends PnlCode while it runs.
    tovali::TOtOpenDialog* OpenDialog = nullptr;
    tovali::TOtSaveDialog* SaveDialog1 = nullptr;
    void connectFileEvents();
    void BtnALoadClick(QObject* Sender);
    void BtnBLoadClick(QObject* Sender);
    void BtnASaveClick(QObject* Sender);
    void BtnBSaveClick(QObject* Sender);
    void BtnANewClick(QObject* Sender);
    void BtnBNewClick(QObject* Sender);
    void OpenDialogClose(QObject* Sender);
    void SaveDialog1Close(QObject* Sender);
    // Whether the pane holds edits never saved: the one rule of the close,
    // open, new, drop and path-message questions. Three things count: the
    // pane's modified flag (in the hide-identical view the reduced pane's,
    // whose edits are the user's typing like any other), the flag the full
    // text had when the view set it aside, and the side's Unsaved. The flag
    // alone does not tell: every clearing resets it (and the result's
    // clearing relies on that), so what it held then is kept in Unsaved
    // until a completed load, save or new of that pane.
    bool HasUnsavedEdits(const tovali::TEditor* Pane) const;
    // The one loader of a pane (Code: a TextCode 0 .. 3). Clears the result;
    // on return the pane holds the file in Shift_JIS from line 0, unmodified,
    // the label names the file and the pane's code and the label's Tag are
    // the code used. After a failed conversion the pane is empty. A file
    // that cannot be read throws tovali::FileError, the pane's lines kept.
    // Path is in the file system's bytes, which need not be UTF-8; it is
    // decoded only for the label. True when the pane holds the file.
    bool LoadEditorFile(int Code, tovali::TEditor* Pane, const std::string& Path, QLabel* FileLabel);
    void LoadEditorFile(int Code, tovali::TEditor* Pane, const QString& Path, QLabel* FileLabel);
    // The batch window's reopening of a pair: both panes loaded, the pair's
    // marks read, the panes repainted.
    void OpenPair(const std::string& PathA, const std::string& PathB, const std::string& ResultFileName) override;

private:
    // Whether the side's text may be replaced: yes unless UpdateDlg is on,
    // the text holds edits never saved and the user says no to the side's
    // name followed by Question (given up after GiveUpAfter, when not zero,
    // as a no).
    bool MayReplaceText(tovali::SideId Id, const char* Question,
                        std::chrono::seconds GiveUpAfter = std::chrono::seconds(0));
    void OpenPaneFile(tovali::SideId Id);
    void SavePaneFile(tovali::SideId Id);
    void NewPaneFile(tovali::SideId Id);
    // The pane's text is now the file's, or nothing: no edit is left unsaved.
    void ForgetUnsavedEdits(const tovali::TEditor* Pane);
    // Writes the whole text or nothing: an existing file is replaced only
    // once the new one is complete. Throws tovali::FileError when the file
    // cannot be written.
    void SaveEditorFile(int Code, tovali::TEditor* Pane, const std::string& Path, QLabel* FileLabel);

public:
    // ------------------------------------------------------------------------
    // Overview bar and layout (tform1_overview.cpp)
    //
    // The markers are created by connectOverviewEvents as children of PnlErr
    // (left 3 and 15, width 13), so the marker control stays in that work.
    tovali::TSelShape* BvlErrA = nullptr;
    tovali::TSelShape* BvlErrB = nullptr;
    int ThumbDrag = 0;
    int OverviewScale = 1;
    int OverviewLinesA = 1;
    int OverviewLinesB = 1;
    QRect OverviewRectA;
    QRect OverviewRectB;
    bool ThumbsLinked = false;
    int ThumbGap = 0;
    bool SideBySide = true;
    void connectOverviewEvents();
    // Switches between panes side by side and one above the other; the
    // settings file runs it once when EditTate is 0. BtnForm is wired to it
    // by connectOverviewEvents.
    void BtnFormClick(QObject* Sender);
    // Lays the bar out again from the panes and paints it.
    void PnlErrResize(QObject* Sender);
    // Paints the bar; called with no sender it paints at once.
    void TextAreaPaint(QObject* Sender);
    void MemoATopRowChange(QObject* Sender);
    void MemoBTopRowChange(QObject* Sender);
    void BvlErrAMouseDown(QObject* Sender, tovali::TMouseButton Button, tovali::TShiftState Shift, int X, int Y);
    void BvlErrAMouseMove(QObject* Sender, tovali::TShiftState Shift, int X, int Y);
    void BvlErrAMouseUp(QObject* Sender, tovali::TMouseButton Button, tovali::TShiftState Shift, int X, int Y);
    void BvlErrBMouseDown(QObject* Sender, tovali::TMouseButton Button, tovali::TShiftState Shift, int X, int Y);
    void BvlErrBMouseMove(QObject* Sender, tovali::TShiftState Shift, int X, int Y);
    void BvlErrBMouseUp(QObject* Sender, tovali::TMouseButton Button, tovali::TShiftState Shift, int X, int Y);
    void MemoAChange(QObject* Sender);
    void MemoBChange(QObject* Sender);
    // The window's resize: the border between the panes back to the middle.
    void FormResize(QObject* Sender);

private:
    struct OverviewSide;
    OverviewSide SideA();
    OverviewSide SideB();
    void LayoutMarker(const OverviewSide& side, int left, int right);
    void PaintColumn(QPainter& canvas, const QRect& column, const tovali::DiffList& diffs);
    void FollowTopRow(const OverviewSide& side);
    void StartMarkerDrag(int which, tovali::TShiftState Shift);
    void DragMarker(const OverviewSide& dragged, const OverviewSide& other);
    void EndMarkerDrag();
    void PaneChanged(const OverviewSide& side);
    void PlacePaneBases();

public:
    // ------------------------------------------------------------------------
    // Compare and navigation (tform1_compare.cpp)
    void connectCompareEvents();
    // Compares the two panes and says what came out. Also run with no sender
    // by the command line, path messages and Ctrl+K.
    void BtnChkClick(QObject* Sender);
    // The four navigation buttons (Tag 1 .. 4); the keys pass the button of
    // their pane. Any other sender does nothing.
    void BtnADnClick(QObject* Sender);
    // Both panes one row, whichever raised the event; Handled stays false.
    void MemoAMouseWheelDown(QObject* Sender, tovali::TShiftState Shift, QPoint MousePos, bool& Handled);
    void MemoAMouseWheelUp(QObject* Sender, tovali::TShiftState Shift, QPoint MousePos, bool& Handled);

    // ------------------------------------------------------------------------
    // Line painting (tform1_painting.cpp)
    void connectPaintingEvents();
    // OnDrawLine of MemoA and MemoB: the difference colour, then the marks.
    void MemoADrawLine(QObject* Sender, const std::string& LineStr, int X, int Y, int Index, QRect ARect,
                       bool Selected);
    // OnDrawLine of InfoMemo: the marks only.
    void InfoMemoDrawLine(QObject* Sender, const std::string& LineStr, int X, int Y, int Index, QRect ARect,
                          bool Selected);

private:
    void DrawMarks(tovali::TEditor* Pane, int Index, const QRect& ARect, int Y, bool Selected);
    void DrawTabMark(tovali::TEditor* Pane, const QRect& ARect, int X, int Y, bool Selected);
    void DrawWideSpaceMark(tovali::TEditor* Pane, const QRect& ARect, int X, int Y, bool Selected);

public:
    // ------------------------------------------------------------------------
    // Command line (tform1_commandline.cpp)

    // Loads the files the arguments name and compares them when both loaded.
    // The unattended check never reaches a window: the programs run it
    // (options::RunUnattendedCheck) before one is created, so a report file
    // named here is no more than an argument the window does not use.
    void ReadCommandLine(const std::vector<std::string>& Args);

private:
    void LoadFromCommandLine(tovali::TEditor* Pane, QLabel* Label, const std::string& File);

public:
    // ------------------------------------------------------------------------
    // Details pane (tform1_details.cpp)

    // The caret row last described, one for both panes; -1 for none.
    int LastInfoRow = -1;
    void connectDetailsEvents();
    // OnCaretMoved of MemoA and MemoB: the caret line's difference in the
    // last status panel and, while the details pane is shown, a changed line
    // over its partner there. Only a move to another row describes anew.
    void MemoACaretMoved(QObject* Sender);
    // PopAUpdShow (Tag 0) and PopBUpdShow (Tag 2): shows or hides the details
    // pane; on showing describes the caret line of the sender's pane.
    void PopAUpdShowClick(QObject* Sender);
    void BtnUpdCloseClick(QObject* Sender);
    // The details pane's whole text to the clipboard.
    void PopInfoCopyClick(QObject* Sender);
    // Ctrl+C copies as PopInfoCopy does.
    void InfoMemoKeyDown(QObject* Sender, tovali::WORD& Key, tovali::TShiftState Shift);
    bool DetailsShown() const;

private:
    void ShowChangedPair(bool SideA, const tovali::DiffEntry& Entry);
    void SetDetailsShown(bool Shown);

public:
    // ------------------------------------------------------------------------
    // Views (tform1_views.cpp)

    // While the hide-identical view is on, each side's Saved holds the full
    // text and entries, and the pane's modified flag and last-line break from
    // when it was entered.
    void connectViewEvents();
    // Switches the hide-identical view; a clearing calls it to leave the view.
    void PopAShowErrClick(QObject* Sender);
    // Switches the no-colouring view.
    void PopANoErrShowClick(QObject* Sender);
    // Clear the result and sort the pane's lines.
    void PopSortAClick(QObject* Sender);
    void popSortBClick(QObject* Sender);
    // Whether the full text the hide-identical view set aside was modified
    // when the view was entered; false while the view is off.
    bool SetAsideTextModified(const tovali::TEditor* Pane) const;

private:
    void SetHideIdenticalChecked(bool On);
    void EnterHideIdenticalView();
    void LeaveHideIdenticalView();
    void EndViewSwitch();
    void SortPane(tovali::TEditor* Pane);

public:
    // ------------------------------------------------------------------------
    // Keys and menus (tform1_keys.cpp)
    void connectKeyEvents();
    // OnKeyDown of MemoA and MemoB: the key table; the key is never consumed.
    void MemoAKeyDown(QObject* Sender, tovali::WORD& Key, tovali::TShiftState Shift);
    // OnDblClick of MemoA and MemoB: selects the word at the caret.
    void MemoADblClick(QObject* Sender);
    // The edit items of the panes' menus, each on its own menu's pane.
    void PopAAllSetClick(QObject* Sender);
    void PopBAllSetClick(QObject* Sender);
    void PopACopyClick(QObject* Sender);
    void PopBCopyClick(QObject* Sender);
    void PopACutClick(QObject* Sender);
    void PopBCutClick(QObject* Sender);
    void PopAPasteClick(QObject* Sender);
    void PopBPasteClick(QObject* Sender);
    void PopAUndoClick(QObject* Sender);
    void PopBUndoClick(QObject* Sender);

private:
    struct KeyCommand;
    static const KeyCommand KeyTable[];
    tovali::TEditor* OtherPane(const tovali::TEditor* Pane) const;
    void FindSearchWord(tovali::TEditor* Pane, unsigned Options);
    void KeyRemoveSearchWord(tovali::TEditor* Pane);
    void KeyHelp(tovali::TEditor* Pane);
    void KeyFindForward(tovali::TEditor* Pane);
    void KeyFindBackward(tovali::TEditor* Pane);
    void KeyNextDifference(tovali::TEditor* Pane);
    void KeyPreviousDifference(tovali::TEditor* Pane);
    void KeyOtherPane(tovali::TEditor* Pane);
    void KeySelectAll(tovali::TEditor* Pane);
    void KeyCopy(tovali::TEditor* Pane);
    void KeySelectWord(tovali::TEditor* Pane);
    void KeyNoColouring(tovali::TEditor* Pane);
    void KeySearchDialog(tovali::TEditor* Pane);
    void KeyCompare(tovali::TEditor* Pane);
    void KeyNew(tovali::TEditor* Pane);
    void KeyOpen(tovali::TEditor* Pane);
    void KeyDetails(tovali::TEditor* Pane);
    void KeyHideIdentical(tovali::TEditor* Pane);
    void KeySave(tovali::TEditor* Pane);
    void KeyPaste(tovali::TEditor* Pane);
    void KeyLayout(tovali::TEditor* Pane);
    void KeyCut(tovali::TEditor* Pane);
    void KeyRedo(tovali::TEditor* Pane);
    void KeyUndo(tovali::TEditor* Pane);

public:
    // ------------------------------------------------------------------------
    // Drops and path messages (tform1_drops.cpp)

    static constexpr std::uint32_t PathCharMessage = tovali::ipc::kPathCharMessage;
    // Other programs of the user find the window by its caption and send it
    // path messages; null until the window listens.
    tovali::WindowMessageHost* PathMessages = nullptr;
    // Installs ApplicationMessage as the application-wide hook and lets the
    // window take drops.
    void InstallDropHook();
    QObject* DropHook = nullptr;  // the application-wide filter, owned
    // Takes the caption's name, unless another main window holds it.
    void ListenForPathMessages();
    // The hook: every drop of files addressed to this window goes to the
    // pane under the cursor. True for the events it took.
    bool ApplicationMessage(QObject* Receiver, QEvent* Msg);
    // wParam 0: begin (lParam 0) or one byte (lParam's low byte); 1 or 2:
    // load the path into TextA or TextB and compare when the other pane holds
    // lines. Other messages are ignored. PathBuffer is the path being
    // received from this one sender, in the file system's bytes; kept after
    // an end message until the next begin. The result answers the sender:
    // for an end, whether the pane holds the file now. The sender waits only
    // for the load and the question about unsaved edits: the comparison and
    // the boxes that only tell come after the answer.
    std::int64_t ReceivePathMessage(const tovali::ipc::Message& Msg, std::string& PathBuffer);

private:
    // A comparison asked for by received paths, to run once the sender has
    // its answer; one for any number of paths that arrive before it runs.
    bool ReceivedCompareQueued = false;
    void CompareReceivedPair();
    // MemoA or MemoB at the point, or null.
    QWidget* DropTargetAt(QPoint GlobalPos) const;
    // Files: the dropped files in the file system's bytes.
    void DropOnPane(tovali::SideId Id, const std::vector<std::string>& Files);
    bool LoadReceivedPath(const std::string& PathBuffer, tovali::SideId Id);

public:
    // ------------------------------------------------------------------------
    // Export (tform1_export.cpp)

    // One aligned row of the export (window/exportrows.h).
    using ExportRow = tovali::ExportRow;
    static constexpr std::uint8_t ExportContextRow = tovali::kExportContextRow;
    // The palette indexes the three difference kinds are coloured with.
    struct ExcelColours {
        int Added = 0;
        int Changed = 0;
        int Moved = 0;
    };

    void connectExportEvents();
    // The four items of the "Ｅｘｃｅｌ 連携" submenus: Tag 1 sends every row
    // to the spreadsheet application, any other only the differences with
    // AddRow rows of context.
    void PopAExAllClick(QObject* Sender);
    // Makes up to AddRow unchanged rows before and after the difference row
    // Index context rows; LastRow is the index of the last row stored.
    void MarkContextRows(std::vector<ExportRow>& Rows, int Index, int LastRow) const;
    // Writes one side of one sheet row: Cursor is that side's cell in column
    // B or F; ShownPartner is the line named after "移動".
    static void WriteExcelRow(const ExcelColours& Colours, tovali::automation::Range& Cursor, int Line,
                              int ShownPartner, int Kind, std::string_view Text);
    // The palette index 1 .. 56 nearest to a colour (0x00BBGGRR).
    static int NearestColorIndex(tovali::TColor Color);

private:
    struct ExportRun;
    void AlignRows(ExportRun& run);
    void ConnectExcel(ExportRun& run);
    void WriteExcelHeader(ExportRun& run);
    void TransferAllRows(ExportRun& run);
    void TransferDifferences(ExportRun& run);
    void MoveCursorsDown(ExportRun& run);
    void WriteExportRow(ExportRun& run, const ExportRow& row);
    void ShowProgress(ExportRun& run, int index);
    void EndExport(ExportRun& run);
    void RestoreStatusPanel(ExportRun& run);

public:
    // ------------------------------------------------------------------------
    // Window place (tform1_form.cpp)

    // The stored size and place (the client area's size, the frame's top
    // left corner), fitted with the window's frame onto the primary screen's
    // free area, and the stored maximised state. A window manager frames the
    // window only once it is shown, so the first move with the frame known
    // fits the window again.
    void PlaceWindow(const tovali::options::Settings& Settings);

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Form data.
    void createControls();
    void createBar();
    void createPanes();
    QFrame* createPaneBase(const QString& side, int downTag, int upTag);
    void createDetailsPane();
    void createCodePanel();
    void createStatusBar();
    void createMenus();
    QMenu* createPaneMenu(const QString& side);
    void createImageList();
    void setFormDefaults();
    void connectWindowEvents();

    // True from PlaceWindow until the window has been fitted with its frame;
    // the place and size PlaceWindow gave it (the frame's corner, the client
    // area's size).
    bool FrameFitPending = false;
    QRect PlacedGeometry;
    void FitWithFrame();

    // Creation's steps, each of which may throw.
    void RunCreation();
    void MoveProgressIntoStatus();
    void SetCreationDefaults();
};
