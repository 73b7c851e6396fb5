// The command line read while the main window is created: which files the
// arguments name and what is loaded and compared. The unattended check is
// the programs' own, run before any window (options/unattended_check_test).
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

#include "support/window_fixture.h"

using tovali::Application;
using tovali::test::WindowTest;

namespace {

// The first line, "one", is what First reads back from pane A; kTextB starts with the same line,
// so a pane's source shows only in which of the two it holds.
const std::string kTextA = "one\r\ntwo\r\n";
// It differs from kTextA in its second line and adds a third, so comparing the two always leaves
// DiffsA non-empty.
const std::string kTextB = "one\r\nTWO\r\nthree\r\n";
// After every case report.txt must still hold exactly these bytes, so any write to it by the
// window, even a partial one, shows up.
const std::string kOldReport = "an old report, longer than the new one will be\r\n" + std::string(500, 'x');

class CommandLineTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // c.txt serves the later-value case and x=y.txt the value that holds '='.
        folder.WriteFile(QStringLiteral("a.txt"), kTextA);
        folder.WriteFile(QStringLiteral("b.txt"), kTextB);
        folder.WriteFile(QStringLiteral("c.txt"), "third\r\n");
        folder.WriteFile(QStringLiteral("x=y.txt"), "equals\r\n");
        folder.WriteFile(QStringLiteral("report.txt"), kOldReport);
        // The "sub" folder exists so that a folder named as a text can be shown to leave its pane
        // empty.
        ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("sub")));
    }
    // The folder without its trailing '/'.
    QString F() const { return folder.Path().chopped(1); }
    // Panes with no lines give "<empty>", so loaded and empty panes compare as plain strings in
    // the cases.
    static std::string First(const tovali::TEditor* pane)
    {
        return pane->Lines().Count() ? pane->Lines().Strings(0) : std::string("<empty>");
    }
};

TEST_F(CommandLineTest, LoadsAndComparesTheFilesTheArgumentsName)
{
    struct Case {
        const char* name;
        QStringList args;  // "F" stands for the folder
        std::string firstA;
        std::string firstB;
        // Set when the comparison ran, read through DiffsA being non-empty.
        bool compared;
    } const cases[] = {
        {"texta alone: loaded, not compared", {"texta=F/a.txt"}, "one", "<empty>", false},
        {"both: loaded and compared", {"texta=F/a.txt", "textb=F/b.txt"}, "one", "one", true},
        {"keys in any letter case", {"TEXTA=F/a.txt", "TextB=F/b.txt"}, "one", "one", true},
        {"the later value wins", {"texta=F/a.txt", "texta=F/c.txt"}, "third", "<empty>", false},
        {"an empty later value cancels", {"texta=F/a.txt", "textb=F/b.txt", "texta="}, "<empty>", "one", false},
        {"path without its separator", {"path=F", "texta=a.txt", "textb=b.txt"}, "one", "one", true},
        {"path with its separator", {"path=F/", "texta=a.txt"}, "one", "<empty>", false},
        {"path before an absolute value", {"path=F", "texta=F/a.txt"}, "<empty>", "<empty>", false},
        {"a folder is no file", {"texta=F/sub", "textb=F/b.txt"}, "<empty>", "one", false},
        {"a missing file", {"texta=F/none.txt", "textb=F/b.txt"}, "<empty>", "one", false},
        {"a value holding '='", {"texta=F/x=y.txt"}, "equals", "<empty>", false},
        {"no '=', unknown keys, a blank before '='",
         {"texta", "file=F/a.txt", "texta =F/a.txt", "ｔｅｘｔａ=F/a.txt"},
         "<empty>",
         "<empty>",
         false},
        {"ret without both texts", {"ret=F/report.txt", "texta=F/a.txt"}, "one", "<empty>", false},
        {"a report file that does not exist", {"texta=F/a.txt", "textb=F/b.txt", "ret=F/new.txt"}, "one", "one", true},
        {"a report file: the check ran before any window",
         {"texta=F/a.txt", "textb=F/b.txt", "ret=F/report.txt"},
         "one",
         "one",
         true},
    };
    // Each case starts its own window and finishes it before the next, so no case sees a pane
    // loaded by an earlier one.
    for (const Case& c : cases) {
        QStringList args;
        // Only "=F" is replaced: "texta=F/a.txt" becomes "texta=" plus the folder plus "/a.txt",
        // "path=F" yields the folder with no trailing '/' and "path=F/" keeps one, while "texta="
        // and arguments with no '=' pass through unchanged.
        for (const QString& a : c.args) args << QString(a).replace(QStringLiteral("=F"), QStringLiteral("=") + F());
        TForm1& w = Start(args);
        EXPECT_EQ(First(w.MemoA), c.firstA) << c.name;
        EXPECT_EQ(First(w.MemoB), c.firstB) << c.name;
        EXPECT_EQ(!w.DiffsA.empty(), c.compared) << c.name;
        // The window shows exactly when at least one pane got text.
        EXPECT_EQ(w.isVisible(), c.firstA != "<empty>" || c.firstB != "<empty>") << c.name;
        EXPECT_FALSE(Application::Terminated()) << c.name;
        // The check folder appears in every case, even one that loads nothing, so the creation of
        // the window ran to its end.
        EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("check"))).isDir()) << c.name << ": creation went on";
        EXPECT_EQ(folder.ReadFile(QStringLiteral("report.txt")), kOldReport) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder.File(QStringLiteral("new.txt")))) << c.name;
        Finish();
        // It is removed after each case so that the next case's check sees a folder its own start
        // created.
        QDir(folder.File(QStringLiteral("check"))).removeRecursively();
    }
}

// The label shows the bare name, without the code prefix a load gives it.
TEST_F(CommandLineTest, LabelsThePanesWithTheBareNameAndThePathAsHint)
{
    folder.WriteIni("[Editor]\r\nCodeType=0\r\n");                                             // detect the code
    // The file holds UTF-8 bytes, so the detected code differs from pane B's.
    folder.WriteFile(QStringLiteral("utf8.txt"), "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n");  // 日本語
    TForm1& w = Start({QStringLiteral("texta=") + F() + QStringLiteral("/utf8.txt"),
                       QStringLiteral("textb=") + F() + QStringLiteral("/b.txt")});
    EXPECT_EQ(w.LblAFile->text().toStdString(), "utf8.txt");
    EXPECT_EQ(w.LblAFile->toolTip(), folder.File(QStringLiteral("utf8.txt")));
    EXPECT_EQ(w.LblBFile->text().toStdString(), "b.txt");
    EXPECT_EQ(w.LblBFile->toolTip(), folder.File(QStringLiteral("b.txt")));
    EXPECT_EQ(w.Session.A.Code, 3) << "the pane keeps the code its load used";
    EXPECT_EQ(w.Session.B.Code, 1);
    // Pane A holds the converted line, not the file's own UTF-8 bytes.
    EXPECT_EQ(First(w.MemoA), "\x93\xFA\x96\x7B\x8C\xEA");
}

// A text that does not convert leaves its pane empty; the label still names
// it, and the comparison runs all the same.
TEST_F(CommandLineTest, AFailedConversionStillLabelsThePaneAndCompares)
{
    folder.WriteIni("[Editor]\r\nCodeType=2\r\n");                // EUC-JP
    folder.WriteFile(QStringLiteral("bad.txt"), "ok\nab\xa4\n");  // ends inside a character
    TForm1& w = Start({QStringLiteral("texta=") + F() + QStringLiteral("/bad.txt"),
                       QStringLiteral("textb=") + F() + QStringLiteral("/b.txt")});
    // The conversion failure is reported first, then the missing data of TextA, as two separate
    // dialogs.
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"変換に失敗しました", "データがありませんTextA"}));
    // The pane is left empty rather than half converted.
    EXPECT_EQ(w.MemoA->Lines().Count(), 0);
    EXPECT_EQ(w.LblAFile->text().toStdString(), "bad.txt");
    EXPECT_EQ(w.LblAFile->toolTip(), folder.File(QStringLiteral("bad.txt")));
    EXPECT_EQ(First(w.MemoB), "one");
    // The window still shows, since pane B holds text.
    EXPECT_TRUE(w.isVisible());
}

// Both texts differ, so the compare command shows no box; with one text
// differing the command line shows the command's own message.
TEST_F(CommandLineTest, ComparesAsTheCompareButtonDoes)
{
    // a2.txt has the same bytes as a.txt, so the comparison finds no difference.
    folder.WriteFile(QStringLiteral("a2.txt"), kTextA);
    Start({QStringLiteral("texta=") + F() + QStringLiteral("/a.txt"),
           QStringLiteral("textb=") + F() + QStringLiteral("/a2.txt")});
    // The only dialog is the compare command's own message that no differences were found.
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});
}

}  // namespace
