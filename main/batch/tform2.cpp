// The batch window's lifetime, its candidate lists and its pairs.
#include "batch/tform2.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QSet>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/text/pathparts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/statusbar.h"

using tovali::Dialogs;

namespace {

const char* const kNotChecked = "ﾁｪｯｸ未";
const char* const kNotCheckedMessage = "チェックされてません";
const char* const kCodeNotChecked = "N";
const char* const kResultExtension = ".ret";

// A candidate list keeps its names in the order a user of the desktop's file
// lists expects: letter case does not part names that differ only in it.
class CandidateItem : public QListWidgetItem {
public:
    explicit CandidateItem(const QString& name) : QListWidgetItem(name) {}
    bool operator<(const QListWidgetItem& other) const override
    {
        const int folded = text().compare(other.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : text() < other.text();
    }
};

// The row of the name, letter case ignored, or -1.
int FindName(const QListWidget* list, const QString& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString FolderOf(const QString& path) { return QString::fromStdString(tovali::FolderPart(path.toStdString())); }
QString NameOf(const QString& path) { return QString::fromStdString(tovali::NamePart(path.toStdString())); }

// The name with its last extension replaced by ".ret"; a name without one
// gets ".ret" added.
QString ResultBase(const QString& fileA)
{
    const qsizetype dot = fileA.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileA : fileA.left(dot)) + QLatin1String(kResultExtension);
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

void TForm2::AddCandidate(const QString& Path, bool SideA)
{
    const QString name = NameOf(Path);
    const QString folder = FolderOf(Path);
    const QString& sideDir = SideA ? DirA : DirB;
    // Any other folder, even one that differs only in letter case, is
    // another folder here. A bare name's empty folder would match a side
    // that has none yet.
    if (folder.isEmpty() || folder != sideDir) return;
    QListWidget* own = SideA ? ListBoxL : ListBoxR;
    QListWidget* other = SideA ? ListBoxR : ListBoxL;
    if (ChkAuto->isChecked()) {
        const int found = FindName(other, name);
        if (found >= 0) {
            const QString partner = other->item(found)->text();
            const bool sameFile = partner == name && DirA == DirB;
            if (!sameFile) {
                AddPair(SideA ? name : partner, SideA ? partner : name, DirA, DirB);
                RemoveCandidate(other, other->item(found));
                return;
            }
        }
    }
    if (FindName(own, name) < 0) own->addItem(new CandidateItem(name));
}

void TForm2::BtnOpenAClick(QObject*) { OpenCandidates(OpenDialog1, ListBoxL, DirA, true); }

void TForm2::BtnOpenBClick(QObject*) { OpenCandidates(OpenDialog2, ListBoxR, DirB, false); }

// The side's list starts again from the chosen files, its folder that of the
// first one, also when it is the folder the side had.
void TForm2::OpenCandidates(tovali::TOtOpenDialog* Dialog, QListWidget* List, QString& Dir, bool SideA)
{
    if (!Dialog->Execute() || Dialog->Files.isEmpty()) return;
    List->clear();
    Dir = FolderOf(Dialog->Files.first());
    for (const QString& path : Dialog->Files) AddCandidate(path, SideA);
}

void TForm2::BtnClrAClick(QObject*) { ListBoxL->clear(); }

void TForm2::BtnClrBClick(QObject*) { ListBoxR->clear(); }

// ---------------------------------------------------------------------------
// Pairs

QString TForm2::SubItem(const QTreeWidgetItem* Item, int Field) { return Item->text(1 + Field); }

void TForm2::SetSubItem(QTreeWidgetItem* Item, int Field, const QString& Value) { Item->setText(1 + Field, Value); }

// Every pair counts, ticked or not, run or not; letter case tells names
// apart, as the file system does. Only a name that begins with the base can
// be one of the candidates, so only those are gathered: a folder of
// thousands of pairs then costs one pass over the pairs for each new one,
// not a set of every name.
QString TForm2::UniqueResultFileName(const QString& FileA) const
{
    const QString base = ResultBase(FileA);
    QSet<QString> taken;
    for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
        const QString name = SubItem(ListView->topLevelItem(i), FieldResultFileName);
        if (name.startsWith(base)) taken.insert(name);
    }
    QString candidate = base;
    for (int n = 1; taken.contains(candidate); ++n) candidate = base + QString::number(n);
    return candidate;
}

void TForm2::AddPair(const QString& FileA, const QString& FileB, const QString& DirA, const QString& DirB)
{
    auto* item = new QTreeWidgetItem();
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Checked);
    item->setText(0, QString::fromUtf8(kNotChecked));
    const QString fields[PairFieldCount] = {FileA,
                                            FileB,
                                            DirA,
                                            DirB,
                                            QString::fromLatin1(kCodeNotChecked),
                                            QString::fromUtf8(kNotCheckedMessage),
                                            UniqueResultFileName(FileA)};
    for (int f = 0; f < PairFieldCount; ++f) SetSubItem(item, f, fields[f]);
    // The shown columns elide in the middle; the tooltip keeps the whole name.
    for (int f : {FieldFileA, FieldFileB, FieldDirA, FieldDirB}) item->setToolTip(1 + f, fields[f]);
    ListView->addTopLevelItem(item);
}

void TForm2::BtnInsClick(QObject*)
{
    QListWidgetItem* a = ListBoxL->selectedItems().value(0);
    QListWidgetItem* b = ListBoxR->selectedItems().value(0);
    if (!a) {
        Dialogs::Message(QStringLiteral("TextA候補を選択してください"));
        return;
    }
    if (!b) {
        Dialogs::Message(QStringLiteral("TextB候補を選択してください"));
        return;
    }
    const QString fileA = a->text();
    const QString fileB = b->text();
    if (DirA == DirB && fileA == fileB) {
        Dialogs::Message(QStringLiteral("選択したファイルは同一ファイルです"));
        return;
    }
    AddPair(fileA, fileB, DirA, DirB);
    RemoveCandidate(ListBoxL, a);
    RemoveCandidate(ListBoxR, b);
}

// A list moves its selection to the next entry when the selected one goes;
// a second 挿入 would then pair files nobody chose. The list is left with
// no selection instead.
void TForm2::RemoveCandidate(QListWidget* List, QListWidgetItem* Item)
{
    const bool wasSelected = Item->isSelected();
    delete List->takeItem(List->row(Item));
    if (!wasSelected) return;
    List->setCurrentItem(nullptr);
    List->clearSelection();
}

// Their result files stay in the result folder. The status bar then says
// nothing of the pairs that are gone.
void TForm2::BtnDelClick(QObject*)
{
    const QList<QTreeWidgetItem*> doomed = ListView->selectedItems();
    if (doomed.isEmpty()) return;
    DeletingPairs = true;
    qDeleteAll(doomed);
    DeletingPairs = false;
    Status->SetPanelText(2, QString());
}
