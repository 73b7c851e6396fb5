// The main window's form data: every control with its name, caption, hint,
// size and Tag, and the window's place on the screen. Behaviour is wired
// elsewhere.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "options/settingsfile.h"
#include "platform/editor/teditor.h"
#include "platform/ui/elidinglabel.h"
#include "platform/ui/formparts.h"
#include "platform/ui/paintbox.h"
#include "platform/ui/statusbar.h"
#include "window/tform1.h"

using tovali::NewPanel;
using tovali::NewTightLayout;
using tovali::StatusBar;
using tovali::TEditor;

namespace {

// The bar's width centres the 24-pixel command buttons: (30 − 24) / 2 = 3 pixels on each side, as
// createBar places them.
constexpr int kBarWidth = 30;
// Fixed height of the menu panel; the six command buttons stacked from top 2 end at 2 + 6 × 24 =
// 146, inside it.
constexpr int kMenuHeight = 149;
constexpr int kCommandButtonSize = 24;
// Square title buttons; the title panel is this plus 4 (26 pixels) high, room for its row's
// 1-pixel top and bottom margins.
constexpr int kTitleButtonSize = 22;
constexpr int kSplitterWidth = 4;
// Each pane base's minimum width and height; with collapsing switched off, the splitter never
// drags a pane below it.
constexpr int kPaneMinimum = 100;
constexpr int kDetailsHeight = 57;
constexpr int kDetailsLabelWidth = 52;

// Shared by both panes, the details pane and its two labels, so the labels' rows and the details
// pane's rows are measured in the same face.
const char* const kPaneFace = "ＭＳ ゴシック";

// A stored side and the frame's part of it, in 64 bits: the file may hold
// any 32-bit number.
int WithFrame(int side, int frame)
{
    // Summed in 64 bits and clamped only at the top: a stored width of 2147483000 plus a 16-pixel
    // frame gives INT_MAX instead of wrapping negative.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{side} + frame, INT_MAX));
}

// The size is the client area's and the place the frame's, as Qt's resize
// and move take them, so the frame is added to the size before the window is
// fitted onto the area and taken off again after. Fitted without its frame,
// a window as high as the screen would have its status bar below it.
tovali::options::Settings FittedWithFrame(tovali::options::Settings s, const QMargins& frame)
{
    // With no primary screen the settings come back as they were, with no frame added or taken
    // off.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return s;
    const QRect area = primary->availableGeometry();
    // For frame margins of 8, 31, 8 and 8, the outer size is 16 wider and 39 higher: a stored 800
    // × 600 is fitted as 816 × 639.
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    s.W = WithFrame(s.W, frameWidth);
    s.H = WithFrame(s.H, frameHeight);
    // The fitter sees the outer size and the available area as left, top, width and height.
    tovali::options::FitWindowOnScreen(s, {area.left(), area.top(), area.width(), area.height()});
    // Whatever the fitter changed stays in the client size: an outer width cut to a 1920-pixel
    // area leaves 1904 with that frame.
    s.W -= frameWidth;
    s.H -= frameHeight;
    return s;
}

// A flat, unfocusable square button with a 16-pixel standard icon and Tag 0, which callers may
// overwrite.
QToolButton* NewSpeedButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon,
                            int size)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // Clicking the button leaves keyboard focus in the editor pane that had it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(size, size);
    button->setIconSize(QSize(16, 16));
    button->setIcon(button->style()->standardIcon(icon));
    tovali::SetTag(button, 0);
    return button;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Tag and checkability default to 0 and off; the Excel items pass 1 and 2, and pane B's
// change-line item passes 2.
QAction* AddItem(QMenu* menu, const QString& name, const QString& caption, int tag = 0, bool checkable = false)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(checkable);
    tovali::SetTag(item, tag);
    return item;
}

QAction* AddSeparator(QMenu* menu, const QString& name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

// The submenu and its action get findable names, for example "N3" and "N3Item".
QMenu* AddSubmenu(QMenu* menu, const QString& name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name + QStringLiteral("Item"));
    return sub;
}

// The part of a pane's title bar after its caption: the buttons and the file
// label. However narrow the pane, the strip keeps the width its buttons need
// and is cut at the pane's edge, rather than pressed over the caption.
class ClippedStrip : public QWidget {
public:
    // The ignored horizontal policy lets the row give this widget any width, down to zero; the
    // inner strip sits in no layout and is placed only by resizeEvent.
    explicit ClippedStrip(QWidget* parent) : QWidget(parent), strip_(new QWidget(this))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QWidget* Strip() const { return strip_; }
    // The row is asked for the strip's full width when there is room, but may shrink this widget
    // to nothing, so the caption before it is never squeezed.
    QSize sizeHint() const override { return strip_->sizeHint(); }
    QSize minimumSizeHint() const override { return QSize(0, strip_->minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The strip is never narrower than its minimum: in an 80-pixel clip with a 200-pixel
        // minimum it stays 200 wide, and Qt clips the 120 pixels past the parent's edge.
        strip_->setGeometry(0, 0, std::max(width(), strip_->minimumSizeHint().width()), height());
    }

private:
    QWidget* strip_;
};

// Two small windows with title bars, side by side or one above the other.
QPixmap LayoutGlyph(bool sideBySide)
{
    // A transparent 16 × 16 image; side by side the two 7 × 14 windows start at x 0 and 8, leaving
    // column 7 empty, stacked they start at y 0 and 8.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QRect first = sideBySide ? QRect(0, 1, 7, 14) : QRect(1, 0, 14, 7);
    const QRect second = sideBySide ? QRect(8, 1, 7, 14) : QRect(1, 8, 14, 7);
    for (const QRect& r : {first, second}) {
        p.fillRect(r, Qt::white);
        // The top two rows of each window are filled navy as its title bar; the outline is drawn
        // inset by one pixel on the right and bottom so the 1-pixel pen stays inside the
        // rectangle.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 2), QColor(0, 0, 128));
        p.setPen(QColor(64, 64, 64));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    return pixmap;
}

}  // namespace

void TForm1::createControls()
{
    // Order matters: menus exist before the panes take PopupMenu1 and PopupMenu2, and
    // setFormDefaults runs last because it needs MemoA, MemoB, InfoMemo and the two labels.
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("TovaliDiff"));
    createImageList();
    createMenus();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    auto* column = NewTightLayout<QVBoxLayout>(client);
    // The body row has no parent of its own; added with stretch 1, it takes all the height the
    // details pane and status bar leave.
    auto* body = NewTightLayout<QHBoxLayout>(nullptr);
    column->addLayout(body, 1);
    setCentralWidget(client);

    createBar();
    createPanes();
    body->addWidget(PnlBar);
    body->addWidget(PnlMain, 1);
    createDetailsPane();
    column->addWidget(PnlUpdate);
    createStatusBar();
    column->addWidget(Status);
    createCodePanel();
    setFormDefaults();
}

// Index 0 holds the side-by-side glyph, index 1 the stacked one.
void TForm1::createImageList() { ImageList = {LayoutGlyph(true), LayoutGlyph(false)}; }

void TForm1::createBar()
{
    PnlBar = NewPanel(this, "PnlBar");
    PnlBar->setFixedWidth(kBarWidth);
    auto* stack = NewTightLayout<QVBoxLayout>(PnlBar);

    PnlMenu = NewPanel(PnlBar, "PnlMenu");
    PnlMenu->setFixedHeight(kMenuHeight);
    stack->addWidget(PnlMenu);
    struct Command {
        QToolButton* TForm1::*member;
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
    };
    const Command commands[] = {
        {&TForm1::BtnChk, "BtnChk", "比較チェック実行", QStyle::SP_MediaPlay},
        {&TForm1::BtnChks, "BtnChks", "一括チェック", QStyle::SP_FileDialogDetailedView},
        {&TForm1::BtnForm, "BtnForm", "配置変更", QStyle::SP_CustomBase},
        {&TForm1::BtnSet, "BtnSet", "環境設定", QStyle::SP_FileDialogContentsView},
        {&TForm1::BtnVer, "BtnVer", "バージョン情報", QStyle::SP_MessageBoxInformation},
        {&TForm1::BtnHelp, "BtnHelp", "ヘルプ", QStyle::SP_TitleBarContextHelpButton},
    };
    // Button tops run 2, 26, 50, 74, 98 and 122, each 24 below the last.
    int top = 2;
    for (const Command& c : commands) {
        QToolButton* button = NewSpeedButton(PnlMenu, c.name, QString::fromUtf8(c.hint), c.icon, kCommandButtonSize);
        button->move((kBarWidth - kCommandButtonSize) / 2, top);
        top += kCommandButtonSize;
        // The pointer to member stores each button in its own field, so the table alone decides a
        // button's name, hint, icon and field.
        this->*c.member = button;
    }
    BtnForm->setIcon(QIcon());  // the layout's glyph comes with creation

    // A sunken box under the fixed menu panel; with stretch 1 it takes the rest of the bar's
    // height, and TextArea fills it.
    PnlErr = NewPanel(PnlBar, "PnlErr", QFrame::Box);
    PnlErr->setFrameShadow(QFrame::Sunken);
    PnlErr->setLineWidth(1);
    stack->addWidget(PnlErr, 1);
    auto* inside = NewTightLayout<QVBoxLayout>(PnlErr);
    TextArea = new tovali::PaintBox(PnlErr);
    TextArea->setObjectName(QStringLiteral("TextArea"));
    inside->addWidget(TextArea);
}

// Every child is named from the side letter ("A" gives PnlATitle, LblATitle, BtnALoad to BtnAUp,
// LblAFile and MemoA); createPanes looks them up by these names, so a name changed here must
// change there too.
QFrame* TForm1::createPaneBase(const QString& side, int downTag, int upTag)
{
    const QByteArray s = side.toLatin1();
    QFrame* base = NewPanel(Splitter, ("Pnl" + s + "Base").constData());
    base->setMinimumSize(kPaneMinimum, kPaneMinimum);
    auto* stack = NewTightLayout<QVBoxLayout>(base);

    QFrame* title = NewPanel(base, ("Pnl" + s + "Title").constData(), QFrame::StyledPanel);
    title->setFixedHeight(kTitleButtonSize + 4);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 1, 2, 1);
    row->setSpacing(1);
    // The caption is "Text" plus the side letter, for example "TextA", in bold.
    QLabel* name = NewLabel(title, ("Lbl" + s + "Title").constData(), QStringLiteral("Text") + side);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    row->addWidget(name);
    // With stretch 1 the clipped strip takes all the row's width after the caption.
    auto* clip = new ClippedStrip(title);
    row->addWidget(clip, 1);
    auto* strip = NewTightLayout<QHBoxLayout>(clip->Strip());
    strip->setSpacing(1);
    strip->addSpacing(6);

    struct TitleButton {
        const char* what;
        const char* hint;
        QStyle::StandardPixmap icon;
        int tag;
    };
    // Only the arrow buttons carry a tag: 1 and 2 for pane A, 3 and 4 for pane B, as createPanes
    // passes them.
    const TitleButton buttons[] = {
        {"Load", "開く", QStyle::SP_DialogOpenButton, 0},  {"Save", "保存", QStyle::SP_DialogSaveButton, 0},
        {"New", "新規", QStyle::SP_FileIcon, 0},           {"Dn", "エラー行下へ", QStyle::SP_ArrowDown, downTag},
        {"Up", "エラー行上へ", QStyle::SP_ArrowUp, upTag},
    };
    for (const TitleButton& b : buttons) {
        // A nonzero tag puts a 6-pixel gap before each arrow button, parting the arrows from the
        // file buttons and from each other.
        if (b.tag) strip->addSpacing(6);
        QToolButton* button = NewSpeedButton(clip->Strip(), ("Btn" + s + b.what).constData(), QString::fromUtf8(b.hint),
                                             b.icon, kTitleButtonSize);
        // Overwrites the Tag 0 NewSpeedButton gave, with 0 for the file buttons.
        tovali::SetTag(button, b.tag);
        strip->addWidget(button);
    }
    strip->addSpacing(8);
    // A long name is shortened in its middle; the tooltip keeps the path.
    auto* file = new tovali::ElidingLabel(clip->Strip());
    file->setObjectName(QString::fromLatin1("Lbl" + s + "File"));
    tovali::SetTag(file, 0);
    strip->addWidget(file, 1);
    stack->addWidget(title);

    // The editor, named for example "MemoA", takes all the height below the title bar.
    auto* memo = new TEditor(base);
    memo->setObjectName(QStringLiteral("Memo") + side);
    stack->addWidget(memo, 1);
    return base;
}

void TForm1::createPanes()
{
    PnlMain = NewPanel(this, "PnlMain");
    auto* fill = NewTightLayout<QVBoxLayout>(PnlMain);
    Splitter = new QSplitter(Qt::Horizontal, PnlMain);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(kSplitterWidth);
    // No handle can be dragged far enough to hide a pane; together with the bases' minimum size,
    // each pane stays at least 100 pixels wide.
    Splitter->setChildrenCollapsible(false);
    fill->addWidget(Splitter);

    PnlABase = createPaneBase(QStringLiteral("A"), 1, 2);
    PnlBBase = createPaneBase(QStringLiteral("B"), 3, 4);
    Splitter->addWidget(PnlABase);
    Splitter->addWidget(PnlBBase);
    // Equal stretch factors share any extra width evenly between the two panes.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 1);

    // The argument is used only for its type: passing the QToolButton* field makes findChild look
    // for a QToolButton; a name that matches nothing leaves the field null.
    const auto find = [this](auto* kind, const char* name) {
        return findChild<std::remove_pointer_t<decltype(kind)>*>(QString::fromLatin1(name));
    };
    PnlATitle = find(PnlATitle, "PnlATitle");
    LblATitle = find(LblATitle, "LblATitle");
    BtnALoad = find(BtnALoad, "BtnALoad");
    BtnASave = find(BtnASave, "BtnASave");
    BtnANew = find(BtnANew, "BtnANew");
    BtnADn = find(BtnADn, "BtnADn");
    BtnAUp = find(BtnAUp, "BtnAUp");
    LblAFile = find(LblAFile, "LblAFile");
    MemoA = find(MemoA, "MemoA");
    PnlBTitle = find(PnlBTitle, "PnlBTitle");
    LblBTitle = find(LblBTitle, "LblBTitle");
    BtnBLoad = find(BtnBLoad, "BtnBLoad");
    BtnBSave = find(BtnBSave, "BtnBSave");
    BtnBNew = find(BtnBNew, "BtnBNew");
    BtnBDn = find(BtnBDn, "BtnBDn");
    BtnBUp = find(BtnBUp, "BtnBUp");
    LblBFile = find(LblBFile, "LblBFile");
    MemoB = find(MemoB, "MemoB");
    // The panes' tags 1 and 2 match the tags createPaneMenu gives their popup menus.
    MemoA->SetTag(1);
    MemoB->SetTag(2);
    MemoA->SetPopupMenu(PopupMenu1);
    MemoB->SetPopupMenu(PopupMenu2);
}

void TForm1::createDetailsPane()
{
    // A fixed 57-pixel strip below the panes, hidden at the end of this method.
    PnlUpdate = NewPanel(this, "PnlUpdate");
    PnlUpdate->setFixedHeight(kDetailsHeight);
    auto* row = NewTightLayout<QHBoxLayout>(PnlUpdate);

    Panel1 = NewPanel(PnlUpdate, "Panel1", QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setFixedWidth(kDetailsLabelWidth);
    row->addWidget(Panel1);
    // Panel1 has no layout, so the close button is placed by hand at 10 × 10 pixels, with a
    // 9-pixel font so "×" fits.
    BtnUpdClose = new QToolButton(Panel1);
    BtnUpdClose->setObjectName(QStringLiteral("BtnUpdClose"));
    BtnUpdClose->setText(QStringLiteral("×"));
    BtnUpdClose->setToolTip(QStringLiteral("閉じる"));
    BtnUpdClose->setFocusPolicy(Qt::NoFocus);
    BtnUpdClose->setGeometry(1, 1, 10, 10);
    QFont tiny = BtnUpdClose->font();
    tiny.setPixelSize(9);
    BtnUpdClose->setFont(tiny);
    // Placed later, by setFormDefaults, once the details pane's row height and row tops are known.
    Label3 = NewLabel(Panel1, "Label3", QStringLiteral("TextA"));
    Label4 = NewLabel(Panel1, "Label4", QStringLiteral("TextB"));

    InfoMemo = new TEditor(PnlUpdate);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->SetPopupMenu(PopupMenu3);
    row->addWidget(InfoMemo, 1);
    PnlUpdate->hide();
}

void TForm1::createCodePanel()
{
    // The label stands at (8, 4) and the combo spans x 72 to 217. The item order must follow the
    // code values, as the file code sets and reads the index as a text code, with index 0 as
    // automatic detection.
    PnlCode = NewPanel(this, "PnlCode");
    PnlCode->setFixedSize(239, 22);
    Label5 = NewLabel(PnlCode, "Label5", QStringLiteral("文字コード"));
    Label5->move(8, 4);
    CmbCode = new QComboBox(PnlCode);
    CmbCode->setObjectName(QStringLiteral("CmbCode"));
    CmbCode->addItems(
        {QStringLiteral("自動判定"), QStringLiteral("SJIS"), QStringLiteral("EUC"), QStringLiteral("UTF8")});
    CmbCode->setGeometry(72, 0, 145, 22);
    PnlCode->hide();
}

void TForm1::createStatusBar()
{
    // Seven panels in order: "進捗", an empty 110-pixel panel, "ERR A" with a lowered empty panel
    // after it, "ERR B" with another, and a last lowered panel.
    Status = new StatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    using B = StatusBar::Bevel;
    struct PanelSpec {
        int width;
        Qt::Alignment alignment;
        B bevel;
        const char* text;
    };
    const PanelSpec panels[] = {
        {40, Qt::AlignRight, B::None, "進捗"},  {110, Qt::AlignHCenter, B::None, ""},
        {50, Qt::AlignRight, B::None, "ERR A"}, {50, Qt::AlignHCenter, B::Lowered, ""},
        {50, Qt::AlignRight, B::None, "ERR B"}, {50, Qt::AlignHCenter, B::Lowered, ""},
        {50, Qt::AlignLeft, B::Lowered, ""},
    };
    // AddPanel's returned index tells SetPanelText which panel gets the text.
    for (const PanelSpec& p : panels)
        Status->SetPanelText(Status->AddPanel(p.width, p.alignment, p.bevel), QString::fromUtf8(p.text));

    // Form data places the bar on the window; creation moves it into panel 1.
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, 110);
    Progress->setValue(0);
    Progress->setTextVisible(false);
    // 105 × 17 fits within the 110-pixel panel 1 the bar is moved into.
    Progress->setGeometry(0, 0, 105, 17);
}

QMenu* TForm1::createPaneMenu(const QString& side)
{
    // "A" picks each first name and Tag 1; any other side gets the B names and Tag 2.
    const bool a = side == QLatin1String("A");
    const auto pick = [a](const char* nameA, const char* nameB) { return QString::fromLatin1(a ? nameA : nameB); };
    auto* menu = new QMenu(this);
    menu->setObjectName(pick("PopupMenu1", "PopupMenu2"));
    tovali::SetTag(menu, a ? 1 : 2);

    QMenu* edit = AddSubmenu(menu, pick("N3", "N4"), QStringLiteral("編集"));
    QAction* allSet = AddItem(edit, pick("PopAAllSet", "PopBAllSet"), QStringLiteral("すべて選択"));
    QAction* sort = AddItem(edit, pick("PopSortA", "popSortB"), QStringLiteral("ソート"));
    QAction* sep1 = AddSeparator(menu, pick("N1", "MenuItem2"));
    QAction* copy = AddItem(menu, pick("PopACopy", "PopBCopy"), QStringLiteral("コピー"));
    QAction* cut = AddItem(menu, pick("PopACut", "PopBCut"), QStringLiteral("切り取り"));
    QAction* paste = AddItem(menu, pick("PopAPaste", "PopBPaste"), QStringLiteral("貼り付け"));
    QAction* sep2 = AddSeparator(menu, pick("N5", "MenuItem6"));
    QAction* undo = AddItem(menu, pick("PopAUndo", "PopBUndo"), QStringLiteral("元に戻す"));
    QAction* sep3 = AddSeparator(menu, pick("N2", "MenuItem8"));
    // The three display items are checkable; only B's change-line item carries a tag, 2.
    QAction* showErr = AddItem(menu, pick("PopAShowErr", "PopBShowErr"), QStringLiteral("同一行非表示"), 0, true);
    QAction* updShow = AddItem(menu, pick("PopAUpdShow", "PopBUpdShow"), QStringLiteral("変更行表示"), a ? 0 : 2, true);
    QAction* noErr = AddItem(menu, pick("PopANoErrShow", "PopBNoErrShow"), QStringLiteral("エラー行非表示"), 0, true);
    QMenu* excel = AddSubmenu(menu, pick("Excel1", "N6"), QStringLiteral("Ｅｘｃｅｌ 連携"));
    // The Excel items carry tags 1 and 2, telling all lines apart from differences.
    QAction* exAll = AddItem(excel, pick("PopAExAll", "PopBExAll"), QStringLiteral("全行出力"), 1);
    QAction* exPart = AddItem(excel, pick("PopAExPart", "PopBExPart"), QStringLiteral("差分出力"), 2);

    (a ? N3 : N4) = edit;
    (a ? PopAAllSet : PopBAllSet) = allSet;
    (a ? PopSortA : popSortB) = sort;
    (a ? N1 : MenuItem2) = sep1;
    (a ? PopACopy : PopBCopy) = copy;
    (a ? PopACut : PopBCut) = cut;
    (a ? PopAPaste : PopBPaste) = paste;
    (a ? N5 : MenuItem6) = sep2;
    (a ? PopAUndo : PopBUndo) = undo;
    (a ? N2 : MenuItem8) = sep3;
    (a ? PopAShowErr : PopBShowErr) = showErr;
    (a ? PopAUpdShow : PopBUpdShow) = updShow;
    (a ? PopANoErrShow : PopBNoErrShow) = noErr;
    (a ? Excel1 : N6) = excel;
    (a ? PopAExAll : PopBExAll) = exAll;
    (a ? PopAExPart : PopBExPart) = exPart;
    // Each conditional assignment above stores the item in the A or B field, so these fields must
    // have matching types.
    return menu;
}

void TForm1::createMenus()
{
    PopupMenu1 = createPaneMenu(QStringLiteral("A"));
    PopupMenu2 = createPaneMenu(QStringLiteral("B"));
    // InfoMemo's own menu, with a single copy item.
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    PopInfoCopy = AddItem(PopupMenu3, QStringLiteral("PopInfoCopy"), QStringLiteral("コピー"));
}

// The panes' settings before the settings file is read; they are also the
// defaults of the file's pane keys.
void TForm1::setFormDefaults()
{
    for (TEditor* pane : {MemoA, MemoB}) {
        pane->SetFontName(QString::fromUtf8(kPaneFace));
        pane->SetFontSize(10);
        pane->SetFontColor(tovali::clBlack);
        pane->SetColor(tovali::clWhite);
        pane->Colors().SetReserveColor(tovali::clRed);
        pane->Colors().SetReserveBold(true);
        pane->Caret().SetTabSpaceCount(2);
        pane->Marks().SetRetMarkVisible(false);
        pane->Marks().SetEofMarkVisible(false);
        // The panes have no scroll bars of their own; InfoMemo, below, gets a horizontal one.
        pane->SetScrollBars(tovali::TScrollStyle::ssNone);
        pane->SetRulerVisible(true);
        pane->SetLeftbarVisible(true);
        pane->Caret().SetFreeCaret(true);
    }

    InfoMemo->SetFontName(QString::fromUtf8(kPaneFace));
    InfoMemo->SetFontPixelHeight(13);
    InfoMemo->Margin().SetTop(2);
    InfoMemo->SetScrollBars(tovali::TScrollStyle::ssHorizontal);
    InfoMemo->SetRulerVisible(false);
    InfoMemo->SetLeftbarVisible(false);
    InfoMemo->Colors().SetSelectColor(tovali::clWhite);
    InfoMemo->Colors().SetSelectBkColor(tovali::clNavy);
    InfoMemo->Caret().SetTabSpaceCount(4);
    // The details pane shows information only and takes no edits.
    InfoMemo->SetReadOnly(true);

    // The labels stand beside the details pane's two rows, whatever height
    // the face gives a row.
    QFont face(QString::fromUtf8(kPaneFace));
    face.setPixelSize(13);
    // The labels sit by InfoMemo's frame width plus each row's top, read only after its face,
    // pixel height and top margin are set above: with a 1-pixel frame and rows at 2 and 15, they
    // stand at y 3 and 16.
    const int rowTop = InfoMemo->frameWidth();
    for (QLabel* label : {Label3, Label4}) {
        label->setFont(face);
        label->setFixedHeight(InfoMemo->RowHeight());
    }
    Label3->move(14, rowTop + InfoMemo->RowTop(0));
    Label4->move(14, rowTop + InfoMemo->RowTop(1));
}

// ---------------------------------------------------------------------------
// Window place

void TForm1::PlaceWindow(const tovali::options::Settings& Settings)
{
    // Until a native window exists the margins are zero, so the size is fitted without a frame and
    // FitWithFrame fits it again later.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const tovali::options::Settings shown = FittedWithFrame(Settings, frame);
    // The window cannot be smaller than its controls need.
    resize(QSize(shown.W, shown.H).expandedTo(minimumSizeHint()));
    move(shown.Left, shown.Top);
    // The flag and the placed geometry, taken after resize and move, let FitWithFrame fit once,
    // and only when nothing has moved the window since.
    FrameFitPending = true;
    PlacedGeometry = QRect(pos(), size());
    // Maximised only after the normal size and place are set, so restoring the window returns to
    // the stored place.
    if (Settings.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// Some platforms know the frame when the window is shown, others once the
// window manager has framed it, which moves the client area.
void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    FitWithFrame();
}

void TForm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FitWithFrame();
}

// Once: after that the window is where the user puts it, also in part off
// the screen. A maximised window waits until it is first shown normal, as
// the stored place is the normal window's.
void TForm1::FitWithFrame()
{
    // Waits until the window is visible and in no state but active; a maximised, minimised or
    // full-screen window keeps the fit pending.
    if (!FrameFitPending || !isVisible() || (windowState() & ~Qt::WindowActive) != Qt::WindowNoState) return;
    const QWindow* handle = windowHandle();
    // With the frame still unknown, the fit stays pending and the next show or move tries again.
    if (!handle || handle->frameMargins().isNull()) return;
    // Cleared before anything is moved, so the move below, which raises moveEvent again, returns
    // at once.
    FrameFitPending = false;
    // A size or place given since (by the program, or the window manager's
    // own placement) is not the stored one, and stays.
    if (QRect(pos(), size()) != PlacedGeometry) return;
    tovali::options::Settings now;
    now.Left = x();
    now.Top = y();
    now.W = width();
    now.H = height();
    const tovali::options::Settings shown = FittedWithFrame(now, handle->frameMargins());
    // Only the parts the fit changed are applied, so a window already inside the screen is left
    // untouched.
    if (shown.W != now.W || shown.H != now.H) resize(QSize(shown.W, shown.H).expandedTo(minimumSizeHint()));
    if (shown.Left != now.Left || shown.Top != now.Top) move(shown.Left, shown.Top);
}
