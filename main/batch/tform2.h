// The batch comparison window: two candidate lists, one per side and each
// tied to one folder, and the list of pairs with a check box each. A run
// compares every ticked pair through the main window and keeps a result file
// per pair in its CheckDir; a double click reopens a pair in the main window.
// It works on the session it is given and asks the window with the panes
// (the PairOpener) for the reopening, and knows no other window.
//
// Construction builds every control (tform2_form.cpp), wires the events and
// runs FormCreate. Candidates and pairs are in tform2.cpp, the run and
// reopening in tform2_run.cpp, the drops on the candidate lists in
// tform2_drops.cpp.
//
// The candidates and pairs are held in List (batchlist.h), names and folders
// as the file system's bytes; the list widgets only show it: row i of a
// candidate list is candidate i of its side, and item i of ListView is pair
// i, its check box the pair's tick.
#pragma once

#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include "batch/batchlist.h"

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tovali {
class PairOpener;
class Session;
class StatusBar;
class TOtOpenDialog;
}  // namespace tovali

class TForm2 : public QWidget {
    Q_OBJECT

public:
    // Session and Opener must outlive the window.
    TForm2(tovali::Session& Session, tovali::PairOpener& Opener, QWidget* parent = nullptr);
    ~TForm2() override;

    using Handler = void (TForm2::*)(QObject* Sender);

    // ------------------------------------------------------------------------
    // Controls (built in tform2_form.cpp)

    // Upper panel: the pairs and their button bar.
    QFrame* PnlMain = nullptr;
    QTreeWidget* ListView = nullptr;  // 結果, TextA, TextB, PathA, PathB: one item a pair
    QFrame* PnlMenu = nullptr;
    QToolButton* BtnChks = nullptr;  // 一括ﾁｪｯｸ
    QCheckBox* ChkAuto = nullptr;    // 自動登録, ticked at start
    QToolButton* BtnIns = nullptr;   // 挿入
    QToolButton* BtnDel = nullptr;   // 解除
    QSplitter* Splitter1 = nullptr;  // the border between the upper and the lower panel
    // Lower panel: the candidates of each side, the status bar below them.
    QFrame* PnlSub = nullptr;
    QFrame* PnlL = nullptr;  // half the window's width
    QFrame* PnlBtnL = nullptr;
    QLabel* LblCandA = nullptr;  // ＴｅｘｔＡ 候補
    QToolButton* BtnOpenA = nullptr;
    QToolButton* BtnClrA = nullptr;
    QListWidget* ListBoxL = nullptr;  // TextA's candidates, bare names in DirA
    QFrame* PnlR = nullptr;           // the rest of the width
    QFrame* PnlBtnR = nullptr;
    QLabel* LblCandB = nullptr;  // ＴｅｘｔＢ 候補
    QToolButton* BtnOpenB = nullptr;
    QToolButton* BtnClrB = nullptr;
    QListWidget* ListBoxR = nullptr;               // TextB's candidates, bare names in DirB
    tovali::StatusBar* Status = nullptr;           // 進捗, the progress bar's panel, the pair's message
    QProgressBar* Progress = nullptr;              // step 1; moved into panel 1 at creation
    tovali::TOtOpenDialog* OpenDialog1 = nullptr;  // TextA's files, several at once
    tovali::TOtOpenDialog* OpenDialog2 = nullptr;  // TextB's file

    // ------------------------------------------------------------------------
    // Candidates and pairs (tform2.cpp)

    // The candidates and the pairs; the widgets show what it holds.
    tovali::BatchList List;
    // The folders of the two candidate lists, ending in '/'.
    std::string& DirA = List.DirA;
    std::string& DirB = List.DirB;

    // Takes the file at Path (the file system's bytes) as a candidate of
    // TextA (SideA) or TextB by the list's rule (BatchList::AddCandidate),
    // automatic pairing as 自動登録 says. The open buttons and files dropped
    // on the lists come through here.
    void AddCandidate(const std::string& Path, bool SideA);

    void FormCreate();
    void FormResize(QObject* Sender);
    void BtnOpenAClick(QObject* Sender);
    void BtnOpenBClick(QObject* Sender);
    void BtnClrAClick(QObject* Sender);
    void BtnClrBClick(QObject* Sender);
    void BtnInsClick(QObject* Sender);
    void BtnDelClick(QObject* Sender);
    // Ctrl+A with no other modifier selects every pair, and the key goes on;
    // Space ticks or unticks the focused pair and the selected ones with it,
    // and sets Key to 0: the view does not see it.
    void ListViewKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // ------------------------------------------------------------------------
    // The run and reopening (tform2_run.cpp)

    // Compares every ticked pair and records each outcome in its row; a pair
    // compared and saved is unticked, so a later run retries only failures.
    void BtnChksClick(QObject* Sender);
    // Opens the selected pair's files in the main window's panes with the
    // marks of its result file.
    void ListViewDblClick(QObject* Sender);
    // The item's message in panel 2 of the status bar, selected or not. A
    // run shows the selected pair's new message as it changes.
    void ListViewSelectItem(QObject* Sender, QTreeWidgetItem* Item, bool Selected);

    // ------------------------------------------------------------------------
    // Drops (tform2_drops.cpp)

    // Every drop of files addressed to this window goes to the candidate
    // list under the cursor; elsewhere on the window it is taken and does
    // nothing. True for the events it took.
    bool DropMessage(QObject* Receiver, QEvent* Msg);
    // Fills TextA's (SideA) or TextB's candidate list from dropped paths:
    // a folder first offers each of its visible plain files; files set the
    // folder of the first one.
    void DropOnCandidates(bool SideA, const std::vector<std::string>& Paths);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    tovali::Session& Session;
    tovali::PairOpener& Opener;

    // Form data (tform2_form.cpp).
    void createControls();
    void createPairPanel();
    void createCandidatePanel();
    struct CandidateSide;
    QFrame* createCandidateSide(const CandidateSide& side);
    void createStatusBar();
    void createDialogs();
    void connectEvents();
    void ConnectClick(QToolButton* button, Handler handler);

    // Candidates and pairs, each change made in List and then shown.
    QListWidget* CandidateList(bool SideA) const { return SideA ? ListBoxL : ListBoxR; }
    void ShowCandidate(bool SideA, int Row);
    void ClearCandidates(bool SideA);
    void RemoveCandidate(bool SideA, int Row);
    void TakeCandidateItem(bool SideA, int Row);
    void AddPair(const std::string& FileA, const std::string& FileB);
    void ShowNewPair();
    // The pair's row as List holds it: tick, label and names.
    void ShowPair(int Row);
    int RowOf(const QTreeWidgetItem* Item) const;
    bool DeletingPairs = false;
    bool ShowingPair = false;  // the widget is being written, not the user
    void OpenCandidates(tovali::TOtOpenDialog* Dialog, bool SideA);
    void TogglePairChecks();

    // The run.
    struct RunLock;
    void SetRunControlsEnabled(bool Enabled);
    // The selected pair the status bar speaks of: the one under the focus
    // when it is selected, else the first selected one; -1 for none.
    int SelectedPair() const;
    int FollowedPair = -1;  // SelectedPair() when the run started
    void RunPair(int Row);
    void StepProgress();
    QElapsedTimer PaintClock;  // since the run's last paint
    void SetOutcome(int Row, const std::string& Caption, const std::string& Code, const std::string& Message);

    // Drops.
    QObject* DropHook = nullptr;  // the application-wide filter, owned
    void InstallDropHook();
    // ListBoxL or ListBoxR at the point, or null.
    QListWidget* CandidateListAt(QPoint GlobalPos) const;
};
