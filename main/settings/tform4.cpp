// The settings window's filling and handlers: each control edits a copy of
// the target's settings and hands it back at once; the main window applies
// it to its panes and option fields.
#include "settings/tform4.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include "options/settingsfile.h"
#include "platform/editor/tcolor.h"
#include "platform/ui/colordialog.h"

using tovali::TColor;
using tovali::options::Settings;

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

// Controls carry their Tag as the dynamic property "Tag".
int TagOf(const QObject* control) { return control ? control->property("Tag").toInt() : 0; }

}  // namespace

TForm4::TForm4(tovali::options::SettingsTarget* Target, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      target_(Target)
{
    createControls();
    connectEvents();
    FormCreate(this);
}

TForm4::~TForm4() = default;

// Only the program's own showing fills the controls: a window the desktop
// shows again after minimising keeps what the user left in it.
void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow(this);
}

// A copy read anew for every change, so nothing the window holds goes stale;
// a copy that the edit left as it was is not handed back (a control filled
// with the value it shows changes nothing).
template <typename Edit> void TForm4::Write(Edit edit)
{
    if (!target_) return;
    Settings s = target_->CurrentSettings();
    edit(s);
    if (s != target_->CurrentSettings()) target_->ChangeSettings(s);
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
// their control changes, and find the value just shown already held.
void TForm4::FillControls()
{
    const Settings s = target_ ? target_->CurrentSettings() : Settings();
    SetButtonColor(BtnIns, s.InsColor);
    SetButtonColor(BtnChg, s.UpdColor);
    SetButtonColor(BtnMov, s.MovColor);
    SetButtonColor(BtnWord, s.FontColor);
    SetButtonColor(BtnBack, s.BackColor);
    ChkHScr->setChecked(s.HScroll);
    ChkVScr->setChecked(s.VScroll);
    ChkRuler->setChecked(s.RulerShow);
    ChkRowNum->setChecked(s.RowNumShow);
    ShowFontName(QString::fromStdString(s.FontName));
    SpinSize->setValue(s.FontSize);
    SetButtonColor(BtnFind, s.FindColor);
    AttachScrollBoxes();

    (s.TabIndent == 2 ? RdoTab2 : s.TabIndent == 8 ? RdoTab8 : RdoTab4)->setChecked(true);
    ChkSend->setChecked(LinkExists(TextALink()));
    switch (s.CodeType) {
    case tovali::kCodeAuto: RdoCodeAuto->setChecked(true); break;
    case tovali::kCodeEuc: RdoCodeEuc->setChecked(true); break;
    case tovali::kCodeUtf8: RdoCodeUTF8->setChecked(true); break;
    default: RdoCodeSjis->setChecked(true); break;
    }

    ChkDSpcShow->setChecked(s.DSpcShow);
    ChkTrim->setChecked(s.Check.TrimLR);
    ChkTrimR->setChecked(s.Check.TrimR);
    ChkSpc->setChecked(s.Check.Blank);
    ChkUpper->setChecked(s.Check.Text);
    ChkMove->setChecked(s.FMove);
    ChkRetShow->setChecked(s.RetShow);
    ChkFreeCur->setChecked(s.FreeCur);
    ChkUpdDlg->setChecked(s.UpdateDlg);
    ChkTabShow->setChecked(s.TabShow);
    SpinEx->setValue(s.AddRow);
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
    Write([this](Settings& s) {
        s.InsColor = ButtonColor(BtnIns);
        s.UpdColor = ButtonColor(BtnChg);
        s.MovColor = ButtonColor(BtnMov);
        s.FontColor = ButtonColor(BtnWord);
        s.BackColor = ButtonColor(BtnBack);
        s.FindColor = ButtonColor(BtnFind);
    });
}

// The details pane draws with the new marks the next time it paints.
void TForm4::ChkTabShowClick(QObject*)
{
    if (Loading) return;
    Write([this](Settings& s) {
        s.TabShow = ChkTabShow->isChecked();
        s.DSpcShow = ChkDSpcShow->isChecked();
        s.RetShow = ChkRetShow->isChecked();
    });
}

void TForm4::ChkHScrClick(QObject*)
{
    Write([this](Settings& s) {
        s.VScroll = ChkVScr->isChecked();
        s.HScroll = ChkHScr->isChecked();
    });
}

void TForm4::ChkRulerClick(QObject*)
{
    Write([this](Settings& s) { s.RulerShow = ChkRuler->isChecked(); });
}

void TForm4::ChkRowNumClick(QObject*)
{
    Write([this](Settings& s) { s.RowNumShow = ChkRowNum->isChecked(); });
}

void TForm4::RdoTab2Click(QObject* Sender)
{
    Write([Sender](Settings& s) { s.TabIndent = TagOf(Sender); });
}

void TForm4::ChkFreeCurClick(QObject*)
{
    if (Loading) return;
    Write([this](Settings& s) { s.FreeCur = ChkFreeCur->isChecked(); });
}

// The box lists the installed faces, and the face the panes hold when that
// is not one of them ("ＭＳ ゴシック", drawn through its substitute): shown as
// its substitute, the user could not choose it again. Opening the window
// never changes the name the user chose. The list drops down as wide as its
// longest name.
void TForm4::ShowFontName(const QString& Face)
{
    const QSignalBlocker quiet(ComboFont);
    int row = ComboFont->findText(Face, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (row < 0 && !Face.isEmpty()) {
        ComboFont->insertItem(0, Face);
        row = 0;
    }
    if (row >= 0) ComboFont->setCurrentIndex(row);
    ComboFont->setToolTip(ComboFont->currentText());
    QAbstractItemView* list = ComboFont->view();
    // The list draws each name in its own face, and a closed list measures
    // none of its rows: the names are measured here, in their faces.
    int widest = 0;
    for (int row = 0; row < ComboFont->count(); ++row) {
        QFont face(ComboFont->itemText(row));
        face.setPointSizeF(list->font().pointSizeF());
        const QString name = ComboFont->itemText(row);
        widest =
            std::max({widest, QFontMetrics(face).horizontalAdvance(name), list->fontMetrics().horizontalAdvance(name)});
    }
    // Room for the writing-system icon before each name and the margins.
    constexpr int kRowExtras = 40;
    const int wanted =
        std::max(widest + kRowExtras + list->verticalScrollBar()->sizeHint().width(), ComboFont->width());
    list->setMinimumWidth(wanted);
    // The box places its drop-down frame at its own width; a frame's least
    // width is what its placing keeps.
    if (QWidget* frame = list->parentWidget()) frame->setMinimumWidth(wanted);
}

// The box takes its form value while the window is created, after the
// settings file was read; that value must not reach the panes.
void TForm4::ComboFontChange(QObject*)
{
    if (!isVisible()) return;
    const QString family = ComboFont->currentText();
    ComboFont->setToolTip(family);
    Write([&family](Settings& s) { s.FontName = family.toStdString(); });
}

void TForm4::SpinSizeChange(QObject*)
{
    Write([this](Settings& s) { s.FontSize = SpinSize->value(); });
}

// Only the code for reading files where none is chosen; the panes keep the
// codes of their texts.
void TForm4::RdoCodeAutoClick(QObject* Sender)
{
    tovali::TextCode code = tovali::kCodeSjis;
    switch (TagOf(Sender)) {
    case 1: code = tovali::kCodeAuto; break;
    case 3: code = tovali::kCodeEuc; break;
    case 4: code = tovali::kCodeUtf8; break;
    default: break;
    }
    Write([code](Settings& s) { s.CodeType = code; });
}

// The next comparison uses the new values; nothing is compared again here.
void TForm4::ChkSpcClick(QObject*)
{
    if (Loading) return;
    Write([this](Settings& s) {
        s.Check.TrimLR = ChkTrim->isChecked();
        s.Check.TrimR = ChkTrimR->isChecked();
        s.Check.Blank = ChkSpc->isChecked();
        s.Check.Text = ChkUpper->isChecked();
        s.FMove = ChkMove->isChecked();
    });
}

void TForm4::ChkUpdDlgClick(QObject*)
{
    Write([this](Settings& s) { s.UpdateDlg = ChkUpdDlg->isChecked(); });
}

void TForm4::SpinExChange(QObject*)
{
    Write([this](Settings& s) { s.AddRow = SpinEx->value(); });
}
