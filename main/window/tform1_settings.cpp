// The settings: the session's one Settings, read from the settings file once
// while the window is created and written back once when it is destroyed.
// The window shows them: the panes and the details pane take them at the
// start and again on every OptionsChanged notice; the option fields are the
// session's own values under their names. Nothing is read back out of a
// widget but the window's place, which only the window has.
#include <QGuiApplication>
#include <QScreen>

#include "platform/editor/teditor.h"
#include "window/panesettings.h"
#include "window/tform1.h"

using tovali::TEditor;
namespace options = tovali::options;

namespace {

// The pane settings onto one pane, in the order the panes have always taken
// them.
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

void TForm1::LoadSettings()
{
    Session.Settings = options::ReadSettings(SettingsPath().toStdString(), PrimaryScreen());
    Session.A.Code = Session.B.Code = CodeType;
    ShowSettings();
    // Not larger than the screen nor off it, whatever the file says; the
    // next end stores what it got.
    PlaceWindow(Session.Settings);
    if (!Session.Settings.EditTate) BtnFormClick(nullptr);
}

void TForm1::SaveSettings() { options::WriteSettings(SettingsPath().toStdString(), WithWindowPlace()); }

// Both panes, TextA's first; the details pane takes TextA's tab width.
void TForm1::ShowSettings()
{
    ApplyPaneSettings(Session.Settings, *MemoA);
    ApplyPaneSettings(Session.Settings, *MemoB);
    InfoMemo->Caret().SetTabSpaceCount(MemoA->Caret().TabSpaceCount());
}

// The panes repaint with the new colours and marks, and the overview bar is
// laid out and painted again in the new colours. Nothing is compared again:
// the next comparison uses the new check options.
void TForm1::OptionsChanged()
{
    ShowSettings();
    RepaintPanes();
    PnlErrResize(nullptr);
}

options::Settings TForm1::WithWindowPlace() const
{
    options::Settings s = Session.Settings;
    s.Maximized = isMaximized();
    s.Top = pos().y();
    s.Left = pos().x();
    s.W = width();
    s.H = height();
    return s;
}
