// The settings file: read once while the window is created, written once
// when it is destroyed. The file's keys are options/settingsfile's; here the
// values go onto the panes and the option fields, and come back from them.
#include <QGuiApplication>
#include <QScreen>

#include "platform/editor/teditor.h"
#include "window/panesettings.h"
#include "window/tform1.h"

using tovali::TEditor;
namespace options = tovali::options;

namespace {

// The pane settings of the file onto one pane, in the order the settings
// window relies on as well.
void ApplyPaneSettings(const options::Settings& s, TEditor& pane)
{
    pane.SetFontName(QString::fromStdString(s.FontName));
    pane.SetFontSize(s.FontSize);
    pane.SetFontColor(s.FontColor);
    pane.SetColor(s.BackColor);
    pane.SetRulerVisible(s.RulerShow);
    pane.SetLeftbarVisible(s.RowNumShow);
    pane.Caret().SetFreeCaret(s.FreeCur);
    pane.Caret().SetTabSpaceCount(s.TabIndent);
    pane.Marks().SetRetMarkVisible(s.RetShow);
    pane.Marks().SetEofMarkVisible(s.RetShow);
    pane.SetScrollBars(tovali::ScrollStyleOf(options::ScrollBarsOf(s.VScroll, s.HScroll)));
    pane.Colors().SetReserveColor(s.FindColor);
}

options::Screen PrimaryScreen()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return options::kScreenWithoutDisplay;
    return {primary->geometry().width(), primary->geometry().height()};
}

}  // namespace

QString TForm1::SettingsPath() const { return AppDir + QLatin1String(options::kSettingsFileName); }

void TForm1::LoadSettings() { ApplySettings(options::ReadSettings(SettingsPath().toStdString(), PrimaryScreen())); }

void TForm1::SaveSettings() { options::WriteSettings(SettingsPath().toStdString(), CurrentSettings()); }

void TForm1::ApplySettings(const options::Settings& s)
{
    ApplyPaneSettings(s, *MemoA);
    ApplyPaneSettings(s, *MemoB);
    InfoMemo->Caret().SetTabSpaceCount(MemoA->Caret().TabSpaceCount());
    InsColor = s.InsColor;
    MovColor = s.MovColor;
    UpdColor = s.UpdColor;
    TabShow = s.TabShow;
    DSpcShow = s.DSpcShow;
    CodeType = Session.A.Code = Session.B.Code = s.CodeType;
    UpdateDlg = s.UpdateDlg;
    TrimLR = s.TrimLR;
    TrimR = s.TrimR;
    Blank = s.Blank;
    Text = s.Text;
    FMove = s.FMove;
    AddRow = s.AddRow;

    // Not larger than the screen nor off it, whatever the file says; the
    // next end stores what it got.
    PlaceWindow(s);

    if (!s.EditTate) BtnFormClick(nullptr);
}

options::Settings TForm1::CurrentSettings() const
{
    const TEditor& pane = *MemoA;
    options::Settings s;
    s.FontName = pane.FontName().toStdString();
    s.FontSize = pane.FontSize();
    s.FontColor = pane.FontColor();
    s.BackColor = pane.Color();
    s.FindColor = pane.Colors().ReserveColor();
    s.TabIndent = pane.Caret().TabSpaceCount();
    s.RetShow = pane.Marks().RetMarkVisible();
    const options::ScrollBars bars = tovali::ScrollBarsOf(pane.ScrollBars());
    s.VScroll = options::HasVertical(bars);
    s.HScroll = options::HasHorizontal(bars);
    s.RulerShow = pane.RulerVisible();
    s.RowNumShow = pane.LeftbarVisible();
    s.FreeCur = pane.Caret().FreeCaret();
    s.InsColor = InsColor;
    s.MovColor = MovColor;
    s.UpdColor = UpdColor;
    s.TabShow = TabShow;
    s.DSpcShow = DSpcShow;
    s.CodeType = static_cast<tovali::TextCode>(CodeType);
    s.UpdateDlg = UpdateDlg;
    s.TrimLR = TrimLR;
    s.TrimR = TrimR;
    s.Blank = Blank;
    s.Text = Text;
    s.FMove = FMove;
    s.AddRow = AddRow;
    s.Maximized = isMaximized();
    s.Top = pos().y();
    s.Left = pos().x();
    s.W = width();
    s.H = height();
    s.EditTate = SideBySide;
    return s;
}

// Each group as the settings window's control writes it: both panes, TextA's
// first, or the option fields.
void TForm1::ApplySettingsChange(const options::Settings& s, options::SettingsChange Change)
{
    using Change_ = options::SettingsChange;
    const auto bothPanes = [this](auto apply) {
        apply(*MemoA);
        apply(*MemoB);
    };
    switch (Change) {
    case Change_::Colours:
        InsColor = s.InsColor;
        UpdColor = s.UpdColor;
        MovColor = s.MovColor;
        bothPanes([&s](TEditor& p) { p.SetFontColor(s.FontColor); });
        bothPanes([&s](TEditor& p) { p.SetColor(s.BackColor); });
        bothPanes([&s](TEditor& p) { p.Colors().SetReserveColor(s.FindColor); });
        RepaintPanes();
        PnlErrResize(nullptr);
        break;
    case Change_::Marks:
        // The details pane draws with the new marks the next time it paints.
        TabShow = s.TabShow;
        DSpcShow = s.DSpcShow;
        bothPanes([&s](TEditor& p) {
            p.Marks().SetRetMarkVisible(s.RetShow);
            p.Marks().SetEofMarkVisible(s.RetShow);
        });
        RepaintPanes();
        break;
    case Change_::ScrollBars: {
        const tovali::TScrollStyle bars = tovali::ScrollStyleOf(options::ScrollBarsOf(s.VScroll, s.HScroll));
        bothPanes([bars](TEditor& p) { p.SetScrollBars(bars); });
        break;
    }
    case Change_::Ruler: bothPanes([&s](TEditor& p) { p.SetRulerVisible(s.RulerShow); }); break;
    case Change_::LineNumbers: bothPanes([&s](TEditor& p) { p.SetLeftbarVisible(s.RowNumShow); }); break;
    case Change_::TabWidth: {
        // The other panes take the width TextA's pane took.
        MemoA->Caret().SetTabSpaceCount(s.TabIndent);
        const int width = MemoA->Caret().TabSpaceCount();
        MemoB->Caret().SetTabSpaceCount(width);
        InfoMemo->Caret().SetTabSpaceCount(width);
        break;
    }
    case Change_::FreeCaret: bothPanes([&s](TEditor& p) { p.Caret().SetFreeCaret(s.FreeCur); }); break;
    case Change_::FontName: {
        const QString family = QString::fromStdString(s.FontName);
        bothPanes([&family](TEditor& p) { p.SetFontName(family); });
        break;
    }
    case Change_::FontSize: bothPanes([&s](TEditor& p) { p.SetFontSize(s.FontSize); }); break;
    case Change_::CodeType: CodeType = s.CodeType; break;
    case Change_::CheckOptions:
        TrimLR = s.TrimLR;
        TrimR = s.TrimR;
        Blank = s.Blank;
        Text = s.Text;
        FMove = s.FMove;
        break;
    case Change_::SaveQuestion: UpdateDlg = s.UpdateDlg; break;
    case Change_::ExportContext: AddRow = s.AddRow; break;
    }
    Session.NotifyOptionsChanged();
}
