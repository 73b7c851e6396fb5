// The batch window's lifetime, its candidate lists and its pairs.
#include "batch/tform2.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/text/pathparts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/filenamebytes.h"
#include "platform/ui/statusbar.h"

using tovali::Dialogs;

namespace {

// A candidate list keeps the order of the list it shows.
QListWidgetItem* NewCandidateItem(const tovali::Candidate& candidate)
{
    auto* item = new QListWidgetItem(candidate.Shown);
    item->setToolTip(candidate.Shown);
    return item;
}

}  // namespace

TForm2::TForm2(tovali::Session& Session, tovali::PairOpener& Opener, QWidget* parent)
    : QWidget(parent, Qt::Window), Session(Session), Opener(Opener)
{
    createControls();
    connectEvents();
    FormCreate();
}

// The hook goes first: the children's events of the destruction must not
// reach a window that is half destroyed.
TForm2::~TForm2() { delete DropHook; }

void TForm2::ConnectClick(QToolButton* button, Handler handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
}

void TForm2::connectEvents()
{
    ConnectClick(BtnChks, &TForm2::BtnChksClick);
    ConnectClick(BtnIns, &TForm2::BtnInsClick);
    ConnectClick(BtnDel, &TForm2::BtnDelClick);
    ConnectClick(BtnOpenA, &TForm2::BtnOpenAClick);
    ConnectClick(BtnOpenB, &TForm2::BtnOpenBClick);
    ConnectClick(BtnClrA, &TForm2::BtnClrAClick);
    ConnectClick(BtnClrB, &TForm2::BtnClrBClick);
    connect(ListView, &QTreeWidget::itemDoubleClicked, this, [this] { ListViewDblClick(ListView); });
    // A tick the user sets or clears is the pair's.
    connect(ListView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (ShowingPair || column != 0) return;
        const int row = RowOf(item);
        if (row >= 0) List.Pair(row).Checked = item->checkState(0) == Qt::Checked;
    });
    // One call per item whose selection changed, those that lost it first,
    // so the status bar ends with the message of the item selected last.
    connect(ListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (DeletingPairs) return;
                for (const auto& [range, isSelected] : {std::pair{deselected, false}, std::pair{selected, true}})
                    for (const QModelIndex& index : range.indexes())
                        if (index.column() == 0)
                            ListViewSelectItem(ListView, ListView->itemFromIndex(index), isSelected);
            });
    ListView->installEventFilter(this);
}

void TForm2::FormCreate()
{
    DirA.clear();
    DirB.clear();
    Progress->setParent(Status);
    Progress->move(44, 2);
    Progress->show();
    InstallDropHook();
}

void TForm2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize(this);
}

// TextA's candidates take half the width (rounded down), TextB's the rest.
// The lower panel's layout gives both sides equal stretch (tform2_form.cpp);
// the bound only hands the odd pixel to TextB. A fixed width would also be
// the least width of the window, which then could not shrink back after a
// maximise.
void TForm2::FormResize(QObject*) { PnlL->setMaximumWidth(width() / 2); }

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        int code = key->key();
        ListViewKeyDown(ListView, code, key->modifiers());
        // A handler that took the key sets it to 0, and the view never sees it.
        if (code == 0) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm2::ListViewKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers modifiers = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_A && modifiers == Qt::ControlModifier) ListView->selectAll();
    if (Key == Qt::Key_Space && modifiers == Qt::NoModifier) {
        TogglePairChecks();
        // The view's own Space ticks only when the focus is on the check
        // box's column, and would undo the toggle there.
        Key = 0;
    }
}

// Space ticks or unticks the pair under the focus, as in every list with
// check boxes; the other selected pairs follow it, so that a selection of
// pairs is ticked or unticked together.
void TForm2::TogglePairChecks()
{
    QTreeWidgetItem* focused = ListView->currentItem();
    if (!focused) return;
    const Qt::CheckState state = focused->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    QList<QTreeWidgetItem*> items = ListView->selectedItems();
    if (!items.contains(focused)) items = {focused};
    for (QTreeWidgetItem* item : items) item->setCheckState(0, state);
}

// ---------------------------------------------------------------------------
// Candidates

void TForm2::AddCandidate(const std::string& Path, bool SideA)
{
    const tovali::BatchList::Added added = List.AddCandidate(Path, SideA, ChkAuto->isChecked());
    switch (added.kind) {
    case tovali::BatchList::Added::Listed: ShowCandidate(SideA, added.row); break;
    case tovali::BatchList::Added::Paired:
        ShowNewPair();
        TakeCandidateItem(!SideA, added.row);
        break;
    case tovali::BatchList::Added::Ignored: break;
    }
}

void TForm2::ShowCandidate(bool SideA, int Row)
{
    CandidateList(SideA)->insertItem(Row, NewCandidateItem(List.Candidates(SideA)[static_cast<std::size_t>(Row)]));
}

void TForm2::ClearCandidates(bool SideA)
{
    List.ClearCandidates(SideA);
    CandidateList(SideA)->clear();
}

void TForm2::RemoveCandidate(bool SideA, int Row)
{
    List.RemoveCandidate(SideA, Row);
    TakeCandidateItem(SideA, Row);
}

// A list moves its selection to the next entry when the selected one goes;
// a second 挿入 would then pair files nobody chose. The list is left with
// no selection instead.
void TForm2::TakeCandidateItem(bool SideA, int Row)
{
    QListWidget* list = CandidateList(SideA);
    QListWidgetItem* item = list->item(Row);
    const bool wasSelected = item->isSelected();
    delete list->takeItem(Row);
    if (!wasSelected) return;
    list->setCurrentItem(nullptr);
    list->clearSelection();
}

void TForm2::BtnOpenAClick(QObject*) { OpenCandidates(OpenDialog1, true); }

void TForm2::BtnOpenBClick(QObject*) { OpenCandidates(OpenDialog2, false); }

// The side's list starts again from the chosen files, its folder that of the
// first one, also when it is the folder the side had.
void TForm2::OpenCandidates(tovali::TOtOpenDialog* Dialog, bool SideA)
{
    if (!Dialog->Execute() || Dialog->FilePaths.empty()) return;
    const std::vector<std::string> paths = Dialog->FilePaths;
    ClearCandidates(SideA);
    List.DirOf(SideA) = tovali::FolderPart(paths.front());
    for (const std::string& path : paths) AddCandidate(path, SideA);
}

void TForm2::BtnClrAClick(QObject*) { ClearCandidates(true); }

void TForm2::BtnClrBClick(QObject*) { ClearCandidates(false); }

// ---------------------------------------------------------------------------
// Pairs

void TForm2::AddPair(const std::string& FileA, const std::string& FileB)
{
    List.AddPair(FileA, FileB, DirA, DirB);
    ShowNewPair();
}

void TForm2::ShowNewPair()
{
    auto* item = new QTreeWidgetItem();
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    ListView->addTopLevelItem(item);
    ShowPair(ListView->topLevelItemCount() - 1);
}

void TForm2::ShowPair(int Row)
{
    const tovali::BatchPair& pair = List.Pairs()[static_cast<std::size_t>(Row)];
    QTreeWidgetItem* item = ListView->topLevelItem(Row);
    ShowingPair = true;
    item->setCheckState(0, pair.Checked ? Qt::Checked : Qt::Unchecked);
    item->setText(0, QString::fromStdString(pair.Caption));
    const std::string* shown[] = {&pair.FileA, &pair.FileB, &pair.DirA, &pair.DirB};
    for (int column = 1; column <= 4; ++column) {
        const QString text = tovali::ReadablePath(*shown[column - 1]);
        // The columns elide in the middle; the tooltip keeps the whole name.
        if (item->text(column) == text) continue;
        item->setText(column, text);
        item->setToolTip(column, text);
    }
    ShowingPair = false;
}

int TForm2::RowOf(const QTreeWidgetItem* Item) const
{
    return ListView->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(Item));
}

void TForm2::BtnInsClick(QObject*)
{
    const int a = ListBoxL->row(ListBoxL->selectedItems().value(0));
    const int b = ListBoxR->row(ListBoxR->selectedItems().value(0));
    if (a < 0) {
        Dialogs::Message(QStringLiteral("TextA候補を選択してください"));
        return;
    }
    if (b < 0) {
        Dialogs::Message(QStringLiteral("TextB候補を選択してください"));
        return;
    }
    const std::string fileA = List.Candidates(true)[static_cast<std::size_t>(a)].Name;
    const std::string fileB = List.Candidates(false)[static_cast<std::size_t>(b)].Name;
    if (DirA == DirB && fileA == fileB) {
        Dialogs::Message(QStringLiteral("選択したファイルは同一ファイルです"));
        return;
    }
    AddPair(fileA, fileB);
    RemoveCandidate(true, a);
    RemoveCandidate(false, b);
}

// Their result files stay in the result folder. The status bar then says
// nothing of the pairs that are gone.
void TForm2::BtnDelClick(QObject*)
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : ListView->selectedItems()) rows.push_back(RowOf(item));
    if (rows.empty()) return;
    DeletingPairs = true;
    List.RemovePairs(rows);
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) delete ListView->takeTopLevelItem(row);
    DeletingPairs = false;
    Status->SetPanelText(2, QString());
}
