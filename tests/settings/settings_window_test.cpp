// The settings window: filling on showing, every control written through at
// once into the main window and both panes, the colour buttons, the guards
// that keep a half-filled window from reaching the main window.
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include <QAbstractItemView>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include "options/unattendedcheck.h"
#include "settings/settings_fixture.h"
#include "support/unusual_settings.h"

using tovali::TColor;
using tovali::TEditor;
using tovali::TScrollStyle;
using tovali::test::SettingsWindowTest;

namespace {

// Both panes agree on a setting, and it has the expected value.
template <typename Get, typename Value> void ExpectBothPanes(const TForm1& w, Get get, const Value& expected)
{
    // The streamed label names the pane that failed, MemoA as TextA and MemoB as TextB, since both
    // checks share one expression.
    EXPECT_EQ(get(*w.MemoA), expected) << "TextA";
    EXPECT_EQ(get(*w.MemoB), expected) << "TextB";
}

// The colour buttons show their colour through the caption's text colour, the ButtonText role of
// their palette, so this reads that role and converts it to the TColor the main window stores.
TColor CaptionColour(const QAbstractButton* button)
{
    return tovali::QColorToTColor(button->palette().color(QPalette::ButtonText));
}

// A named action on the settings window, with the check it makes afterwards on the main window;
// the name also serves as the test's name and as its printed value.
struct WriteCase {
    const char* name;
    std::function<void(TForm4&)> act;
    std::function<void(const TForm1&)> expect;
};

// gtest picks up this overload to print a case by its name, instead of dumping the bytes of a
// struct that holds std::function members.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The settings window fixture, run once for each WriteCase.
class WriteThroughTest : public SettingsWindowTest, public ::testing::WithParamInterface<WriteCase> {};

// Every case starts from the settings of a first run.
const WriteCase kWriteCases[] = {
    {"TabMarks", [](TForm4& s) { s.ChkTabShow->click(); },
     [](const TForm1& w) {
         // A first run shows both tab and wide-space marks, so each click clears only its own
         // flag; with the next case, this shows that neither box writes the other's flag.
         EXPECT_FALSE(w.TabShow);
         EXPECT_TRUE(w.DSpcShow);
     }},
    {"WideSpaceMarks", [](TForm4& s) { s.ChkDSpcShow->click(); },
     [](const TForm1& w) {
         EXPECT_TRUE(w.TabShow);
         EXPECT_FALSE(w.DSpcShow);
     }},
    {"LineEndAndEofMarks", [](TForm4& s) { s.ChkRetShow->click(); },
     [](const TForm1& w) {
         // One box turns on both the line-end and the end-of-file marks, which a first run has
         // off.
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.Marks().RetMarkVisible(); }, true);
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.Marks().EofMarkVisible(); }, true);
     }},
    {"Ruler", [](TForm4& s) { s.ChkRuler->click(); },
     [](const TForm1& w) {
         // The ruler is on in a first run, so the click turns it off in both panes.
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.RulerVisible(); }, false);
     }},
    {"LineNumbers", [](TForm4& s) { s.ChkRowNum->click(); },
     [](const TForm1& w) {
         // The line-number bar is the pane's left bar; it is on in a first run.
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.LeftbarVisible(); }, false);
     }},
    {"FreeCaret", [](TForm4& s) { s.ChkFreeCur->click(); },
     [](const TForm1& w) {
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.Caret().FreeCaret(); }, false);
     }},
    {"FontSize", [](TForm4& s) { s.SpinSize->stepBy(4); },
     [](const TForm1& w) {
         // Four steps up give 14, so a first run's size is 10; the end-to-end test below uses two
         // steps to reach 12.
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.FontSize(); }, 14);
     }},
    {"FontName", [](TForm4& s) { s.ComboFont->setCurrentFont(QFont(QStringLiteral("Noto Sans CJK JP"))); },
     [](const TForm1& w) {
         // The font box can only select the face when it is installed, which the test body asserts
         // first.
         ExpectBothPanes(
             w, [](const TEditor& p) { return p.FontName(); }, QStringLiteral("Noto Sans CJK JP"));
     }},
    {"BlankLines", [](TForm4& s) { s.ChkSpc->click(); }, [](const TForm1& w) { EXPECT_FALSE(w.Blank); }},
    {"TrailingBlanks", [](TForm4& s) { s.ChkTrimR->click(); }, [](const TForm1& w) { EXPECT_FALSE(w.TrimR); }},
    {"BlanksBothEnds", [](TForm4& s) { s.ChkTrim->click(); }, [](const TForm1& w) { EXPECT_TRUE(w.TrimLR); }},
    {"LetterCase", [](TForm4& s) { s.ChkUpper->click(); }, [](const TForm1& w) { EXPECT_TRUE(w.Text); }},
    {"FirstLineAfterCheck", [](TForm4& s) { s.ChkMove->click(); }, [](const TForm1& w) { EXPECT_FALSE(w.FMove); }},
    {"SaveQuestion", [](TForm4& s) { s.ChkUpdDlg->click(); }, [](const TForm1& w) { EXPECT_TRUE(w.UpdateDlg); }},
    {"ExportContext", [](TForm4& s) { s.SpinEx->setValue(12); }, [](const TForm1& w) { EXPECT_EQ(w.AddRow, 12); }},
};

TEST_P(WriteThroughTest, ControlWritesAtOnce)
{
    // This is asserted for every case, not only FontName, so a machine without the face fails here
    // with a clear cause.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")));
    TForm4& s = Show();
    // The action runs on a filled window, then the check reads the main window at once, with no
    // event processing between them.
    GetParam().act(s);
    GetParam().expect(*form);
    // The other comparison options stay as a first run has them, whichever
    // box was clicked: all five are written from their boxes.
    EXPECT_EQ(form->Blank, s.ChkSpc->isChecked());
    // Clicking a box from another group, such as TabMarks, must still leave these three equal to
    // their boxes, which keep their first-run states.
    EXPECT_EQ(form->TrimR, s.ChkTrimR->isChecked());
    EXPECT_EQ(form->TrimLR, s.ChkTrim->isChecked());
}

// Test names come from the case names, so each case reports under its own name.
INSTANTIATE_TEST_SUITE_P(Controls, WriteThroughTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsWindowTest, ShowingFillsEveryControl)
{
    TForm1& w = *form;
    // Every value away from its default, as the session holds it and the
    // panes show it.
    w.Session.ChangeSettings(tovali::test::UnusualSettings());

    TForm4& s = Show();
    // Once filling ends, the guard is down, so the user's next click writes through.
    EXPECT_FALSE(s.Loading);
    // Showing always opens on the first tab, whichever tab was current before.
    EXPECT_EQ(s.PageSys->currentWidget(), s.TabSheet1);
    EXPECT_EQ(CaptionColour(s.BtnIns), 0x010203);
    EXPECT_EQ(CaptionColour(s.BtnChg), 0x040506);
    EXPECT_EQ(CaptionColour(s.BtnMov), 0x070809);
    EXPECT_EQ(CaptionColour(s.BtnWord), 0x112233);
    EXPECT_EQ(CaptionColour(s.BtnBack), 0x445566);
    EXPECT_EQ(CaptionColour(s.BtnFind), 0x778899);
    EXPECT_EQ(s.SpinSize->value(), 12);
    EXPECT_FALSE(s.ChkHScr->isChecked());
    EXPECT_TRUE(s.ChkVScr->isChecked());
    EXPECT_FALSE(s.ChkRuler->isChecked());
    EXPECT_FALSE(s.ChkRowNum->isChecked());
    // The tab width of 8 checked below matches this radio.
    EXPECT_TRUE(s.RdoTab8->isChecked());
    // The UTF-8 radio stands for code type 3, as the code radio test below maps it.
    EXPECT_TRUE(s.RdoCodeUTF8->isChecked());
    EXPECT_FALSE(s.ChkTabShow->isChecked());
    EXPECT_FALSE(s.ChkDSpcShow->isChecked());
    EXPECT_TRUE(s.ChkRetShow->isChecked());
    EXPECT_FALSE(s.ChkFreeCur->isChecked());
    EXPECT_TRUE(s.ChkTrim->isChecked());
    EXPECT_FALSE(s.ChkTrimR->isChecked());
    EXPECT_FALSE(s.ChkSpc->isChecked());
    EXPECT_TRUE(s.ChkUpper->isChecked());
    EXPECT_FALSE(s.ChkMove->isChecked());
    EXPECT_TRUE(s.ChkUpdDlg->isChecked());
    EXPECT_EQ(s.SpinEx->value(), 7);
    EXPECT_FALSE(s.ChkSend->isChecked());

    // Filling wrote nothing but the values just shown.
    EXPECT_EQ(w.Session.Settings, tovali::test::UnusualSettings());
    // The comparison flags match the boxes just read: ChkTrim on, ChkTrimR and ChkSpc off,
    // ChkUpper on, ChkMove off.
    EXPECT_TRUE(w.TrimLR);
    EXPECT_FALSE(w.TrimR);
    EXPECT_FALSE(w.Blank);
    EXPECT_TRUE(w.Text);
    EXPECT_FALSE(w.FMove);
    EXPECT_EQ(w.CodeType, 3);
    // The horizontal box is off and the vertical box on, which gives ssVertical, as in the scroll
    // bar table below.
    ExpectBothPanes(
        w, [](const TEditor& p) { return p.ScrollBars(); }, TScrollStyle::ssVertical);
    ExpectBothPanes(
        w, [](const TEditor& p) { return p.Caret().TabSpaceCount(); }, 8);
    ExpectBothPanes(
        w, [](const TEditor& p) { return p.Caret().FreeCaret(); }, false);
}

// Opening the window must not replace a face the panes show through a
// substitute with the substitute's name.
TEST_F(SettingsWindowTest, ShowingKeepsTheChosenFaceName)
{
    // The fixture's panes start on this face; the ASSERT stops the test otherwise, because the
    // check after Show would then prove nothing.
    const QString face = QStringLiteral("ＭＳ ゴシック");
    ASSERT_EQ(form->MemoA->FontName(), face);
    Show();
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontName(); }, face);
}

// The face the settings hold stands in the box, chosen, even when it is not
// installed; the list drops down wide enough for every name.
TEST_F(SettingsWindowTest, FontBoxListsTheHeldFaceAndShowsWholeNames)
{
    Show();
    const QString face = QStringLiteral("ＭＳ ゴシック");
    // The held face is the current entry even when it is not an installed font.
    EXPECT_EQ(settings->ComboFont->currentText(), face);
    EXPECT_GE(settings->ComboFont->findText(face), 0);
    QAbstractItemView* list = settings->ComboFont->view();
    const QFontMetrics metrics(list->font());
    // The widest item is measured with the list's own font, the font the drop-down draws the names
    // in.
    int widest = 0;
    for (int i = 0; i < settings->ComboFont->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(settings->ComboFont->itemText(i)));
    EXPECT_GE(list->minimumWidth(), widest);
    // The drop-down frame keeps that width when the box places it.
    ASSERT_NE(list->parentWidget(), nullptr);
    EXPECT_GE(list->parentWidget()->minimumWidth(), widest);
    // Choosing another face and back reaches the panes by its name.
    const int other = face == settings->ComboFont->itemText(0) ? 1 : 0;
    settings->ComboFont->setCurrentIndex(other);
    settings->ComboFont->setCurrentIndex(settings->ComboFont->findText(face));
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontName(); }, face);
    // Shown again, the held face is listed once.
    settings->hide();
    Show();
    int held = 0;
    // Refilling on the second showing must not add the held face a second time.
    for (int i = 0; i < settings->ComboFont->count(); ++i) held += settings->ComboFont->itemText(i) == face;
    EXPECT_EQ(held, 1);
}

TEST_F(SettingsWindowTest, FontBoxIgnoredWhileHidden)
{
    // The window has not been shown yet; changes to its font box must not reach the panes.
    ASSERT_FALSE(settings->isVisible());
    settings->ComboFont->setCurrentFont(QFont(QStringLiteral("Noto Sans CJK JP")));
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontName(); }, QStringLiteral("ＭＳ ゴシック"));
}

TEST_F(SettingsWindowTest, LoadingHoldsBackTheGroupedHandlers)
{
    TForm4& s = Show();
    // This sets the flag that filling raises, so the clicks below come in as a half-filled
    // window's changes would.
    s.Loading = true;
    s.ChkSpc->click();
    s.ChkTrim->click();
    s.ChkTabShow->click();
    s.ChkRetShow->click();
    s.ChkFreeCur->click();
    // Each value is still what it was before the clicks: Blank on, TrimLR off, TabShow on, return
    // marks off, free caret on.
    EXPECT_TRUE(form->Blank);
    EXPECT_FALSE(form->TrimLR);
    EXPECT_TRUE(form->TabShow);
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.Marks().RetMarkVisible(); }, false);
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.Caret().FreeCaret(); }, true);

    // The next click after filling writes every box of its group as it stands.
    s.Loading = false;
    // The letter-case box belongs to the comparison group, so its click also writes Blank and
    // TrimLR from the boxes clicked while loading.
    s.ChkUpper->click();
    EXPECT_FALSE(form->Blank);
    EXPECT_TRUE(form->TrimLR);
    EXPECT_TRUE(form->Text);
}

TEST_F(SettingsWindowTest, ScrollBarCombinations)
{
    struct Row {
        bool horizontal;
        bool vertical;
        TScrollStyle expected;
    };
    const Row rows[] = {
        {true, true, TScrollStyle::ssBoth},
        {true, false, TScrollStyle::ssHorizontal},
        {false, true, TScrollStyle::ssVertical},
        {false, false, TScrollStyle::ssNone},
    };
    TForm4& s = Show();
    // The rows come in an order where each one changes at least one box from the row before, so
    // every row after the first fires a change.
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "horizontal " << r.horizontal << " vertical " << r.vertical);
        // setChecked sets a state rather than flipping it, as click would, so each row stands
        // whatever state the boxes were in.
        s.ChkHScr->setChecked(r.horizontal);
        s.ChkVScr->setChecked(r.vertical);
        ExpectBothPanes(
            *form, [](const TEditor& p) { return p.ScrollBars(); }, r.expected);
    }
}

TEST_F(SettingsWindowTest, TabWidthReachesAllThreePanes)
{
    TForm4& s = Show();
    // The list ends on RdoTab8 again, so the last step moves back to a radio that was already
    // clicked, from width 2 to 8.
    for (QRadioButton* radio : {s.RdoTab8, s.RdoTab4, s.RdoTab2, s.RdoTab8}) {
        radio->click();
        // The width is the one the radio stands for, read from the radio itself.
        const int width = TForm1::TagOf(radio);
        ExpectBothPanes(
            *form, [](const TEditor& p) { return p.Caret().TabSpaceCount(); }, width);
        // The information pane takes the tab width as well as the two text panes.
        EXPECT_EQ(form->InfoMemo->Caret().TabSpaceCount(), width);
    }
}

TEST_F(SettingsWindowTest, CodeRadiosChangeOnlyTheCodeType)
{
    TForm4& s = Show();
    // Each file keeps its own code; a radio sets only the main window's code type and must leave
    // these two as they are.
    form->Session.A.Code = static_cast<tovali::TextCode>(2);
    form->Session.B.Code = static_cast<tovali::TextCode>(3);
    struct Row {
        QRadioButton* radio;
        int codeType;
    };
    // The rows go Euc 2, Auto 0, UTF-8 3, Sjis 1; each one differs from the row before, so every
    // click changes the selection.
    const Row rows[] = {{s.RdoCodeEuc, 2}, {s.RdoCodeAuto, 0}, {s.RdoCodeUTF8, 3}, {s.RdoCodeSjis, 1}};
    for (const Row& r : rows) {
        r.radio->click();
        EXPECT_EQ(form->CodeType, r.codeType) << r.radio->objectName().toStdString();
        EXPECT_EQ(form->Session.A.Code, 2);
        EXPECT_EQ(form->Session.B.Code, 3);
    }
}

// The button's colour goes where its row says, and every other colour is
// copied from its button, so all six stay in step with the buttons.
TEST_F(SettingsWindowTest, ColourButtonsWriteEveryColour)
{
    TForm4& s = Show();
    // A field changed behind the window's back is set from its button again.
    form->MovColor = 0x000001;
    struct Row {
        QToolButton* button;
        std::function<TColor(const TForm1&)> target;
    };
    const Row rows[] = {
        {s.BtnIns, [](const TForm1& w) { return w.InsColor; }},
        {s.BtnChg, [](const TForm1& w) { return w.UpdColor; }},
        {s.BtnMov, [](const TForm1& w) { return w.MovColor; }},
        {s.BtnWord, [](const TForm1& w) { return w.MemoB->FontColor(); }},
        {s.BtnBack, [](const TForm1& w) { return w.MemoB->Color(); }},
        {s.BtnFind, [](const TForm1& w) { return w.MemoB->Colors().ReserveColor(); }},
    };
    // Each row gets its own colour: 0x102030, then 0x112131, 0x122232, and so on up to 0x152535
    // for the sixth button.
    TColor next = 0x102030;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button->objectName().toStdString());
        const TColor before = CaptionColour(r.button);
        // This queues the answer for the next colour dialog the button opens.
        colours.Choose(tovali::TColorToQColor(next));
        form->OverviewLinesA = 99;  // the bar's layout sets it from the pane again
        r.button->click();
        // The dialog opened on the button's old colour.
        EXPECT_EQ(colours.Starts().back(), tovali::TColorToQColor(before));
        EXPECT_EQ(CaptionColour(r.button), next);
        EXPECT_EQ(r.target(*form), next);
        EXPECT_EQ(form->OverviewLinesA, 1);
        next += 0x010101;
    }
    // After the last click, every colour matches its button, including the MovColor changed at the
    // start.
    EXPECT_EQ(form->MovColor, CaptionColour(s.BtnMov));
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontColor(); }, CaptionColour(s.BtnWord));
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.Color(); }, CaptionColour(s.BtnBack));
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.Colors().ReserveColor(); }, CaptionColour(s.BtnFind));
}

TEST_F(SettingsWindowTest, CancelledOrSameColourChangesNothing)
{
    TForm4& s = Show();
    form->MovColor = 0x000001;  // would be copied from its button by a change
    const TColor ins = form->InsColor;
    // Two passes: a cancelled dialog, then a dialog that returns the colour the button already
    // has.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "same colour");
        if (cancel)
            colours.Cancel();
        else
            colours.Choose(tovali::TColorToQColor(ins));
        form->OverviewLinesA = 99;
        s.BtnIns->click();
        EXPECT_EQ(form->InsColor, ins);
        EXPECT_EQ(CaptionColour(s.BtnIns), ins);
        // Neither pass copies the other colours or runs the bar's layout again, so MovColor and
        // OverviewLinesA keep the values set above.
        EXPECT_EQ(form->MovColor, 0x000001);
        EXPECT_EQ(form->OverviewLinesA, 99);
    }
    // Both queued answers were used up, so the button opened the dialog on each pass.
    EXPECT_EQ(colours.UnusedAnswers(), 0u);
}

TEST_F(SettingsWindowTest, SettingsButtonOnAnOpenWindowOnlyBringsItToTheFront)
{
    TForm4& s = Show();
    s.ChkUpper->click();
    // The main window's flag is changed behind the open window.
    form->Text = false;
    form->BtnSetClick(form->BtnSet);
    EXPECT_TRUE(s.isVisible());
    // The box keeps the user's state, so the button did not fill the window again.
    EXPECT_TRUE(s.ChkUpper->isChecked());

    // Closing hides it and keeps what was changed; showing it again fills it.
    s.close();
    EXPECT_FALSE(s.isVisible());
    EXPECT_FALSE(form->Text);
    Show();
    // Showing again fills the box from the main window's cleared flag.
    EXPECT_FALSE(s.ChkUpper->isChecked());
}

// One Settings: a change made in the settings window reaches both panes, the
// main window's next comparison and, through the file the window writes at
// its end, the next unattended check.
TEST_F(SettingsWindowTest, AChangeReachesThePanesTheWindowAndTheNextCheck)
{
    TForm4& s = Show();
    // Two steps up from a first run's 10 give 12.
    s.SpinSize->stepBy(2);
    colours.Choose(QColor(0x10, 0x20, 0x30));
    s.BtnWord->click();
    s.ChkUpper->click();  // letter case ignored
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontSize(); }, 12);
    // The colour's red ends up in the low byte: QColor(0x10, 0x20, 0x30) becomes 0x302010.
    ExpectBothPanes(
        *form, [](const TEditor& p) { return p.FontColor(); }, TColor{0x302010});
    // The click reaches the session's settings, which the unattended check below reads.
    EXPECT_TRUE(form->Session.Settings.Check.Text);

    // The two texts differ only in letter case, so with case ignored, the comparison finds
    // nothing.
    Fill(*form, {"one", "two"}, {"one", "TWO"});
    form->BtnChkClick(nullptr);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});

    s.close();
    // The settings window is gone before Finish, which writes the settings file the unattended
    // check reads.
    settings.reset();
    Finish();
    folder.WriteFile(QStringLiteral("a.txt"), "one\r\ntwo\r\n");
    folder.WriteFile(QStringLiteral("b.txt"), "one\r\nTWO\r\n");
    folder.WriteFile(QStringLiteral("report.txt"), "");
    const auto file = [this](const char* name) { return folder.File(QString::fromLatin1(name)).toStdString(); };
    const tovali::CommandValues check{file("a.txt"), file("b.txt"), file("report.txt"), ""};
    // The check is given only the folder and the file names, so the letter-case setting it uses
    // comes from the written file.
    EXPECT_EQ(tovali::RunUnattendedCheck(folder.Path().toStdString(), check), tovali::kExitCompared);
    const std::string report = folder.ReadFile(QStringLiteral("report.txt"));
    // Both error counts are zero, which follows only if the saved setting to ignore letter case
    // was applied.
    EXPECT_NE(report.find("\r\nErrA=0 \x8D\x73\r\nErrB=0 \x8D\x73\r\n"), std::string::npos) << report;
}

TEST_F(SettingsWindowTest, FormData)
{
    const TForm4& s = *settings;
    EXPECT_EQ(s.windowTitle(), QStringLiteral("環境設定"));
    // The window opens at a fixed size, stays on top, and has no minimize or maximize button.
    EXPECT_EQ(s.size(), QSize(397, 218));
    EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(s.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(s.windowFlags() & Qt::WindowMaximizeButtonHint);
    ASSERT_EQ(s.PageSys->count(), 3);
    EXPECT_EQ(s.PageSys->tabText(0), QStringLiteral("エディッタ"));
    EXPECT_EQ(s.PageSys->tabText(1), QStringLiteral("チェック"));
    EXPECT_EQ(s.PageSys->tabText(2), QStringLiteral("その他"));
    for (const QToolButton* b : {s.BtnWord, s.BtnBack, s.BtnFind, s.BtnIns, s.BtnChg, s.BtnMov})
        EXPECT_EQ(b->text(), QStringLiteral("■"));
    EXPECT_EQ(s.SpinSize->minimum(), 1);
    EXPECT_EQ(s.SpinSize->maximum(), 99);
    // The font size changes by its arrows only, while the export context count can be typed.
    EXPECT_TRUE(s.SpinSize->findChild<QLineEdit*>()->isReadOnly());  // its arrows only
    EXPECT_FALSE(s.SpinEx->findChild<QLineEdit*>()->isReadOnly());
    EXPECT_EQ(s.SpinEx->minimum(), 0);
    EXPECT_EQ(s.SpinEx->maximum(), 99);
    EXPECT_EQ(s.BtnUpdate->text(), QStringLiteral("エクスプローラの「送る」に登録する"));
    EXPECT_TRUE(s.ChkSend->text().isEmpty());
    // The start states, before any showing.
    EXPECT_TRUE(s.RdoTab4->isChecked());
    EXPECT_TRUE(s.RdoCodeSjis->isChecked());
    EXPECT_TRUE(s.ChkSpc->isChecked());
    EXPECT_TRUE(s.ChkTrimR->isChecked());
    EXPECT_EQ(s.SpinSize->value(), 1);
    EXPECT_EQ(s.SpinEx->value(), 0);
}

}  // namespace
