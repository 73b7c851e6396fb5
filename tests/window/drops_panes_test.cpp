// Files dropped on the main window: the widget under the cursor decides; a
// pane takes the first file, asks first when modified and UpdateDlg is on,
// and refuses what is no file; anywhere else nothing happens, and every drop
// of files counts as handled.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/paintbox.h"
#include "platform/ui/statusbar.h"
#include "support/drop_events.h"
#include "support/socket_file.h"
#include "support/window_fixture.h"

using tovali::DialogButton;
using tovali::DialogKind;
using tovali::TEditor;
using tovali::test::Drop;
using tovali::test::DropFiles;
using tovali::test::DropOutcome;
using tovali::test::ShownWindowTest;
using Lines = std::vector<std::string>;

using tovali::test::LinesOf;

namespace {

// The refusal text the window shows in a message box when the first dropped path is a folder or
// does not exist; the refusal test expects exactly this one string among the dialog texts.
const char* const kNotAFile = "ファイルではありません。";

// Each test gets a shown window from ShownWindowTest plus a folder holding three plain files with
// CRLF line ends, one EUC-JP file and an empty subfolder, so drops can name real files, a folder
// and paths that do not exist.
class PaneDropTest : public ShownWindowTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the folder it provides exists before files are written
        // into it.
        ShownWindowTest::SetUp();
        folder.WriteFile(QStringLiteral("one.txt"), "first\r\nfile\r\n");
        folder.WriteFile(QStringLiteral("two.txt"), "second\r\n");
        folder.WriteFile(QStringLiteral("three.txt"), "third\r\n");
        // "日本語" in EUC-JP: detection takes it as EUC-JP.
        folder.WriteFile(QStringLiteral("euc.txt"), "\xC6\xFC\xCB\xDC\xB8\xEC\r\n");
        // The subfolder gives the cases a path that exists but is no file.
        QDir(folder.Path()).mkdir(QStringLiteral("sub"));
    }
    // Turns a short file name into its full path inside the fixture's folder.
    QString File(const char* name) const { return folder.File(QString::fromUtf8(name)); }
};

TEST_F(PaneDropTest, APaneTakesTheFirstFileOnlyInTheCodeOfTheSettings)
{
    // One row per drop: the pane, the code type set before it, the names dropped, and what the
    // pane's lines, its session code and its file label must show afterwards.
    struct Case {
        const char* name;
        bool onA;
        int codeType;
        QStringList files;
        Lines lines;
        int code;
        const char* label;
    } const cases[] = {
        {"three files on TextB", false, 1, {"one.txt", "two.txt", "three.txt"}, {"first", "file"}, 1, "one.txt"},
        {"one file on TextA", true, 1, {"two.txt"}, {"second"}, 1, "two.txt"},
        {"detected EUC-JP on TextA", true, 0, {"euc.txt", "one.txt"}, {"\x93\xFA\x96\x7B\x8C\xEA"}, 2, "[EUC] euc.txt"},
        {"a folder after the first file", false, 0, {"two.txt", "sub"}, {"second"}, 1, "two.txt"},
    };
    // Each row resets and starts a fresh window, so settings and pane text from one row do not
    // reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartShown();
        TEditor* pane = c.onA ? w.MemoA : w.MemoB;
        TEditor* other = c.onA ? w.MemoB : w.MemoA;
        // The pane not dropped on is filled so that the final check proves the drop changed only
        // its target.
        other->Lines().Assign(Lines{"other", "text"});
        // In these rows, code type 1 loads the file as code 1, and 0 lets the content decide: in
        // the euc.txt row the session code becomes 2 and the label gains the [EUC] prefix.
        w.CodeType = static_cast<tovali::TextCode>(c.codeType);
        dialogs.Clear();
        QStringList paths;
        for (const QString& f : c.files) paths << folder.File(f);
        // Only the first path is read: in the three-file row the pane gets one.txt's two lines,
        // and in the folder row the trailing sub is never examined.
        const DropOutcome outcome = DropFiles(pane, paths);
        EXPECT_TRUE(outcome.enterAccepted);
        EXPECT_TRUE(outcome.dropAccepted);
        EXPECT_EQ(LinesOf(pane), c.lines);
        EXPECT_EQ((c.onA ? w.Session.A.Code : w.Session.B.Code), c.code);
        EXPECT_EQ((c.onA ? w.LblAFile : w.LblBFile)->text().toStdString(), c.label);
        EXPECT_EQ(LinesOf(other), (Lines{"other", "text"}));
        // No comparison follows a drop.
        EXPECT_TRUE(dialogs.Texts().empty());
        // Both difference lists stay empty, which shows no comparison ran after the load.
        EXPECT_TRUE(w.DiffsA.empty() && w.DiffsB.empty());
    }
}

TEST_F(PaneDropTest, WhatIsNoFileIsRefusedWithAMessage)
{
    struct Case {
        const char* name;
        bool onA;
        // In every row the first path is the one that is no file; a real file after it does not
        // rescue the drop.
        QStringList paths;
    } const cases[] = {
        {"a folder on TextB", false, {"sub"}},
        {"a folder on TextA", true, {"sub"}},
        {"a folder before a file", false, {"sub", "one.txt"}},
        {"a file that does not exist", true, {"missing.txt", "one.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = StartShown();
        TEditor* pane = c.onA ? w.MemoA : w.MemoB;
        // The pane's own text must survive the refusal unchanged.
        pane->Lines().Assign(Lines{"kept"});
        dialogs.Clear();
        QStringList paths;
        for (const QString& f : c.paths) paths << folder.File(f);
        EXPECT_TRUE(DropFiles(pane, paths).dropAccepted);
        // ASSERT rather than EXPECT, so Shown()[0] below is read only when exactly one dialog
        // appeared.
        ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{kNotAFile});
        EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Message);
        EXPECT_EQ(LinesOf(pane), Lines{"kept"});
    }
}

TEST_F(PaneDropTest, AModifiedPaneAsksOnlyWhenUpdateDlgIsOn)
{
    // A row asks a question only when UpdateDlg is on and the pane is modified; the answer then
    // decides whether the file loads.
    struct Case {
        bool onA;
        bool updateDlg;
        bool modified;
        DialogButton answer;
        const char* question;  // null: none asked
        bool loads;
    } const cases[] = {
        {true, true, true, DialogButton::Yes, "TextA変更されています。ファイルを開きますか？", true},
        {true, true, true, DialogButton::No, "TextA変更されています。ファイルを開きますか？", false},
        {false, true, true, DialogButton::Yes, "TextB変更されています。ファイルを開きますか？", true},
        {false, true, true, DialogButton::No, "TextB変更されています。ファイルを開きますか？", false},
        {true, false, true, DialogButton::No, nullptr, true},
        {false, true, false, DialogButton::No, nullptr, true},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace is built from their flags, for example "B asking
        // modified no".
        SCOPED_TRACE(std::string(c.onA ? "A" : "B") + (c.updateDlg ? " asking" : " silent") +
                     (c.modified ? " modified" : "") + (c.answer == DialogButton::Yes ? " yes" : " no"));
        ResetForRow();
        TForm1& w = StartShown();
        // Code type 1 makes two.txt load as the single line "second" checked below.
        w.CodeType = static_cast<tovali::TextCode>(1);
        TEditor* pane = c.onA ? w.MemoA : w.MemoB;
        pane->Lines().Assign(Lines{"edited"});
        pane->SetModified(c.modified);
        // Each case starts without the unsaved edits the earlier ones leave.
        w.Session.A.Unsaved = w.Session.B.Unsaved = false;
        w.UpdateDlg = c.updateDlg;
        dialogs.Clear();
        // The answer is queued only for rows that expect a question; the other rows check that no
        // dialog appears at all.
        if (c.question) dialogs.Answer(c.answer);
        EXPECT_TRUE(DropFiles(pane, {File("two.txt")}).dropAccepted);
        if (c.question) {
            ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{c.question});
            EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::Warning);
        } else {
            EXPECT_TRUE(dialogs.Texts().empty());
        }
        EXPECT_EQ(LinesOf(pane), c.loads ? Lines{"second"} : Lines{"edited"});
        // A load clears the modified flag; a refused drop leaves the flag as the row set it.
        EXPECT_EQ(pane->Modified(), c.loads ? false : c.modified);
    }
}

// A clearing resets the modified flags; an edit it hid is still one that was
// never saved, and the drop asks about it as the open button does.
TEST_F(PaneDropTest, AnEditAClearingHidIsStillAskedAbout)
{
    TForm1& w = StartShown();
    w.CodeType = static_cast<tovali::TextCode>(1);
    w.UpdateDlg = true;
    // No runs before Yes: the Yes round leaves the pane loaded, which the drop after the loop
    // relies on.
    for (const DialogButton answer : {DialogButton::No, DialogButton::Yes}) {
        SCOPED_TRACE(answer == DialogButton::Yes ? "yes" : "no");
        w.MemoB->Lines().Assign(Lines{"edited"});
        w.MemoB->SetModified(true);
        // ClearResults clears the modified flag, as the ASSERT confirms, yet the drop still asks.
        w.ClearResults();
        ASSERT_FALSE(w.MemoB->Modified());
        dialogs.Clear();
        dialogs.Answer(answer);
        EXPECT_TRUE(DropFiles(w.MemoB, {File("two.txt")}).dropAccepted);
        EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"TextB変更されています。ファイルを開きますか？"});
        EXPECT_EQ(LinesOf(w.MemoB), answer == DialogButton::Yes ? Lines{"second"} : Lines{"edited"});
    }
    // Loaded, the pane holds no edit any more: the next drop asks nothing.
    dialogs.Clear();
    EXPECT_TRUE(DropFiles(w.MemoB, {File("two.txt")}).dropAccepted);
    EXPECT_TRUE(dialogs.Texts().empty());
}

TEST_F(PaneDropTest, ADropElsewhereLoadsNothingButIsTaken)
{
    struct Case {
        const char* name;
        // A function picks the target because the widgets exist only once StartShownWith has built
        // the window.
        QWidget* (*target)(TForm1&);
    } const cases[] = {
        {"TextA's title bar", [](TForm1& w) -> QWidget* { return w.PnlATitle; }},
        {"TextB's file label", [](TForm1& w) -> QWidget* { return w.LblBFile; }},
        {"the overview bar", [](TForm1& w) -> QWidget* { return w.TextArea; }},
        {"the compare button", [](TForm1& w) -> QWidget* { return w.BtnChk; }},
        {"the status bar", [](TForm1& w) { return reinterpret_cast<QWidget*>(w.Status); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        // Both panes start filled so that a load into either would show in the checks below.
        TForm1& w = StartShownWith({"a"}, {"b"});
        const DropOutcome outcome = DropFiles(c.target(w), {File("one.txt")});
        EXPECT_TRUE(outcome.enterAccepted);
        EXPECT_TRUE(outcome.dropAccepted);
        EXPECT_TRUE(dialogs.Texts().empty());
        EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});
        EXPECT_EQ(LinesOf(w.MemoB), Lines{"b"});
    }
}

TEST_F(PaneDropTest, OtherDragsAreLeftToTheirWidgets)
{
    TForm1& w = StartShown();
    w.MemoA->Lines().Assign(Lines{"a"});
    // A non-file URL is not accepted by the pane, and its text stays.
    EXPECT_FALSE(Drop(w.MemoA, {QUrl(QStringLiteral("https://example.com/a.txt"))}).dropAccepted);
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});

    // A window that takes no files keeps its own handling of a drop.
    QLineEdit edit;
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    const DropOutcome outcome = DropFiles(&edit, {File("one.txt")});
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});
    // The test does not fix whether the line edit accepts the drop; it only ties acceptance to the
    // edit's text having changed.
    EXPECT_EQ(outcome.dropAccepted, !edit.text().isEmpty()) << "the line edit took the drop itself";
}

// A file that exists but cannot be read: the error is shown as one that left
// a handler, and the drop is still taken.
TEST_F(PaneDropTest, AFileThatCannotBeReadShowsTheError)
{
    TForm1& w = StartShown();
    w.CodeType = static_cast<tovali::TextCode>(1);
    w.MemoA->Lines().Assign(Lines{"a"});
    const QString socketPath = folder.File(QStringLiteral("socket"));
    // A socket path exists in the folder but cannot be read as a file, which drives the load into
    // its error path.
    tovali::test::LeaveSocketFile(QFile::encodeName(socketPath).toStdString());

    EXPECT_TRUE(DropFiles(w.MemoA, {socketPath}).dropAccepted);
    // Exactly one dialog appears, of the application-error kind, and the pane keeps its text.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::ApplicationError);
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});
}

}  // namespace
