// The settings window over a recording target instead of the main window:
// what it reads when shown, which change each control names and with which
// values, and that the held-back handlers send nothing while it fills.
#include <QCheckBox>
#include <QColor>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "options/settingstarget.h"
#include "settings/tform4.h"
#include "support/scripted_color_dialog.h"

using tovali::options::Settings;
using tovali::options::SettingsChange;

namespace {

// Holds one Settings value; a change takes the whole value it is given, so a
// handler that altered more than it names shows in the comparison.
class RecordingTarget : public tovali::options::SettingsTarget {
public:
    Settings Held;
    std::vector<SettingsChange> Changes;

    Settings CurrentSettings() const override { return Held; }
    void ApplySettingsChange(const Settings& settings, SettingsChange change) override
    {
        Held = settings;
        Changes.push_back(change);
    }
    std::string ProgramFolder() const override { return "/opt/tovali/"; }
};

// A value differing from the defaults in every key the window shows.
Settings Unusual()
{
    Settings s;
    s.InsColor = 0x010203;
    s.UpdColor = 0x040506;
    s.MovColor = 0x070809;
    s.FontColor = 0x112233;
    s.BackColor = 0x445566;
    s.FindColor = 0x778899;
    s.FontSize = 12;
    s.TabIndent = 8;
    s.TabShow = false;
    s.DSpcShow = false;
    s.RetShow = true;
    s.VScroll = true;
    s.RulerShow = false;
    s.RowNumShow = false;
    s.FreeCur = false;
    s.CodeType = tovali::kCodeUtf8;
    s.UpdateDlg = true;
    s.TrimLR = true;
    s.TrimR = false;
    s.Blank = false;
    s.Text = true;
    s.FMove = false;
    s.AddRow = 7;
    return s;
}

struct ChangeCase {
    const char* name;
    std::function<void(TForm4&)> act;
    SettingsChange change;
    std::function<void(Settings&)> expect;  // the edit made to the held value
};

const ChangeCase kChangeCases[] = {
    {"TabMarks", [](TForm4& w) { w.ChkTabShow->click(); }, SettingsChange::Marks,
     [](Settings& s) { s.TabShow = true; }},
    {"LineEndMarks", [](TForm4& w) { w.ChkRetShow->click(); }, SettingsChange::Marks,
     [](Settings& s) { s.RetShow = false; }},
    {"HorizontalBar", [](TForm4& w) { w.ChkHScr->click(); }, SettingsChange::ScrollBars,
     [](Settings& s) { s.HScroll = true; }},
    {"Ruler", [](TForm4& w) { w.ChkRuler->click(); }, SettingsChange::Ruler, [](Settings& s) { s.RulerShow = true; }},
    {"LineNumbers", [](TForm4& w) { w.ChkRowNum->click(); }, SettingsChange::LineNumbers,
     [](Settings& s) { s.RowNumShow = true; }},
    {"TabWidth", [](TForm4& w) { w.RdoTab2->click(); }, SettingsChange::TabWidth, [](Settings& s) { s.TabIndent = 2; }},
    {"FreeCaret", [](TForm4& w) { w.ChkFreeCur->click(); }, SettingsChange::FreeCaret,
     [](Settings& s) { s.FreeCur = true; }},
    {"FontSize", [](TForm4& w) { w.SpinSize->stepBy(3); }, SettingsChange::FontSize,
     [](Settings& s) { s.FontSize = 15; }},
    {"CodeEuc", [](TForm4& w) { w.RdoCodeEuc->click(); }, SettingsChange::CodeType,
     [](Settings& s) { s.CodeType = tovali::kCodeEuc; }},
    {"CodeAuto", [](TForm4& w) { w.RdoCodeAuto->click(); }, SettingsChange::CodeType,
     [](Settings& s) { s.CodeType = tovali::kCodeAuto; }},
    {"BlankLines", [](TForm4& w) { w.ChkSpc->click(); }, SettingsChange::CheckOptions,
     [](Settings& s) { s.Blank = true; }},
    {"LetterCase", [](TForm4& w) { w.ChkUpper->click(); }, SettingsChange::CheckOptions,
     [](Settings& s) { s.Text = false; }},
    {"SaveQuestion", [](TForm4& w) { w.ChkUpdDlg->click(); }, SettingsChange::SaveQuestion,
     [](Settings& s) { s.UpdateDlg = false; }},
    {"ExportContext", [](TForm4& w) { w.SpinEx->setValue(12); }, SettingsChange::ExportContext,
     [](Settings& s) { s.AddRow = 12; }},
};

class SettingsTargetTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SettingsTargetTest, ControlNamesItsChangeAndWritesOnlyItsValues)
{
    RecordingTarget target;
    target.Held = Unusual();
    TForm4 window(&target);
    window.show();
    target.Changes.clear();
    Settings expected = target.Held;

    GetParam().act(window);
    GetParam().expect(expected);
    ASSERT_EQ(target.Changes.size(), 1u);
    EXPECT_EQ(target.Changes[0], GetParam().change);
    EXPECT_EQ(target.Held, expected);
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsTargetTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Filling shows every value and gives back only what it showed; the groups
// held back while filling send nothing at all.
TEST(SettingsTarget, ShowingReadsTheTargetAndChangesNothing)
{
    RecordingTarget target;
    target.Held = Unusual();
    TForm4 window(&target);
    window.show();
    EXPECT_EQ(target.Held, Unusual());
    for (SettingsChange held :
         {SettingsChange::CheckOptions, SettingsChange::Marks, SettingsChange::FreeCaret, SettingsChange::ScrollBars})
        for (SettingsChange sent : target.Changes) EXPECT_NE(sent, held);
    EXPECT_EQ(window.SpinSize->value(), 12);
    EXPECT_EQ(window.SpinEx->value(), 7);
    EXPECT_TRUE(window.RdoTab8->isChecked());
    EXPECT_TRUE(window.RdoCodeUTF8->isChecked());
    EXPECT_TRUE(window.ChkVScr->isChecked());
    EXPECT_FALSE(window.ChkHScr->isChecked());
    EXPECT_TRUE(window.ChkTrim->isChecked());
    window.hide();
}

TEST(SettingsTarget, ColourButtonSendsAllSixColours)
{
    tovali::test::ScriptedColorDialog colours;
    RecordingTarget target;
    target.Held = Unusual();
    TForm4 window(&target);
    window.show();
    target.Changes.clear();
    colours.Choose(QColor(0x10, 0x20, 0x30));
    window.BtnMov->click();
    ASSERT_EQ(target.Changes.size(), 1u);
    EXPECT_EQ(target.Changes[0], SettingsChange::Colours);
    Settings expected = Unusual();
    expected.MovColor = 0x302010;
    EXPECT_EQ(target.Held, expected);
    window.hide();
}

TEST(SettingsTarget, FontSizeLimitsAreThePanesSizes)
{
    TForm4 window;
    EXPECT_EQ(window.SpinSize->minimum(), tovali::options::kSmallestFontSize);
    EXPECT_EQ(window.SpinSize->maximum(), tovali::options::kLargestFontSize);
}

TEST(SettingsTarget, LauncherLivesInTheTargetsFolder)
{
    RecordingTarget target;
    TForm4 window(&target);
    EXPECT_EQ(window.LauncherFile(), QStringLiteral("/opt/tovali/tovali_diff_tool"));
}

// Without a target the window shows the defaults and its controls write
// nowhere.
TEST(SettingsTarget, WithoutTargetShowsTheDefaults)
{
    TForm4 window;
    window.show();
    const Settings defaults;
    EXPECT_EQ(window.SpinSize->value(), defaults.FontSize);
    EXPECT_EQ(window.ChkSpc->isChecked(), defaults.Blank);
    window.ChkSpc->click();
    window.SpinSize->stepBy(1);
    EXPECT_NE(window.ChkSpc->isChecked(), defaults.Blank);
    EXPECT_EQ(window.SpinSize->value(), defaults.FontSize + 1);
    window.hide();
}

}  // namespace
