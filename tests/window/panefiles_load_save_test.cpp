// Loading files into the panes and saving them back, byte for byte in every
// code, through the open and save buttons with the dialogs scripted.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/byte_names.h"
#include "support/file_size_limit.h"
#include "support/modal_helpers.h"
#include "support/scripted_file_dialogs.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

using tovali::TEditor;
using tovali::test::ScriptedFileDialogs;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

using tovali::test::LinesOf;

namespace {

// "あい" in the three codes.
const std::string kSjisAi = "\x82\xa0\x82\xa2";
const std::string kEucAi = "\xa4\xa2\xa4\xa4";
const std::string kUtf8Ai = "\xe3\x81\x82\xe3\x81\x84";
const std::string kBom = "\xef\xbb\xbf";

class PaneFilesTest : public WindowTest {
protected:
    // The button, pane and label of one side.
    struct Side {
        QToolButton* load;
        QToolButton* save;
        TEditor* memo;
        QLabel* label;
        tovali::TextCode* code;
    };
    Side SideOf(TForm1& w, char side)
    {
        if (side == 'B') return {w.BtnBLoad, w.BtnBSave, w.MemoB, w.LblBFile, &w.Session.B.Code};
        return {w.BtnALoad, w.BtnASave, w.MemoA, w.LblAFile, &w.Session.A.Code};
    }

    void Open(const Side& s, const QString& path, int code)
    {
        files.Accept(path, code);
        s.load->click();
    }
    void Save(const Side& s, const QString& path, int code)
    {
        files.Accept(path, code);
        s.save->click();
    }

    // Every name in the program folder, hidden ones too.
    QStringList FolderEntries() const
    {
        return QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    ScriptedFileDialogs files;
};

TEST_F(PaneFilesTest, LoadsEachCodeIntoShiftJis)
{
    struct Case {
        const char* name;
        std::string bytes;
        int code;  // item chosen in the dialog
        Lines lines;
        const char* prefix;
        int used;
    } const cases[] = {
        {"Shift_JIS, every kind of line break", "ab\r\n" + kSjisAi + "\rc\nd\r\n", 1, {"ab", kSjisAi, "c", "d"}, "", 1},
        {"EUC-JP detected", kEucAi + "\n" + kEucAi + "x\n", 0, {kSjisAi, kSjisAi + "x"}, "[EUC] ", 2},
        {"EUC-JP chosen", "a" + kEucAi + "\n", 2, {"a" + kSjisAi}, "[EUC] ", 2},
        {"UTF-8 detected", kUtf8Ai + "\n", 0, {kSjisAi}, "[UTF8] ", 3},
        {"UTF-8 chosen on plain ASCII", "abc\n", 3, {"abc"}, "[UTF8] ", 3},
        // A UTF-8 mark means UTF-8, and is no part of the first line.
        {"UTF-8 with a mark, detected", kBom + kUtf8Ai + "\r\nz\r\n", 0, {kSjisAi, "z"}, "[UTF8] ", 3},
        {"UTF-8 with a mark, chosen", kBom + kUtf8Ai + "\r\nz\r\n", 3, {kSjisAi, "z"}, "[UTF8] ", 3},
        {"UTF-8 with a mark before ASCII, detected", kBom + "abc\r\n", 0, {"abc"}, "[UTF8] ", 3},
        {"empty file, detected", "", 0, {}, "", 1},
        // The pane's own reader stops at 1A; the line list keeps it.
        {"byte 1A with SJIS",
         "ab\r\ncd\x1a"
         "ef\r\ngh\r\n",
         1,
         {"ab", "cd"},
         "",
         1},
        {"byte 1A detected",
         "ab\r\ncd\x1a"
         "ef\r\ngh\r\n",
         0,
         {"ab",
          "cd\x1a"
          "ef",
          "gh"},
         "",
         1},
        {"NUL ends the text, detected", std::string("ab\r\ncd\0ef\r\n", 11), 0, {"ab", "cd"}, "", 1},
        {"last line without a break", "ab\r\ncd", 0, {"ab", "cd"}, "", 1},
    };
    for (const char side : {'A', 'B'}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(1, side) + ": " + c.name);
            ResetForRow();
            TForm1& w = Start();
            const Side s = SideOf(w, side);
            folder.WriteFile(QStringLiteral("in.txt"), c.bytes);
            const QString path = folder.File(QStringLiteral("in.txt"));
            s.memo->Lines().Assign(Lines{"old"});
            s.memo->SetRow(0);
            Open(s, path, c.code);
            EXPECT_EQ(LinesOf(s.memo), c.lines);
            EXPECT_EQ(s.label->text().toStdString(), std::string(c.prefix) + "in.txt");
            EXPECT_EQ(s.label->toolTip(), path);
            EXPECT_EQ(TForm1::TagOf(s.label), c.used);
            EXPECT_EQ(*s.code, c.used);
            EXPECT_FALSE(s.memo->Modified());
            EXPECT_EQ(s.memo->Row(), 0);
            EXPECT_EQ(s.memo->TopRow(), 0);
            EXPECT_TRUE(dialogs.Texts().empty());
        }
    }
}

TEST_F(PaneFilesTest, SavesBackInTheCodeChosenOrKept)
{
    struct Case {
        const char* name;
        std::string bytes;
        int openCode;
        int saveCode;
        std::string saved;
        const char* prefix;
        int code;  // the pane's code after the save
    } const cases[] = {
        {"EUC-JP detected, saved with automatic", kEucAi + "\r\nb\r\n", 0, 0, kEucAi + "\nb\n", "[EUC] ", 2},
        {"UTF-8 detected, saved with automatic", kUtf8Ai + "\n", 0, 0, kUtf8Ai + "\n", "[UTF8] ", 3},
        {"SJIS without last break, SJIS both ways", "a\r\n" + kSjisAi, 1, 1, "a\r\n" + kSjisAi, "", 1},
        {"SJIS without last break, detected", "a\r\n" + kSjisAi, 0, 0, "a\r\n" + kSjisAi + "\r\n", "", 1},
        {"SJIS saved as EUC-JP", kSjisAi + "\r\nb", 1, 2, kEucAi + "\nb\n", "[EUC] ", 2},
        {"SJIS saved as UTF-8", kSjisAi + "\r\nb", 1, 3, kUtf8Ai + "\nb\n", "[UTF8] ", 3},
        {"UTF-8 saved as SJIS", kUtf8Ai + "\n", 0, 1, kSjisAi + "\r\n", "", 1},
        // The mark was no part of the text: the save writes the text alone.
        {"UTF-8 with a mark, saved with automatic", kBom + kUtf8Ai + "\r\nz\r\n", 0, 0, kUtf8Ai + "\nz\n", "[UTF8] ",
         3},
        {"one empty line in SJIS", "\r\n", 1, 1, "\r\n", "", 1},
        {"one empty line in EUC-JP", "\r\n", 1, 2, "\n", "[EUC] ", 2},
        {"one empty line in UTF-8", "\r\n", 1, 3, "\n", "[UTF8] ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetForRow();
        TForm1& w = Start();
        const Side s = SideOf(w, 'A');
        folder.WriteFile(QStringLiteral("in.txt"), c.bytes);
        folder.WriteFile(QStringLiteral("out.txt"), "old contents, longer than the new ones\r\n");
        Open(s, folder.File(QStringLiteral("in.txt")), c.openCode);
        s.memo->SetModified(true);
        Save(s, folder.File(QStringLiteral("out.txt")), c.saveCode);
        EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), c.saved);
        EXPECT_EQ(s.label->text().toStdString(), std::string(c.prefix) + "out.txt");
        EXPECT_EQ(s.label->toolTip(), folder.File(QStringLiteral("out.txt")));
        EXPECT_EQ(TForm1::TagOf(s.label), c.code);
        EXPECT_EQ(w.Session.A.Code, c.code);
        EXPECT_FALSE(s.memo->Modified());
        EXPECT_TRUE(dialogs.Texts().empty());
        // The next dialogs of the pane start at the saved file and its code.
        files.Cancel();
        s.load->click();
        EXPECT_EQ(files.Runs().back().request.fileName, folder.File(QStringLiteral("out.txt")));
        EXPECT_EQ(files.Runs().back().codeAtStart, c.code);
    }
    EXPECT_EQ(FolderEntries(), (QStringList{"in.txt", "out.txt"}));
}

// A text whose code was never settled (automatic detection from the settings
// and no file read since) is written in Shift_JIS, and its code stays open.
TEST_F(PaneFilesTest, SavesAnUnsettledTextInShiftJis)
{
    TForm1& w = Start();
    w.Session.B.Code = static_cast<tovali::TextCode>(0);
    w.MemoB->Lines().Assign(Lines{kSjisAi, "b"});
    Save(SideOf(w, 'B'), folder.File(QStringLiteral("b.txt")), -1);
    EXPECT_EQ(files.Runs().back().codeAtStart, 0);
    EXPECT_EQ(folder.ReadFile(QStringLiteral("b.txt")), kSjisAi + "\r\nb\r\n");
    EXPECT_EQ(w.LblBFile->text(), QStringLiteral("b.txt"));
    EXPECT_EQ(TForm1::TagOf(w.LblBFile), 1);
    EXPECT_EQ(w.Session.B.Code, 0);
}

TEST_F(PaneFilesTest, SavingKeepsTheResultCaretAndLines)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"a", "x", "b"});
    w.MemoB->Lines().Assign(Lines{"a", "b"});
    w.BtnChk->click();
    dialogs.Clear();
    ASSERT_EQ(w.DiffsA.size(), 1u);
    w.MemoA->SetRow(2);
    Save(SideOf(w, 'A'), folder.File(QStringLiteral("a.txt")), 1);
    EXPECT_EQ(w.DiffsA.size(), 1u);
    EXPECT_EQ(w.MemoA->Row(), 2);
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"a", "x", "b"}));
    EXPECT_EQ(folder.ReadFile(QStringLiteral("a.txt")), "a\r\nx\r\nb\r\n");
}

TEST_F(PaneFilesTest, APaneWithoutLinesIsNotSaved)
{
    TForm1& w = Start();
    SideOf(w, 'B').save->click();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"保存する情報がありません。"});
    EXPECT_EQ(dialogs.Shown()[0].kind, tovali::DialogKind::Message);
    EXPECT_TRUE(files.Runs().empty());
}

TEST_F(PaneFilesTest, CancellingADialogChangesNothing)
{
    TForm1& w = Start();
    const Side s = SideOf(w, 'A');
    folder.WriteFile(QStringLiteral("in.txt"), kEucAi + "\n");
    Open(s, folder.File(QStringLiteral("in.txt")), 0);
    s.memo->Lines().Add("more");
    files.Cancel(3);
    s.load->click();
    files.Cancel(1);
    s.save->click();
    EXPECT_EQ(LinesOf(s.memo), (Lines{kSjisAi, "more"}));
    EXPECT_TRUE(s.memo->Modified());
    EXPECT_EQ(s.label->text(), QStringLiteral("[EUC] in.txt"));
    EXPECT_EQ(w.Session.A.Code, 2);
    EXPECT_EQ(FolderEntries(), QStringList{"in.txt"});
}

// Loading clears the whole result and both panes' modified flags, and
// compares nothing.
TEST_F(PaneFilesTest, LoadingClearsTheResultOfBothPanes)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"a", "x"});
    w.MemoB->Lines().Assign(Lines{"a", "y"});
    w.BtnChk->click();
    ASSERT_FALSE(w.DiffsB.empty());
    w.MemoB->SetModified(true);
    folder.WriteFile(QStringLiteral("in.txt"), "a\r\nz\r\n");
    Open(SideOf(w, 'A'), folder.File(QStringLiteral("in.txt")), 1);
    EXPECT_TRUE(w.DiffsA.empty());
    EXPECT_TRUE(w.DiffsB.empty());
    EXPECT_FALSE(w.MemoB->Modified());
}

TEST_F(PaneFilesTest, AFailedConversionOnLoadingLeavesThePaneEmpty)
{
    TForm1& w = Start();
    const Side s = SideOf(w, 'B');
    folder.WriteFile(QStringLiteral("good.txt"), "g\r\n");
    Open(s, folder.File(QStringLiteral("good.txt")), 1);
    // A line that ends inside an EUC-JP character does not convert.
    folder.WriteFile(QStringLiteral("bad.txt"), "ok\nab\xa4\n");
    Open(s, folder.File(QStringLiteral("bad.txt")), 2);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"変換に失敗しました"});
    EXPECT_EQ(dialogs.Shown()[0].kind, tovali::DialogKind::Message);
    EXPECT_TRUE(LinesOf(s.memo).empty());
    EXPECT_EQ(s.label->text(), QStringLiteral("good.txt"));
    EXPECT_EQ(s.label->toolTip(), folder.File(QStringLiteral("good.txt")));
    EXPECT_EQ(TForm1::TagOf(s.label), 2);
    EXPECT_EQ(w.Session.B.Code, 2);
    // It held lines and shows a file: emptying it was an edit.
    EXPECT_TRUE(s.memo->Modified());
}

// A missing file or a folder: the result is cleared, the rest stays.
TEST_F(PaneFilesTest, AFileThatCannotBeReadLeavesThePaneAsItWas)
{
    for (const int code : {0, 1, 2, 3}) {
        for (const QString& path : {folder.File(QStringLiteral("missing.txt")), folder.Path()}) {
            SCOPED_TRACE(std::to_string(code) + " " + path.toStdString());
            TForm1& w = Start();
            w.MemoA->Lines().Assign(Lines{"a", "x"});
            w.MemoB->Lines().Assign(Lines{"a", "y"});
            w.BtnChk->click();
            w.Session.A.Code = static_cast<tovali::TextCode>(2);
            files.Accept(path, code);
            EXPECT_THROW(w.BtnALoadClick(nullptr), tovali::FileError);
            EXPECT_TRUE(w.DiffsA.empty());
            EXPECT_EQ(LinesOf(w.MemoA), (Lines{"a", "x"}));
            EXPECT_EQ(w.LblAFile->text(), QString());
            EXPECT_EQ(w.Session.A.Code, 2);
        }
    }
}

// A file whose writer holds it locked is refused in every code, Shift_JIS
// with the pane's own reader as well; the pane keeps its lines.
TEST_F(PaneFilesTest, AFileLockedByAWriterIsRefusedInEveryCode)
{
    folder.WriteFile(QStringLiteral("busy.txt"), "new\r\n");
    const std::string path = QFile::encodeName(folder.File(QStringLiteral("busy.txt"))).toStdString();
    const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    for (const int code : {0, 1, 2, 3}) {
        SCOPED_TRACE(code);
        TForm1& w = Start();
        w.MemoA->Lines().Assign(Lines{"old"});
        files.Accept(folder.File(QStringLiteral("busy.txt")), code);
        try {
            w.BtnALoadClick(nullptr);
            ADD_FAILURE() << "a locked file was read";
        } catch (const tovali::FileError& e) {
            EXPECT_NE(std::string(e.what()).find("他のプログラムが書き込み中です"), std::string::npos) << e.what();
        }
        EXPECT_EQ(LinesOf(w.MemoA), (Lines{"old"}));
    }
    ::close(writer);
}

TEST_F(PaneFilesTest, AFailedConversionOnSavingKeepsTheOldFile)
{
    TForm1& w = Start();
    const Side s = SideOf(w, 'A');
    folder.WriteFile(QStringLiteral("a.txt"), "first\r\n");
    Open(s, folder.File(QStringLiteral("a.txt")), 1);
    // A line that ends with a lead byte has no EUC-JP form.
    s.memo->Lines().Assign(Lines{"fine", "ab\x82"});
    folder.WriteFile(QStringLiteral("out.txt"), "the old text\r\n");
    Save(s, folder.File(QStringLiteral("out.txt")), 2);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"変換に失敗しました"});
    EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), "the old text\r\n");
    EXPECT_TRUE(s.memo->Modified());
    EXPECT_EQ(s.label->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(s.label->toolTip(), folder.File(QStringLiteral("a.txt")));
    EXPECT_EQ(TForm1::TagOf(s.label), 2);
    EXPECT_EQ(w.Session.A.Code, 2);
    EXPECT_EQ(FolderEntries(), (QStringList{"a.txt", "out.txt"}));
}

using tovali::testing::FileSizeLimit;

TEST_F(PaneFilesTest, AFailedWriteKeepsTheOldFileAndIsReported)
{
    const std::string old(40, 'o');
    for (const int code : {1, 2, 3}) {
        SCOPED_TRACE(code);
        TForm1& w = Start();
        dialogs.Clear();
        w.MemoA->Lines().Assign(Lines(200, "a line of some length"));
        folder.WriteFile(QStringLiteral("out.txt"), old);
        files.Accept(folder.File(QStringLiteral("out.txt")), code);
        {
            FileSizeLimit limit(100);
            if (code == 1) {
                // Shift_JIS goes through the pane's writer: a file error.
                EXPECT_THROW(w.BtnASaveClick(nullptr), tovali::FileError);
                EXPECT_TRUE(dialogs.Texts().empty());
            } else {
                w.BtnASave->click();
                EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"変換に失敗しました"});
            }
        }
        EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), old);
        EXPECT_TRUE(w.MemoA->Modified());
        EXPECT_EQ(w.LblAFile->text(), QString());
        EXPECT_EQ(FolderEntries().filter(QStringLiteral("out")), QStringList{"out.txt"});
    }
}

TEST_F(PaneFilesTest, AFileThatCannotBeCreatedIsAFileError)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"a"});
    files.Accept(folder.File(QStringLiteral("no-such-folder/out.txt")), 3);
    EXPECT_THROW(w.BtnASaveClick(nullptr), tovali::FileError);
    // The code was settled before the file was tried.
    EXPECT_EQ(w.Session.A.Code, 3);
    EXPECT_EQ(TForm1::TagOf(w.LblAFile), 3);
    EXPECT_TRUE(w.MemoA->Modified());
    EXPECT_EQ(w.LblAFile->text(), QString());
    EXPECT_EQ(w.LblAFile->toolTip(), QString());
}

TEST_F(PaneFilesTest, ReplacingAFileKeepsItsMode)
{
    TForm1& w = Start();
    folder.WriteFile(QStringLiteral("out.txt"), "old\r\n");
    const std::string path = QFile::encodeName(folder.File(QStringLiteral("out.txt"))).toStdString();
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    w.MemoA->Lines().Assign(Lines{"new"});
    for (const int code : {1, 2}) {
        Save(SideOf(w, 'A'), folder.File(QStringLiteral("out.txt")), code);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u) << code;
    }
    EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), "new\n");
}

// Saving through a symbolic link replaces the file it leads to; the link stays.
TEST_F(PaneFilesTest, SavingThroughALinkKeepsTheLink)
{
    TForm1& w = Start();
    folder.WriteFile(QStringLiteral("real.txt"), "old\r\n");
    ASSERT_TRUE(QFile::link(folder.File(QStringLiteral("real.txt")), folder.File(QStringLiteral("link.txt"))));
    w.MemoA->Lines().Assign(Lines{"new"});
    Save(SideOf(w, 'A'), folder.File(QStringLiteral("link.txt")), 1);
    EXPECT_TRUE(QFileInfo(folder.File(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(folder.ReadFile(QStringLiteral("real.txt")), "new\r\n");
    EXPECT_EQ(w.LblAFile->text(), QStringLiteral("link.txt"));
}

// After End on a long line, opening another file (in any code) or 新規 shows
// the new text from column 0 with the caret there: it is not hidden off to
// the left, and what the user types and saves holds no blanks before it.
TEST_F(PaneFilesTest, ANewTextIsShownFromItsFirstColumn)
{
    enum How {
        New,
        OpenSjis,
        OpenDetected,
        OpenEuc,
        OpenUtf8
    };
    const struct {
        const char* name;
        How how;
        std::string bytes;
        std::string saved;  // after typing "a" and saving in Shift_JIS
    } cases[] = {
        {"new", New, "", "a\r\n"},
        {"Shift_JIS", OpenSjis, kSjisAi + "\r\n", "a" + kSjisAi + "\r\n"},
        {"detected", OpenDetected, kSjisAi + "\r\n", "a" + kSjisAi + "\r\n"},
        {"EUC-JP", OpenEuc, kEucAi + "\n", "a" + kSjisAi + "\r\n"},
        {"UTF-8", OpenUtf8, kUtf8Ai + "\n", "a" + kSjisAi + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = Start();
        w.resize(700, 400);
        w.show();
        const Side s = SideOf(w, 'B');
        s.memo->Lines().Assign(Lines{std::string(5000, 'x')});
        s.memo->SetFocus();
        QTest::keyClick(s.memo, Qt::Key_End);
        ASSERT_GT(s.memo->LeftCol(), 4900);
        folder.WriteFile(QStringLiteral("in.txt"), c.bytes);
        const int code[] = {0, 1, 0, 2, 3};
        if (c.how == New) {
            w.BtnBNew->click();
        } else {
            Open(s, folder.File(QStringLiteral("in.txt")), code[c.how]);
        }
        EXPECT_EQ(s.memo->LeftCol(), 0);
        EXPECT_EQ(s.memo->Col(), 0);
        // The first character stands in the first cells of the pane.
        if (c.how != New) {
            const QImage image = s.memo->viewport()->grab().toImage();
            const QColor back = tovali::TColorToQColor(s.memo->Color());
            bool ink = false;
            for (int x = s.memo->TextLeft(); x < s.memo->TextLeft() + 2 * s.memo->CellWidth(); ++x)
                for (int y = s.memo->RowTop(0); y < s.memo->RowTop(1); ++y) ink = ink || image.pixelColor(x, y) != back;
            EXPECT_TRUE(ink);
        }
        QTest::keyClicks(s.memo, "a");
        Save(s, folder.File(QStringLiteral("out.txt")), 1);
        EXPECT_EQ(folder.ReadFile(QStringLiteral("out.txt")), c.saved);
    }
}

}  // namespace

namespace {

// The real dialogs, not scripted.
class PaneFilesRealDialogTest : public WindowTest {};

// A pane is saved into the file it was opened from, whatever bytes name it:
// the file opened from the command line, edited, saved through the dialog as
// it comes up (Enter), gets the edit, and no other file appears.
TEST_F(PaneFilesRealDialogTest, SavingAsTheDialogStartsWritesTheFileOpened)
{
    for (const auto& n : tovali::test::kByteNames) {
        tovali::testing::TempDir texts;
        const std::string path = texts.Write(n.name, "one\r\ntwo\r\n");
        TForm1& w = Start(std::vector<std::string>{"texta=" + path});
        ASSERT_EQ(w.Session.A.Path, path) << n.shape;
        w.MemoA->Lines().Add("typed");
        w.MemoA->SetModified(true);
        tovali::test::WhenModalShows([](QWidget* modal) {
            QMetaObject::invokeMethod(modal, "accept");
            if (modal->isVisible()) qobject_cast<QDialog*>(modal)->reject();
        });
        w.BtnASave->click();
        EXPECT_EQ(texts.Read(n.name), "one\r\ntwo\r\ntyped\r\n") << n.shape;
        EXPECT_EQ(texts.Names(), std::vector<std::string>{n.name}) << n.shape;
        EXPECT_EQ(w.Session.A.Path, path) << n.shape;
        EXPECT_FALSE(w.MemoA->Modified()) << n.shape;
    }
}

}  // namespace
