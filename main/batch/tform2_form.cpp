// The batch window's form data: every control with its name, caption, size
// and place. Behaviour is wired in tform2.cpp.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "batch/tform2.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/formparts.h"
#include "platform/ui/statusbar.h"

using tovali::CentreOnScreen;
using tovali::FormFace;
using tovali::NewPanel;
using tovali::NewTightLayout;
using tovali::StatusBar;

namespace {

// The window's first size; kFormHeight is also split between the two panels at the splitter, 185
// pixels to the pairs and 484 − 185 = 299 to the candidates.
constexpr int kFormWidth = 376;
constexpr int kFormHeight = 484;
constexpr int kPairPanelHeight = 185;
// The pair panel's least height; the splitter does not collapse its children, so dragging the
// border can shrink the pairs to 100 pixels but never hide them.
constexpr int kPairPanelMinimum = 100;
constexpr int kMenuHeight = 28;
// The inner height of a candidate header: it is fixed at 26 pixels, and 1-pixel top and bottom
// margins leave 24 for the 22-pixel buttons and the label.
constexpr int kHeaderHeight = 24;
constexpr int kHeaderButtonSize = 22;
constexpr int kListFontPixels = 13;
constexpr int kFormFontPixels = 12;

// Labels and patterns alternate, split at '|': text files first, then all files.
const char* const kTextFilter = "テキストファイル(*.txt)|*.txt|全てのファイル|*.*";

// An empty caption gives an icon-only button, as in the candidate headers. No focus policy means a
// click leaves the keyboard focus where it was, so Space and Ctrl+A still reach ListView after a
// button is pressed.
QToolButton* NewButton(QWidget* parent, const char* name, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setIcon(button->style()->standardIcon(icon));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// Must run before connectEvents, which connects to the controls built here. The splitter holds the
// pair panel above the candidate panel.
void TForm2::createControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("一括チェック"));
    setFont(FormFace(kFormFontPixels));
    resize(kFormWidth, kFormHeight);
    CentreOnScreen(this);

    auto* column = NewTightLayout<QVBoxLayout>(this);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(4);
    column->addWidget(Splitter1);

    createPairPanel();
    createCandidatePanel();
    Splitter1->addWidget(PnlMain);
    Splitter1->addWidget(PnlSub);
    // On a resize the pair panel keeps its height and the candidate panel takes all the change.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kPairPanelHeight, kFormHeight - kPairPanelHeight});
    createDialogs();
}

void TForm2::createPairPanel()
{
    PnlMain = NewPanel(this, "PnlMain");
    PnlMain->setMinimumHeight(kPairPanelMinimum);
    auto* stack = NewTightLayout<QVBoxLayout>(PnlMain);

    ListView = new QTreeWidget(PnlMain);
    ListView->setObjectName(QStringLiteral("ListView"));
    ListView->setFont(FormFace(kListFontPixels));
    ListView->setRootIsDecorated(false);
    ListView->setItemsExpandable(false);
    ListView->setUniformRowHeights(true);
    // Several rows may be selected, each selected as a whole row; 解除 removes every selected pair,
    // and Space ticks them together.
    ListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Together with the item flags ShowNewPair sets (no ItemIsEditable), a double click only
    // reopens the pair and never edits a cell, so the texts stay as ShowPair writes them.
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->setAllColumnsShowFocus(true);
    // Long names and folders keep their beginning and their end.
    ListView->setTextElideMode(Qt::ElideMiddle);
    ListView->setHeaderLabels({QStringLiteral("結果"), QStringLiteral("TextA"), QStringLiteral("TextB"),
                               QStringLiteral("PathA"), QStringLiteral("PathB")});
    // Columns 結果, TextA and TextB are 80 pixels wide and PathA is 50.
    const int widths[] = {80, 80, 80, 50};
    for (int c = 0; c < 4; ++c) ListView->setColumnWidth(c, widths[c]);
    // PathB takes the rest.
    ListView->header()->setStretchLastSection(false);
    ListView->header()->setSectionResizeMode(4, QHeaderView::Stretch);
    stack->addWidget(ListView, 1);

    PnlMenu = NewPanel(PnlMain, "PnlMenu");
    PnlMenu->setFixedHeight(kMenuHeight);
    auto* row = new QHBoxLayout(PnlMenu);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    BtnChks = NewButton(PnlMenu, "BtnChks", QStringLiteral("一括ﾁｪｯｸ"), QStyle::SP_MediaPlay);
    ChkAuto = new QCheckBox(QStringLiteral("自動登録"), PnlMenu);
    ChkAuto->setObjectName(QStringLiteral("ChkAuto"));
    // Automatic pairing is on from the start, so a new candidate whose name the other list holds
    // becomes a pair at once.
    ChkAuto->setChecked(true);
    BtnIns = NewButton(PnlMenu, "BtnIns", QStringLiteral("挿入"), QStyle::SP_ArrowUp);
    BtnDel = NewButton(PnlMenu, "BtnDel", QStringLiteral("解除"), QStyle::SP_DialogDiscardButton);
    row->addWidget(BtnChks);
    row->addSpacing(8);
    row->addWidget(ChkAuto);
    row->addStretch(1);
    row->addWidget(BtnIns);
    row->addWidget(BtnDel);
    stack->addWidget(PnlMenu);
}

// The names and members of one side's candidate panel.
struct TForm2::CandidateSide {
    // The object names given to the side's widgets; the pointers to members below name the TForm2
    // field that receives each widget, so one function builds both sides.
    const char* panel;
    const char* header;
    const char* label;
    const char* caption;
    const char* open;
    const char* clear;
    const char* list;
    QFrame* TForm2::*Panel;
    QFrame* TForm2::*Header;
    QLabel* TForm2::*Label;
    QToolButton* TForm2::*Open;
    QToolButton* TForm2::*Clear;
    QListWidget* TForm2::*List;
};

// Builds a header (label, open and clear buttons) above a list, stores each widget through the
// side's member pointers, and returns the half for the caller to place in the row.
QFrame* TForm2::createCandidateSide(const CandidateSide& side)
{
    QFrame* half = NewPanel(PnlSub, side.panel);
    auto* stack = NewTightLayout<QVBoxLayout>(half);
    QFrame* header = NewPanel(half, side.header, QFrame::StyledPanel);
    header->setFixedHeight(kHeaderHeight + 2);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(1);
    // The captions are full-width text held as UTF-8 bytes, hence fromUtf8 and not fromLatin1.
    auto* label = new QLabel(QString::fromUtf8(side.caption), header);
    label->setObjectName(QString::fromLatin1(side.label));
    row->addWidget(label, 1);
    QToolButton* open = NewButton(header, side.open, QString(), QStyle::SP_DialogOpenButton);
    QToolButton* clear = NewButton(header, side.clear, QString(), QStyle::SP_DialogResetButton);
    open->setToolTip(QStringLiteral("開く"));
    clear->setToolTip(QStringLiteral("クリア"));
    for (QToolButton* button : {open, clear}) {
        button->setFixedSize(kHeaderButtonSize, kHeaderButtonSize);
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    stack->addWidget(header);

    auto* list = new QListWidget(half);
    list->setObjectName(QString::fromLatin1(side.list));
    // The list shows its candidates in the order they are held.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    stack->addWidget(list, 1);

    this->*side.Panel = half;
    this->*side.Header = header;
    this->*side.Label = label;
    this->*side.Open = open;
    this->*side.Clear = clear;
    this->*side.List = list;
    return half;
}

void TForm2::createCandidatePanel()
{
    PnlSub = NewPanel(this, "PnlSub");
    auto* stack = NewTightLayout<QVBoxLayout>(PnlSub);
    // Made without a parent; adding it to stack later gives it one.
    auto* sides = NewTightLayout<QHBoxLayout>(nullptr);
    const CandidateSide a = {"PnlL",           "PnlBtnL",         "LblCandA",        "ＴｅｘｔＡ 候補",
                             "BtnOpenA",       "BtnClrA",         "ListBoxL",        &TForm2::PnlL,
                             &TForm2::PnlBtnL, &TForm2::LblCandA, &TForm2::BtnOpenA, &TForm2::BtnClrA,
                             &TForm2::ListBoxL};
    const CandidateSide b = {"PnlR",           "PnlBtnR",         "LblCandB",        "ＴｅｘｔＢ 候補",
                             "BtnOpenB",       "BtnClrB",         "ListBoxR",        &TForm2::PnlR,
                             &TForm2::PnlBtnR, &TForm2::LblCandB, &TForm2::BtnOpenB, &TForm2::BtnClrB,
                             &TForm2::ListBoxR};
    // Equal stretch over sizes the layout ignores gives each side half the
    // width, whatever the lists hold, and fixes no width the window could
    // not shrink below again.
    for (const CandidateSide* side : {&a, &b}) {
        QFrame* half = createCandidateSide(*side);
        half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        sides->addWidget(half, 1);
    }
    stack->addLayout(sides, 1);
    // Needs PnlSub, which parents the bar, so it comes after the panel is made.
    createStatusBar();
    stack->addWidget(Status);
}

void TForm2::createStatusBar()
{
    Status = new StatusBar(PnlSub);
    Status->setObjectName(QStringLiteral("Status"));
    using B = StatusBar::Bevel;
    // Panel 0 holds the fixed 進捗 label, panel 1 is left empty for the progress bar, and panel 2,
    // sunk, carries the selected pair's message.
    Status->SetPanelText(Status->AddPanel(40, Qt::AlignRight, B::None), QStringLiteral("進捗"));
    Status->AddPanel(110, Qt::AlignLeft, B::None);
    Status->AddPanel(50, Qt::AlignLeft, B::Lowered);
    // A message may hold any path; it is never markup.
    Status->PanelLabel(2)->setTextFormat(Qt::PlainText);

    // Form data places the bar on the window; creation moves it into panel 1.
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 100);
    Progress->setValue(0);
    Progress->setTextVisible(false);
    // 105 pixels fit panel 1's 110; FormCreate places the bar at x = 44, just past the 40-pixel
    // panel 0.
    Progress->setGeometry(0, 0, 105, 17);
}

// OpenDialog1 takes several files with a text filter; OpenDialog2 is given only its title and so
// stays at single selection. OpenCandidates reads FilePaths from either one.
void TForm2::createDialogs()
{
    OpenDialog1 = new tovali::TOtOpenDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Title = QStringLiteral("開く");
    OpenDialog1->AllowMultiSelect = true;
    OpenDialog1->Filter = QString::fromUtf8(kTextFilter);
    OpenDialog1->FilterIndex = 1;
    OpenDialog1->DefaultExt = QStringLiteral("txt");
    OpenDialog2 = new tovali::TOtOpenDialog(this);
    OpenDialog2->setObjectName(QStringLiteral("OpenDialog2"));
    OpenDialog2->Title = QStringLiteral("開く");
}
