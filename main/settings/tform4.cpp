// The settings window's filling and handlers: each control writes its value
// at once into the main window's option fields or into both panes, TextA's
// pane first.
#include "settings/tform4.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "platform/editor/teditor.h"
#include "platform/ui/colordialog.h"
#include "window/tform1.h"

using tovali::TColor;
using tovali::TEditor;
using tovali::TScrollStyle;

TForm4* Form4 = nullptr;

namespace {

// A colour button shows its colour as the colour of its caption; that
// colour is the button's value.
TColor ButtonColor(const QAbstractButton* button)
{
    return tovali::QColorToTColor(button->palette().color(QPalette::ButtonText));
}

void SetButtonColor(QAbstractButton* button, TColor color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, tovali::TColorToQColor(color));
    button->setPalette(palette);
}

TScrollStyle ScrollStyleOf(bool horizontal, bool vertical)
{
    if (horizontal && vertical) return TScrollStyle::ssBoth;
    if (horizontal) return TScrollStyle::ssHorizontal;
    if (vertical) return TScrollStyle::ssVertical;
    return TScrollStyle::ssNone;
}

// Both panes, always TextA's first.
template <typename Apply> void ForBothPanes(Apply apply)
{
    apply(*Form1->MemoA);
    apply(*Form1->MemoB);
}

}  // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    Form4 = this;
    createControls();
    connectEvents();
    FormCreate(this);
}

TForm4::~TForm4()
{
    if (Form4 == this) Form4 = nullptr;
}

// Only the program's own showing fills the controls: a window the desktop
// shows again after minimising keeps what the user left in it.
void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

void TForm4::ConnectClick(QAbstractButton* button, Handler handler)
{
    connect(button, &QAbstractButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
}

void TForm4::ConnectToggle(QCheckBox* box, Handler handler)
{
    connect(box, &QCheckBox::toggled, this, [this, box, handler] { (this->*handler)(box); });
}

void TForm4::ConnectChecked(QRadioButton* radio, Handler handler)
{
    connect(radio, &QRadioButton::toggled, this, [this, radio, handler](bool checked) {
        if (checked) (this->*handler)(radio);
    });
}

void TForm4::connectEvents()
{
    for (QToolButton* button : {BtnIns, BtnChg, BtnMov, BtnWord, BtnBack, BtnFind})
        ConnectClick(button, &TForm4::BtnInsClick);
    for (QCheckBox* box : {ChkTabShow, ChkDSpcShow, ChkRetShow}) ConnectToggle(box, &TForm4::ChkTabShowClick);
    AttachScrollBoxes();
    ConnectToggle(ChkRuler, &TForm4::ChkRulerClick);
    ConnectToggle(ChkRowNum, &TForm4::ChkRowNumClick);
    for (QRadioButton* radio : {RdoTab2, RdoTab4, RdoTab8}) ConnectChecked(radio, &TForm4::RdoTab2Click);
    ConnectToggle(ChkFreeCur, &TForm4::ChkFreeCurClick);
    connect(ComboFont, &QFontComboBox::currentFontChanged, this, [this] { ComboFontChange(ComboFont); });
    connect(SpinSize, &QSpinBox::valueChanged, this, [this] { SpinSizeChange(SpinSize); });
    for (QRadioButton* radio : {RdoCodeAuto, RdoCodeSjis, RdoCodeEuc, RdoCodeUTF8})
        ConnectChecked(radio, &TForm4::RdoCodeAutoClick);
    for (QCheckBox* box : {ChkSpc, ChkTrimR, ChkTrim, ChkUpper, ChkMove}) ConnectToggle(box, &TForm4::ChkSpcClick);
    ConnectToggle(ChkUpdDlg, &TForm4::ChkUpdDlgClick);
    connect(SpinEx, &QSpinBox::valueChanged, this, [this] { SpinExChange(SpinEx); });
    ConnectClick(BtnUpdate, &TForm4::BtnUpdateClick);
}

void TForm4::AttachScrollBoxes()
{
    int i = 0;
    for (QCheckBox* box : {ChkHScr, ChkVScr})
        scrollConnections_[i++] = connect(box, &QCheckBox::toggled, this, [this, box] { ChkHScrClick(box); });
}

void TForm4::DetachScrollBoxes()
{
    for (QMetaObject::Connection& c : scrollConnections_) disconnect(c);
}

void TForm4::FormShow(QObject*)
{
    Loading = true;
    DetachScrollBoxes();
    FillControls();
    Loading = false;
}

// The order matters: the handlers that are not held back by Loading run as
// their control changes and write back the value just shown.
void TForm4::FillControls()
{
    const TEditor& pane = *Form1->MemoA;
    SetButtonColor(BtnIns, Form1->InsColor);
    SetButtonColor(BtnChg, Form1->UpdColor);
    SetButtonColor(BtnMov, Form1->MovColor);
    SetButtonColor(BtnWord, pane.FontColor());
    SetButtonColor(BtnBack, pane.Color());
    const TScrollStyle bars = pane.ScrollBars();
    ChkHScr->setChecked(bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth);
    ChkVScr->setChecked(bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth);
    ChkRuler->setChecked(pane.RulerVisible());
    ChkRowNum->setChecked(pane.LeftbarVisible());
    {
        // The box lists installed faces only; a face the panes get through a
        // substitute shows as that substitute, and must not replace the name
        // the user chose just because the window was opened.
        const QSignalBlocker quiet(ComboFont);
        ComboFont->setCurrentFont(QFont(pane.FontName()));
    }
    SpinSize->setValue(pane.FontSize());
    SetButtonColor(BtnFind, pane.Colors().ReserveColor());
    AttachScrollBoxes();

    const int tab = pane.Caret().TabSpaceCount();
    (tab == 2 ? RdoTab2 : tab == 8 ? RdoTab8 : RdoTab4)->setChecked(true);
    ChkSend->setChecked(LinkExists(TextALink()));
    const int code = Form1->CodeType;
    (code == 0 ? RdoCodeAuto : code == 2 ? RdoCodeEuc : code == 3 ? RdoCodeUTF8 : RdoCodeSjis)->setChecked(true);

    ChkDSpcShow->setChecked(Form1->DSpcShow);
    ChkTrim->setChecked(Form1->TrimLR);
    ChkTrimR->setChecked(Form1->TrimR);
    ChkSpc->setChecked(Form1->Blank);
    ChkUpper->setChecked(Form1->Text);
    ChkMove->setChecked(Form1->FMove);
    ChkRetShow->setChecked(pane.Marks().RetMarkVisible());
    ChkFreeCur->setChecked(pane.Caret().FreeCaret());
    ChkUpdDlg->setChecked(Form1->UpdateDlg);
    ChkTabShow->setChecked(Form1->TabShow);
    SpinEx->setValue(Form1->AddRow);
}

void TForm4::BtnInsClick(QObject* Sender)
{
    auto* clicked = qobject_cast<QAbstractButton*>(Sender);
    if (!clicked) return;
    ColorDialog->Color = tovali::TColorToQColor(ButtonColor(clicked));
    if (!ColorDialog->Execute()) return;
    const TColor chosen = tovali::QColorToTColor(ColorDialog->Color);
    if (chosen == ButtonColor(clicked)) return;
    SetButtonColor(clicked, chosen);

    // Every colour from its button, so all six stay in step with them.
    Form1->InsColor = ButtonColor(BtnIns);
    Form1->UpdColor = ButtonColor(BtnChg);
    Form1->MovColor = ButtonColor(BtnMov);
    ForBothPanes([this](TEditor& p) { p.SetFontColor(ButtonColor(BtnWord)); });
    ForBothPanes([this](TEditor& p) { p.SetColor(ButtonColor(BtnBack)); });
    ForBothPanes([this](TEditor& p) { p.Colors().SetReserveColor(ButtonColor(BtnFind)); });
    Form1->RepaintPanes();
    Form1->PnlErrResize(nullptr);
}

// The details pane draws with the new marks the next time it paints.
void TForm4::ChkTabShowClick(QObject*)
{
    if (Loading) return;
    Form1->TabShow = ChkTabShow->isChecked();
    Form1->DSpcShow = ChkDSpcShow->isChecked();
    const bool marks = ChkRetShow->isChecked();
    ForBothPanes([marks](TEditor& p) {
        p.Marks().SetRetMarkVisible(marks);
        p.Marks().SetEofMarkVisible(marks);
    });
    Form1->RepaintPanes();
}

void TForm4::ChkHScrClick(QObject*)
{
    const TScrollStyle bars = ScrollStyleOf(ChkHScr->isChecked(), ChkVScr->isChecked());
    ForBothPanes([bars](TEditor& p) { p.SetScrollBars(bars); });
}

void TForm4::ChkRulerClick(QObject*)
{
    const bool on = ChkRuler->isChecked();
    ForBothPanes([on](TEditor& p) { p.SetRulerVisible(on); });
}

void TForm4::ChkRowNumClick(QObject*)
{
    const bool on = ChkRowNum->isChecked();
    ForBothPanes([on](TEditor& p) { p.SetLeftbarVisible(on); });
}

void TForm4::RdoTab2Click(QObject* Sender)
{
    Form1->MemoA->Caret().SetTabSpaceCount(TForm1::TagOf(Sender));
    const int width = Form1->MemoA->Caret().TabSpaceCount();
    Form1->MemoB->Caret().SetTabSpaceCount(width);
    Form1->InfoMemo->Caret().SetTabSpaceCount(width);
}

void TForm4::ChkFreeCurClick(QObject*)
{
    if (Loading) return;
    const bool on = ChkFreeCur->isChecked();
    ForBothPanes([on](TEditor& p) { p.Caret().SetFreeCaret(on); });
}

// The box takes its form value while the window is created, after the
// settings file was read; that value must not reach the panes.
void TForm4::ComboFontChange(QObject*)
{
    if (!isVisible()) return;
    const QString family = ComboFont->currentFont().family();
    ForBothPanes([&family](TEditor& p) { p.SetFontName(family); });
}

void TForm4::SpinSizeChange(QObject*)
{
    const int points = SpinSize->value();
    ForBothPanes([points](TEditor& p) { p.SetFontSize(points); });
}

// Only the code for reading files where none is chosen; the panes keep the
// codes of their texts.
void TForm4::RdoCodeAutoClick(QObject* Sender)
{
    switch (TForm1::TagOf(Sender)) {
    case 1: Form1->CodeType = tovali::kCodeAuto; break;
    case 3: Form1->CodeType = tovali::kCodeEuc; break;
    case 4: Form1->CodeType = tovali::kCodeUtf8; break;
    default: Form1->CodeType = tovali::kCodeSjis; break;
    }
}

// The next comparison uses the new values; nothing is compared again here.
void TForm4::ChkSpcClick(QObject*)
{
    if (Loading) return;
    Form1->TrimLR = ChkTrim->isChecked();
    Form1->TrimR = ChkTrimR->isChecked();
    Form1->Blank = ChkSpc->isChecked();
    Form1->Text = ChkUpper->isChecked();
    Form1->FMove = ChkMove->isChecked();
}

void TForm4::ChkUpdDlgClick(QObject*) { Form1->UpdateDlg = ChkUpdDlg->isChecked(); }

void TForm4::SpinExChange(QObject*) { Form1->AddRow = SpinEx->value(); }
