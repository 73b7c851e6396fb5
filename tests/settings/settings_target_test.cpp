// The settings window over a recording target instead of the main window:
// what it reads when shown, the edited copy each control hands back, and that
// showing hands nothing back.
#include <QCheckBox>
#include <QColor>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <functional>

#include <gtest/gtest.h>

#include "options/settingstarget.h"
#include "settings/tform4.h"
#include "support/scripted_color_dialog.h"
#include "support/unusual_settings.h"

using tovali::options::Settings;

namespace {

// Holds one Settings value; a change takes the whole copy it is given, so a
// handler that altered more than its own values shows in the comparison.
class RecordingTarget : public tovali::options::SettingsTarget {
public:
    Settings Held;
    int Changes = 0;

    const Settings& CurrentSettings() const override { return Held; }
    void ChangeSettings(const Settings& edited) override
    {
        Held = edited;
        ++Changes;
    }
    std::string ProgramFolder() const override { return "/opt/tovali/"; }
};

struct ChangeCase {
    const char* name;
    std::function<void(TForm4&)> act;
    std::function<void(Settings&)> expect;  // the edit made to the held value
};

const ChangeCase kChangeCases[] = {
    {"TabMarks", [](TForm4& w) { w.ChkTabShow->click(); }, [](Settings& s) { s.TabShow = true; }},
    {"LineEndMarks", [](TForm4& w) { w.ChkRetShow->click(); }, [](Settings& s) { s.RetShow = false; }},
    {"HorizontalBar", [](TForm4& w) { w.ChkHScr->click(); }, [](Settings& s) { s.HScroll = true; }},
    {"Ruler", [](TForm4& w) { w.ChkRuler->click(); }, [](Settings& s) { s.RulerShow = true; }},
    {"LineNumbers", [](TForm4& w) { w.ChkRowNum->click(); }, [](Settings& s) { s.RowNumShow = true; }},
    {"TabWidth", [](TForm4& w) { w.RdoTab2->click(); }, [](Settings& s) { s.TabIndent = 2; }},
    {"FreeCaret", [](TForm4& w) { w.ChkFreeCur->click(); }, [](Settings& s) { s.FreeCur = true; }},
    {"FontSize", [](TForm4& w) { w.SpinSize->stepBy(3); }, [](Settings& s) { s.FontSize = 15; }},
    {"CodeEuc", [](TForm4& w) { w.RdoCodeEuc->click(); }, [](Settings& s) { s.CodeType = tovali::kCodeEuc; }},
    {"CodeAuto", [](TForm4& w) { w.RdoCodeAuto->click(); }, [](Settings& s) { s.CodeType = tovali::kCodeAuto; }},
    {"BlankLines", [](TForm4& w) { w.ChkSpc->click(); }, [](Settings& s) { s.Check.Blank = true; }},
    {"LetterCase", [](TForm4& w) { w.ChkUpper->click(); }, [](Settings& s) { s.Check.Text = false; }},
    {"SaveQuestion", [](TForm4& w) { w.ChkUpdDlg->click(); }, [](Settings& s) { s.UpdateDlg = false; }},
    {"ExportContext", [](TForm4& w) { w.SpinEx->setValue(12); }, [](Settings& s) { s.AddRow = 12; }},
};

class SettingsTargetTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(SettingsTargetTest, ControlHandsBackACopyWithOnlyItsValuesEdited)
{
    RecordingTarget target;
    target.Held = tovali::test::UnusualSettings();
    TForm4 window(&target);
    window.show();
    target.Changes = 0;
    Settings expected = target.Held;

    GetParam().act(window);
    GetParam().expect(expected);
    EXPECT_EQ(target.Changes, 1);
    EXPECT_EQ(target.Held, expected);
    window.hide();
}

INSTANTIATE_TEST_SUITE_P(Controls, SettingsTargetTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Filling shows every value and hands nothing back: each control shows the
// value held, and a group held back while it fills (the check options, the
// marks, the free caret, the scroll bars) would hand back a half-filled copy.
TEST(SettingsTarget, ShowingReadsTheTargetAndChangesNothing)
{
    RecordingTarget target;
    target.Held = tovali::test::UnusualSettings();
    TForm4 window(&target);
    window.show();
    EXPECT_EQ(target.Held, tovali::test::UnusualSettings());
    EXPECT_EQ(target.Changes, 0);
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
    target.Held = tovali::test::UnusualSettings();
    TForm4 window(&target);
    window.show();
    target.Changes = 0;
    colours.Choose(QColor(0x10, 0x20, 0x30));
    window.BtnMov->click();
    EXPECT_EQ(target.Changes, 1);
    Settings expected = tovali::test::UnusualSettings();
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
    EXPECT_EQ(window.ChkSpc->isChecked(), defaults.Check.Blank);
    window.ChkSpc->click();
    window.SpinSize->stepBy(1);
    EXPECT_NE(window.ChkSpc->isChecked(), defaults.Check.Blank);
    EXPECT_EQ(window.SpinSize->value(), defaults.FontSize + 1);
    window.hide();
}

}  // namespace
