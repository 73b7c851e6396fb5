// The open, save and new commands of both panes: their questions before a
// modified text is replaced, what new keeps, and what the dialogs are given.
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/scripted_file_dialogs.h"
#include "support/window_fixture.h"

using tovali::DialogButton;
using tovali::TEditor;
using tovali::test::ScriptedFileDialogs;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

namespace {

class PaneCommandsTest : public WindowTest {
protected:
    ScriptedFileDialogs files;
};

TEST_F(PaneCommandsTest, AsksBeforeAModifiedTextIsReplacedOrCleared)
{
    enum Command {
        OpenA,
        OpenB,
        NewA,
        NewB
    };
    struct Case {
        Command command;
        bool updateDlg;
        bool modified;
        DialogButton answer;  // used only when asked
        const char* question;
        bool goesOn;
    } const cases[] = {
        {OpenA, true, true, DialogButton::Yes, "TextAが変更されています。ファイルを開きますか？", true},
        {OpenA, true, true, DialogButton::No, "TextAが変更されています。ファイルを開きますか？", false},
        {OpenB, true, true, DialogButton::Yes, "TextBが変更されています。ファイルを開きますか？", true},
        {OpenB, true, true, DialogButton::No, "TextBが変更されています。ファイルを開きますか？", false},
        {NewA, true, true, DialogButton::Yes, "TextAが変更されています。クリアしますか？", true},
        {NewA, true, true, DialogButton::No, "TextAが変更されています。クリアしますか？", false},
        {NewB, true, true, DialogButton::Yes, "TextBが変更されています。クリアしますか？", true},
        {NewB, true, true, DialogButton::No, "TextBが変更されています。クリアしますか？", false},
        {OpenA, true, false, DialogButton::No, nullptr, true},
        {NewB, true, false, DialogButton::No, nullptr, true},
        {OpenB, false, true, DialogButton::No, nullptr, true},
        {NewA, false, true, DialogButton::No, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.command)) + (c.updateDlg ? " asking" : " silent") +
                     (c.modified ? " modified" : ""));
        ResetForRow();
        TForm1& w = Start();
        w.UpdateDlg = c.updateDlg;
        const bool onA = c.command == OpenA || c.command == NewA;
        TEditor* pane = onA ? w.MemoA : w.MemoB;
        pane->Lines().Assign(Lines{"text"});
        pane->SetModified(c.modified);
        // Each case stands on its own flag, not on edits earlier cases left.
        w.Session.A.Unsaved = w.Session.B.Unsaved = false;
        dialogs.Clear();
        if (c.question) dialogs.Answer(c.answer);
        const std::size_t runs = files.Runs().size();
        switch (c.command) {
        case OpenA:
        case OpenB:
            if (c.goesOn) files.Cancel();
            (onA ? w.BtnALoad : w.BtnBLoad)->click();
            EXPECT_EQ(files.Runs().size(), runs + (c.goesOn ? 1 : 0));
            break;
        case NewA:
        case NewB:
            (onA ? w.BtnANew : w.BtnBNew)->click();
            EXPECT_EQ(pane->Lines().Count(), c.goesOn ? 0 : 1);
            break;
        }
        if (c.question) {
            ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{c.question});
            EXPECT_EQ(dialogs.Shown()[0].kind, tovali::DialogKind::Warning);
        } else {
            EXPECT_TRUE(dialogs.Texts().empty());
        }
        EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
    }
}

// New empties the pane, leaves it unmodified and the label without caption,
// and keeps the file and code that the next dialogs start at.
TEST_F(PaneCommandsTest, NewKeepsTheHintTagAndCode)
{
    TForm1& w = Start();
    folder.WriteFile(QStringLiteral("e.txt"), "\xa4\xa2\xa4\xa4\n");
    const QString path = folder.File(QStringLiteral("e.txt"));
    files.Accept(path, 0);
    w.BtnBLoad->click();
    ASSERT_EQ(w.Session.B.Code, 2);
    w.MemoA->Lines().Assign(Lines{"a"});
    w.BtnChk->click();
    ASSERT_FALSE(w.DiffsA.empty());

    w.BtnBNew->click();
    EXPECT_EQ(w.MemoB->Lines().Count(), 0);
    EXPECT_FALSE(w.MemoB->Modified());
    EXPECT_EQ(w.LblBFile->text(), QString());
    EXPECT_EQ(w.LblBFile->toolTip(), path);
    EXPECT_EQ(TForm1::TagOf(w.LblBFile), 2);
    EXPECT_EQ(w.Session.B.Code, 2);
    EXPECT_TRUE(w.DiffsA.empty());
    EXPECT_FALSE(w.MemoA->Modified());

    files.Cancel();
    w.BtnBLoad->click();
    w.MemoB->Lines().Assign(Lines{"typed"});
    files.Cancel();
    w.BtnBSave->click();
    ASSERT_EQ(files.Runs().size(), 3u);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(files.Runs()[i].request.fileName, path) << i;
        EXPECT_EQ(files.Runs()[i].codeAtStart, 2) << i;
    }
}

// The code box starts at the pane's own code, not the other pane's, and the
// pane's code changes only by a completed load.
TEST_F(PaneCommandsTest, TheCodeBoxStartsAtThePanesCode)
{
    TForm1& w = Start();
    w.Session.A.Code = static_cast<tovali::TextCode>(3);
    w.Session.B.Code = static_cast<tovali::TextCode>(2);
    files.Cancel(1).Cancel().Cancel();
    w.BtnALoad->click();
    w.BtnBLoad->click();
    w.BtnALoad->click();
    ASSERT_EQ(files.Runs().size(), 3u);
    EXPECT_EQ(files.Runs()[0].codeAtStart, 3);
    EXPECT_EQ(files.Runs()[1].codeAtStart, 2);
    EXPECT_EQ(files.Runs()[2].codeAtStart, 3);
    EXPECT_EQ(w.Session.A.Code, 3);
    EXPECT_TRUE(files.Runs()[0].request.fileName.isEmpty());
}

TEST_F(PaneCommandsTest, BothDialogsOfferTheSameFiltersAndExtension)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"a"});
    files.Cancel().Cancel();
    w.BtnALoad->click();
    w.BtnASave->click();
    ASSERT_EQ(files.Runs().size(), 2u);
    const QString filter = QStringLiteral(
        "テキスト(*.txt)|*.txt"
        "|データ(*.csv,*.dat,*.data,*.xml)|*.csv;*.dat;*.data;*.xml"
        "|プログラム(*.c,*.cpp,*.h,*.java,*.pas;*.sql)|*.c;*.cpp;*.h;*.java;*.pas;*.sql"
        "|ＷＥＢ(*.htm,*.html,*.jsp,*.js,*.vbs,*.css,*.xml,*.dtd)|*.htm;*.html;*.jsp;*.js;*.vbs;*.css;*.xml;*.dtd"
        "|システム(*.bat,*.ini,*.inf)|*.bat;*.ini;*.inf"
        "|全てのファイル(*.*)|*.*");
    const struct {
        tovali::FileDialogKind kind;
        const char* title;
    } expected[] = {{tovali::FileDialogKind::Open, "ファイルを開く"},
                    {tovali::FileDialogKind::Save, "名前を付けて保存"}};
    for (int i = 0; i < 2; ++i) {
        const tovali::FileDialogRequest& r = files.Runs()[static_cast<std::size_t>(i)].request;
        EXPECT_EQ(r.kind, expected[i].kind);
        EXPECT_EQ(r.title.toStdString(), expected[i].title);
        EXPECT_EQ(r.filter, filter);
        EXPECT_EQ(r.filterIndex, 1);
        EXPECT_EQ(r.defaultExt, QStringLiteral("txt"));
        EXPECT_EQ(r.bottomControl, w.PnlCode);
    }
}

TEST_F(PaneCommandsTest, TheCodePanelHoldsTheFourCodes)
{
    TForm1& w = Start();
    EXPECT_EQ(w.PnlCode->size(), QSize(239, 22));
    EXPECT_FALSE(w.PnlCode->isVisibleTo(&w));
    EXPECT_EQ(w.Label5->text(), QStringLiteral("文字コード"));
    EXPECT_EQ(w.Label5->pos(), QPoint(8, 4));
    EXPECT_EQ(w.CmbCode->geometry().topLeft(), QPoint(72, 0));
    EXPECT_EQ(w.CmbCode->width(), 145);
    EXPECT_FALSE(w.CmbCode->isEditable());
    QStringList items;
    for (int i = 0; i < w.CmbCode->count(); ++i) items << w.CmbCode->itemText(i);
    EXPECT_EQ(items, (QStringList{"自動判定", "SJIS", "EUC", "UTF8"}));
    const struct {
        QToolButton* button;
        const char* hint;
    } buttons[] = {{w.BtnALoad, "開く"}, {w.BtnASave, "保存"}, {w.BtnANew, "新規"},
                   {w.BtnBLoad, "開く"}, {w.BtnBSave, "保存"}, {w.BtnBNew, "新規"}};
    for (const auto& b : buttons) EXPECT_EQ(b.button->toolTip().toStdString(), b.hint);
}

// An edit that was never saved is asked about however many clearings reset
// the modified flag since: by loading into the other pane, comparing, or
// emptying the other pane. A save, a load or new of the pane itself forgets
// it, and so does emptying a pane that shows no file.
TEST_F(PaneCommandsTest, UnsavedEditsAreAskedAboutAfterAClearing)
{
    enum Step {
        LoadA,
        Compare,
        NewA,
        SaveB,
        LoadB,
        NewB,
        EmptyB
    };
    const char* const closeB = "TextBが変更されています。終了してよろしいですが？";
    const char* const openB = "TextBが変更されています。ファイルを開きますか？";
    const char* const newB = "TextBが変更されています。クリアしますか？";
    struct Case {
        const char* name;
        std::vector<Step> steps;  // after typing into TextB
        const char* thenAsked;    // by New on TextB (then Open, then close)
    } const cases[] = {
        {"LoadIntoTheOtherPane", {LoadA}, newB}, {"Compare", {Compare}, newB},
        {"NewOnTheOtherPane", {NewA}, newB},     {"CompareTwice", {Compare, LoadA, Compare}, newB},
        {"Saved", {Compare, SaveB}, nullptr},    {"LoadedOver", {Compare, LoadB}, nullptr},
        {"Emptied", {Compare, NewB}, nullptr},   {"EmptiedByEditingWithoutAFile", {Compare, EmptyB}, nullptr},
    };
    folder.WriteFile(QStringLiteral("in.txt"), "in\r\n");
    const QString in = folder.File(QStringLiteral("in.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = Start();
        w.show();
        w.UpdateDlg = true;
        w.MemoA->Lines().Assign(Lines{"a"});
        w.MemoA->SetModified(false);
        w.MemoB->SetFocus();
        QTest::keyClicks(w.MemoB, "typed");
        ASSERT_TRUE(w.MemoB->Modified());
        for (Step step : c.steps) {
            switch (step) {
            case LoadA:
                files.Accept(in, 1);
                w.BtnALoad->click();
                break;
            case Compare:
                w.BtnChk->click();
                dialogs.Clear();
                break;
            case NewA: w.BtnANew->click(); break;
            case SaveB:
                files.Accept(folder.File(QStringLiteral("b.txt")), 1);
                w.BtnBSave->click();
                break;
            case LoadB:
                dialogs.Answer(DialogButton::Yes);
                files.Accept(in, 1);
                w.BtnBLoad->click();
                break;
            case NewB:
                dialogs.Answer(DialogButton::Yes);
                w.BtnBNew->click();
                break;
            case EmptyB: w.MemoB->Lines().Clear(); break;
            }
        }
        ASSERT_FALSE(w.MemoB->Modified() && c.thenAsked) << "the case does not reset the flag";
        dialogs.Clear();
        // No, three times: the text stays.
        if (c.thenAsked)
            dialogs.Answer(DialogButton::No).Answer(DialogButton::No).Answer(DialogButton::No);
        else
            files.Cancel();
        w.BtnBNew->click();
        w.BtnBLoad->click();
        EXPECT_EQ(w.close(), c.thenAsked == nullptr);
        if (c.thenAsked) {
            EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{newB, openB, closeB}));
            EXPECT_EQ(w.MemoB->Lines().Get(0), "typed");
        } else {
            EXPECT_TRUE(dialogs.Texts().empty());
        }
        EXPECT_EQ(dialogs.UnusedAnswers(), 0u);
        EXPECT_EQ(files.UnusedReplies(), 0u);
        tovali::Application::ResetTermination();
    }
}

// The reduced panes of the hide-identical view hold the user's edits like
// any pane, and the full text set aside keeps its own; a clearing drops the
// reduced panes' edits with the view, and only the full text's stay.
TEST_F(PaneCommandsTest, TheReducedPanesEditsCountUntilAClearingDropsThem)
{
    TForm1& w = Start();
    w.UpdateDlg = true;
    w.MemoA->Lines().Assign(Lines{"reduced"});
    w.MemoB->Lines().Assign(Lines{"reduced"});
    w.PopAShowErr->setChecked(true);
    w.PopBShowErr->setChecked(true);
    w.Session.A.Saved.Modified = false;
    w.Session.B.Saved.Modified = true;
    ASSERT_TRUE(w.MemoA->Modified());
    ASSERT_TRUE(w.MemoB->Modified());
    EXPECT_TRUE(w.HasUnsavedEdits(w.MemoA));
    EXPECT_TRUE(w.HasUnsavedEdits(w.MemoB));
    w.MemoB->SetModified(false);
    EXPECT_TRUE(w.HasUnsavedEdits(w.MemoB));
    // A clearing in the view keeps nothing of the reduced panes' flags; the
    // view, left, gives the panes the flags set aside.
    w.ClearModifiedFlags();
    w.PopAShowErr->setChecked(false);
    w.PopBShowErr->setChecked(false);
    w.MemoA->SetModified(w.Session.A.Saved.Modified);
    w.MemoB->SetModified(w.Session.B.Saved.Modified);
    EXPECT_FALSE(w.HasUnsavedEdits(w.MemoA));
    EXPECT_TRUE(w.HasUnsavedEdits(w.MemoB));
}

}  // namespace
