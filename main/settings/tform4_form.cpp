// The settings window's form data: every control with its name, caption,
// place and Tag, and its start state. Behaviour is wired in tform4.cpp.
#include <QCheckBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "options/settingsfile.h"
#include "platform/ui/colordialog.h"
#include "platform/ui/formparts.h"
#include "settings/dialogform.h"
#include "settings/tform4.h"

namespace {

// The tab pages cover the whole client area.
constexpr int kClientWidth = 397;
constexpr int kClientHeight = 218;

// Names and places a control and hands back the same pointer with its own type, so one expression
// creates, places and stores it.
template <typename Control> Control* Place(Control* control, const char* name, const QRect& geometry)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// Tabs appear in the order of the calls, each with its caption.
QWidget* NewSheet(QTabWidget* pages, const char* name, const char* caption)
{
    auto* sheet = new QWidget(pages);
    sheet->setObjectName(QString::fromLatin1(name));
    pages->addTab(sheet, QString::fromUtf8(caption));
    return sheet;
}

}  // namespace

void TForm4::createControls()
{
    tovali::SetUpDialogForm(this, "Form4", QStringLiteral("環境設定"), QSize(kClientWidth, kClientHeight));

    // Everything below, built before connectEvents runs in the constructor, so none of the start
    // states set here reaches a handler.
    PageSys = Place(new QTabWidget(this), "PageSys", QRect(0, 0, kClientWidth, kClientHeight));
    TabSheet1 = NewSheet(PageSys, "TabSheet1", "エディッタ");
    TabSheet2 = NewSheet(PageSys, "TabSheet2", "チェック");
    TabSheet3 = NewSheet(PageSys, "TabSheet3", "その他");
    createEditorTab();
    createCheckTab();
    createOtherTab();
    // The editor page is the one shown first.
    PageSys->setCurrentWidget(TabSheet1);

    // A child of the window, reused by every colour button's click.
    ColorDialog = new tovali::ColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
}

void TForm4::createEditorTab()
{
    // The group boxes of the first page, each stored into its member by the loop.
    struct Box {
        QGroupBox* TForm4::*member;
        const char* name;
        const char* caption;
        QRect geometry;
    };
    // Three columns: x 4 to 140, 144 to 254 and 258 to 390, inside the 397-pixel width.
    const Box boxes[] = {
        {&TForm4::GroupBox3, "GroupBox3", "文字色", {4, 2, 136, 86}},
        {&TForm4::GroupBox4, "GroupBox4", "フォントとサイズ", {4, 90, 136, 48}},
        {&TForm4::GroupBox7, "GroupBox7", "キャレット", {4, 140, 136, 44}},
        {&TForm4::GroupBox2, "GroupBox2", "特殊文字表示", {144, 2, 110, 86}},
        {&TForm4::GroupBox6, "GroupBox6", "表示", {144, 90, 110, 94}},
        {&TForm4::GroupBox5, "GroupBox5", "TAB 幅", {258, 2, 132, 46}},
        {&TForm4::GroupBox1, "GroupBox1", "文字コード", {258, 50, 132, 70}},
    };
    for (const Box& b : boxes)
        this->*b.member = Place(new QGroupBox(QString::fromUtf8(b.caption), TabSheet1), b.name, b.geometry);

    // A colour button with its caption label, placed by column and row in GroupBox3.
    struct Colour {
        QToolButton* TForm4::*button;
        const char* buttonName;
        QLabel* TForm4::*label;
        const char* labelName;
        const char* caption;
        int column;
        int row;
    };
    const Colour colours[] = {
        {&TForm4::BtnWord, "BtnWord", &TForm4::Label1, "Label1", "文字", 0, 0},
        {&TForm4::BtnBack, "BtnBack", &TForm4::Label2, "Label2", "背景", 0, 1},
        {&TForm4::BtnFind, "BtnFind", &TForm4::Label3, "Label3", "検索", 0, 2},
        {&TForm4::BtnIns, "BtnIns", &TForm4::Label4, "Label4", "追加行", 1, 0},
        {&TForm4::BtnChg, "BtnChg", &TForm4::Label5, "Label5", "変更行", 1, 1},
        {&TForm4::BtnMov, "BtnMov", &TForm4::Label6, "Label6", "移動行", 1, 2},
    };
    for (const Colour& c : colours) {
        // Worked through for BtnIns (column 1, row 0): label at 70, 36 wide, top 20; button at 70
        // + 36 + 2 = 108, ending at 130 inside the 136-wide box.
        const int labelLeft = c.column ? 70 : 8;
        const int labelWidth = c.column ? 36 : 26;
        const int top = 20 + 21 * c.row;
        this->*c.label = Place(new QLabel(QString::fromUtf8(c.caption), GroupBox3), c.labelName,
                               QRect(labelLeft, top, labelWidth, 20));
        auto* button = Place(new QToolButton(GroupBox3), c.buttonName, QRect(labelLeft + labelWidth + 2, top, 22, 20));
        // The button's value is the colour this mark is drawn in, not the mark itself.
        button->setText(QStringLiteral("■"));
        this->*c.button = button;
    }

    ComboFont = Place(new QFontComboBox(GroupBox4), "ComboFont", QRect(6, 20, 86, 22));
    // A list to choose from: a name typed letter by letter would reach the
    // panes half typed.
    ComboFont->setEditable(false);
    // The size limits come from the settings module.
    SpinSize = Place(new QSpinBox(GroupBox4), "SpinSize", QRect(94, 20, 36, 22));
    SpinSize->setRange(tovali::options::kSmallestFontSize, tovali::options::kLargestFontSize);
    // Changed with its arrows only.
    SpinSize->findChild<QLineEdit*>()->setReadOnly(true);

    // Each check box names the group box it belongs to.
    struct Check {
        QCheckBox* TForm4::*member;
        QGroupBox* box;
        const char* name;
        const char* caption;
        QRect geometry;
    };
    const Check checks[] = {
        {&TForm4::ChkTabShow, GroupBox2, "ChkTabShow", "TAB", {8, 20, 96, 20}},
        {&TForm4::ChkDSpcShow, GroupBox2, "ChkDSpcShow", "全角空白", {8, 41, 96, 20}},
        {&TForm4::ChkRetShow, GroupBox2, "ChkRetShow", "改行", {8, 62, 96, 20}},
        {&TForm4::ChkHScr, GroupBox6, "ChkHScr", "横スクロール", {8, 19, 96, 18}},
        {&TForm4::ChkVScr, GroupBox6, "ChkVScr", "縦スクロール", {8, 37, 96, 18}},
        {&TForm4::ChkRuler, GroupBox6, "ChkRuler", "ルーラ", {8, 55, 96, 18}},
        {&TForm4::ChkRowNum, GroupBox6, "ChkRowNum", "行番号", {8, 73, 96, 18}},
        {&TForm4::ChkFreeCur, GroupBox7, "ChkFreeCur", "ﾌﾘｰｶｰｿﾙ", {8, 19, 120, 20}},
    };
    for (const Check& c : checks)
        this->*c.member = Place(new QCheckBox(QString::fromUtf8(c.caption), c.box), c.name, c.geometry);

    // Each radio carries a Tag read by its handler: the tab radios' tags are the widths
    // themselves, the code radios' tags 1 to 4 are mapped to text codes.
    struct Radio {
        QRadioButton* TForm4::*member;
        QGroupBox* box;
        const char* name;
        const char* caption;
        int tag;
        QRect geometry;
    };
    const Radio radios[] = {
        {&TForm4::RdoTab2, GroupBox5, "RdoTab2", "2", 2, {8, 20, 36, 20}},
        {&TForm4::RdoTab4, GroupBox5, "RdoTab4", "4", 4, {46, 20, 36, 20}},
        {&TForm4::RdoTab8, GroupBox5, "RdoTab8", "8", 8, {84, 20, 36, 20}},
        {&TForm4::RdoCodeAuto, GroupBox1, "RdoCodeAuto", "自動判定", 1, {6, 20, 72, 20}},
        {&TForm4::RdoCodeSjis, GroupBox1, "RdoCodeSjis", "SJIS", 2, {80, 20, 50, 20}},
        {&TForm4::RdoCodeEuc, GroupBox1, "RdoCodeEuc", "EUC", 3, {6, 42, 72, 20}},
        {&TForm4::RdoCodeUTF8, GroupBox1, "RdoCodeUTF8", "UTF8", 4, {80, 42, 50, 20}},
    };
    // Radios sharing a parent group box exclude each other, so the tab and code radios form two
    // separate choices.
    for (const Radio& r : radios) {
        auto* radio = Place(new QRadioButton(QString::fromUtf8(r.caption), r.box), r.name, r.geometry);
        tovali::SetTag(radio, r.tag);
        this->*r.member = radio;
    }

    // The start states, which the first showing overwrites.
    RdoTab4->setChecked(true);
    RdoCodeSjis->setChecked(true);
    ChkTabShow->setChecked(true);
    ChkDSpcShow->setChecked(true);
    // Set before the window is visible; ComboFontChange ignores changes until it is shown.
    ComboFont->setCurrentFont(QFont(QStringLiteral("Arial")));
    SpinSize->setValue(1);
}

void TForm4::createCheckTab()
{
    struct Check {
        QCheckBox* TForm4::*member;
        const char* name;
        const char* caption;
    };
    const Check checks[] = {
        {&TForm4::ChkSpc, "ChkSpc", "空白行を無視する"},
        {&TForm4::ChkTrimR, "ChkTrimR", "後方の空白を無視する"},
        {&TForm4::ChkTrim, "ChkTrim", "前後の空白を無視する"},
        {&TForm4::ChkUpper, "ChkUpper", "大文字小文字を区別しない"},
        {&TForm4::ChkMove, "ChkMove", "チェック後先頭行へ移動する"},
    };
    // Five rows 28 pixels apart, at 14, 42, 70, 98 and 126.
    int top = 14;
    for (const Check& c : checks) {
        this->*c.member =
            Place(new QCheckBox(QString::fromUtf8(c.caption), TabSheet2), c.name, QRect(20, top, 300, 20));
        top += 28;
    }
    // Start states only; FormShow overwrites them from the settings.
    ChkSpc->setChecked(true);
    ChkTrimR->setChecked(true);
}

void TForm4::createOtherTab()
{
    // Without a caption; the button placed just right of it, from x 40, serves as its caption.
    ChkSend = Place(new QCheckBox(TabSheet3), "ChkSend", QRect(20, 16, 18, 20));
    BtnUpdate = Place(new QPushButton(QStringLiteral("エクスプローラの「送る」に登録する"), TabSheet3), "BtnUpdate",
                      QRect(40, 14, 250, 24));
    BtnUpdate->setFlat(true);
    // Shrinks the button to its text's width and keeps the 24-pixel height.
    BtnUpdate->resize(BtnUpdate->sizeHint().width(), BtnUpdate->height());
    // Enter in the window must not register entries the user did not ask for.
    BtnUpdate->setAutoDefault(false);
    ChkUpdDlg = Place(new QCheckBox(QStringLiteral("保存確認のダイアログを表示する"), TabSheet3), "ChkUpdDlg",
                      QRect(20, 50, 300, 20));
    GroupBox8 = Place(new QGroupBox(QStringLiteral("Excel 連携"), TabSheet3), "GroupBox8", QRect(14, 82, 300, 54));
    Label7 = Place(new QLabel(QStringLiteral("差分出力時の前後"), GroupBox8), "Label7", QRect(12, 22, 100, 20));
    SpinEx = Place(new QSpinBox(GroupBox8), "SpinEx", QRect(114, 20, 44, 22));
    // The range the settings' added rows may take from this control.
    SpinEx->setRange(0, 99);
    Label8 = Place(new QLabel(QStringLiteral("行出力"), GroupBox8), "Label8", QRect(164, 22, 60, 20));
    SpinEx->setValue(0);
}
