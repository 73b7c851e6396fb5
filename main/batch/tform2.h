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
// A pair is one item of ListView. Its fields are the item's check box, its
// caption (column 0) and seven sub-items: sub-item i stands in column i + 1,
// the last three in columns that are never shown.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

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
    QTreeWidget* ListView = nullptr;  // 結果, TextA, TextB, PathA, PathB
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
    QListWidget* ListBoxL = nullptr;  // bare names in DirA, kept sorted
    QFrame* PnlR = nullptr;           // the rest of the width
    QFrame* PnlBtnR = nullptr;
    QLabel* LblCandB = nullptr;  // ＴｅｘｔＢ 候補
    QToolButton* BtnOpenB = nullptr;
    QToolButton* BtnClrB = nullptr;
    QListWidget* ListBoxR = nullptr;               // bare names in DirB, kept sorted
    tovali::StatusBar* Status = nullptr;           // 進捗, the progress bar's panel, the pair's message
    QProgressBar* Progress = nullptr;              // step 1; moved into panel 1 at creation
    tovali::TOtOpenDialog* OpenDialog1 = nullptr;  // TextA's files, several at once
    tovali::TOtOpenDialog* OpenDialog2 = nullptr;  // TextB's file

    // ------------------------------------------------------------------------
    // Candidates and pairs (tform2.cpp)

    // The folders of the two candidate lists, ending in '/'; empty until an
    // open button or a drop sets them, so no file is a candidate before.
    QString DirA;
    QString DirB;

    // Takes the file at Path as a candidate of TextA (SideA) or TextB: with
    // automatic pairing on, a file of the side's folder whose name the other
    // list holds (letter case ignored) becomes a pair with that entry at
    // once; otherwise a file of the side's folder enters its own list once.
    // A file of any other folder is ignored, and so is a bare name, which
    // names no folder. The open buttons and files dropped on the lists come
    // through here. A file's folder is everything up to its last '/', with
    // it.
    void AddCandidate(const QString& Path, bool SideA);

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

    // The sub-items of a pair, in their order.
    enum PairField {
        FieldFileA = 0,
        FieldFileB = 1,
        FieldDirA = 2,
        FieldDirB = 3,
        FieldStatusCode = 4,
        FieldMessage = 5,
        FieldResultFileName = 6,
    };
    static constexpr int PairFieldCount = 7;
    static QString SubItem(const QTreeWidgetItem* Item, int Field);
    static void SetSubItem(QTreeWidgetItem* Item, int Field, const QString& Value);

    // ------------------------------------------------------------------------
    // The run and reopening (tform2_run.cpp)

    // Compares every ticked pair and records each outcome in its row; a pair
    // compared and saved is unticked, so a later run retries only failures.
    void BtnChksClick(QObject* Sender);
    // Opens the selected pair's files in the main window's panes with the
    // marks of its result file.
    void ListViewDblClick(QObject* Sender);
    // The item's message in panel 2 of the status bar, selected or not.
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
    void DropOnCandidates(bool SideA, const QStringList& Paths);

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

    // Candidates and pairs.
    void AddPair(const QString& FileA, const QString& FileB, const QString& DirA, const QString& DirB);
    QString UniqueResultFileName(const QString& FileA) const;
    bool DeletingPairs = false;
    void OpenCandidates(tovali::TOtOpenDialog* Dialog, QListWidget* List, QString& Dir, bool SideA);
    void RemoveCandidate(QListWidget* List, QListWidgetItem* Item);
    void TogglePairChecks();

    // The run.
    struct RunLock;
    void SetRunControlsEnabled(bool Enabled);
    void RunPair(QTreeWidgetItem* Item);
    void StepProgress();
    QElapsedTimer PaintClock;  // since the run's last paint
    void SetOutcome(QTreeWidgetItem* Item, const QString& Caption, const QString& Code, const QString& Message);

    // Drops.
    QObject* DropHook = nullptr;  // the application-wide filter, owned
    void InstallDropHook();
    // ListBoxL or ListBoxR at the point, or null.
    QListWidget* CandidateListAt(QPoint GlobalPos) const;
};
