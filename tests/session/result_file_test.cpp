/*
 * Tests how a session writes its two difference lists to a result file and reads them back, and
 * how it compares two files on disk. The written form is a "[TextA]" header, one "line,line,kind"
 * row per entry of DiffsA, then "[TextB]" and the rows of DiffsB, each line ending in CR LF; the
 * fourth field of an entry is not written and reads back as 0. File names are joined to
 * engine.CheckDir, which the fixture points at a temporary folder. A RecordingView registered on
 * the session catches the notices, so the tests can check the line counts the status bar would
 * show and whether the result was cleared first. Success returns an empty message; each failure
 * returns its own fixed text.
 */
#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "session_fixture.h"

namespace tovali {
namespace {

using testing::RecordingView;
using testing::TempDir;

// Row 507 shows how this entry is written: {4, 6, kDiffChanged, 0} becomes "4,6,2". The same row
// shows kDiffAdded written as 1 and kDiffMoved as 3.
const DiffEntry kChangedA = {4, 6, kDiffChanged, 0};
const DiffEntry kChangedB = {6, 4, kDiffChanged, 0};

class ResultFile : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so dir exists before the body sets
    // CheckDir. The window is built after the engine and destroyed before it, so its destructor
    // unregisters from a session that is still alive.
    ResultFile() { engine.CheckDir = dir.Dir(); }

    TempDir dir;
    Session engine;
    RecordingView window{engine};
};

TEST_F(ResultFile, IsWrittenInItsFormAndReadBack)
{
    engine.DiffsA = {kChangedA, {9, 7, kDiffAdded, 0}};
    engine.DiffsB = {kChangedB, {2, 0, kDiffMoved, 0}, {3, -1, kDiffAdded, 0}};
    const DiffList a = engine.DiffsA;
    const DiffList b = engine.DiffsB;
    std::string msg = "old";
    // msg starts as "old", so the empty string checked next must have come from WriteResultFile
    // itself and is not just the value msg already had.
    msg = engine.WriteResultFile("pair.ret");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(dir.Read("pair.ret"), "[TextA]\r\n4,6,2\r\n9,7,1\r\n[TextB]\r\n6,4,2\r\n2,0,3\r\n3,-1,1\r\n");
    msg = engine.ReadResultFile("pair.ret");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(engine.DiffsA, a);
    EXPECT_EQ(engine.DiffsB, b);
    EXPECT_EQ(window.countA, "2行");
    EXPECT_EQ(window.countB, "3行");
    // Only the result file is left in the folder, so the write leaves no temporary file behind.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"pair.ret"});
}

TEST_F(ResultFile, OfAnEmptyResultHoldsTheTwoHeaders)
{
    std::string msg;
    msg = engine.WriteResultFile("same.ret");
    // Empty lists still write both headers. Reading that file back below gives "0行" counts, not
    // blank ones.
    EXPECT_EQ(dir.Read("same.ret"), "[TextA]\r\n[TextB]\r\n");
    msg = engine.ReadResultFile("same.ret");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(window.countA, "0行");
    EXPECT_EQ(window.countB, "0行");
}

TEST_F(ResultFile, ReplacesALongerFileEntirely)
{
    // The old file is longer than the new text, so any of its rows left at the end would show up
    // in the read-back below.
    dir.Write("pair.ret", "[TextA]\r\n1,1,1\r\n2,2,1\r\n3,3,1\r\n[TextB]\r\n1,1,1\r\n2,2,1\r\n");
    const auto mode =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read;
    std::filesystem::permissions(dir.Path("pair.ret"), mode);
    engine.DiffsA = {kChangedA};
    engine.DiffsB = {kChangedB};
    std::string msg;
    msg = engine.WriteResultFile("pair.ret");
    EXPECT_EQ(msg, "");
    EXPECT_EQ(dir.Read("pair.ret"), "[TextA]\r\n4,6,2\r\n[TextB]\r\n6,4,2\r\n");
    EXPECT_EQ(std::filesystem::status(dir.Path("pair.ret")).permissions(), mode);
}

TEST_F(ResultFile, ThatCannotBeWrittenIsReportedAndLeavesTheOldFile)
{
    engine.DiffsA = {kChangedA};
    std::string msg;
    // A folder that does not exist makes the joined path unwritable. The lists in memory are left
    // as they were.
    engine.CheckDir = dir.Path("no such folder") + "/";
    msg = engine.WriteResultFile("pair.ret");
    EXPECT_EQ(msg, "結果ファイルの書込みに失敗しました。");
    EXPECT_EQ(engine.DiffsA, DiffList{kChangedA});

    // A write that fails half way (the file-size limit) must not cost the
    // old result file its contents.
    engine.CheckDir = dir.Dir();
    const std::string old = "[TextA]\r\n1,1,1\r\n[TextB]\r\n";
    dir.Write("pair.ret", old);
    // A thousand copies of "4,6,2\r\n" make about 7000 bytes, far more than the 100-byte limit set
    // below, so the write fails after it has started.
    engine.DiffsA.assign(1000, kChangedA);
    {
        // The limit lasts only for this block, so the reads and writes after it run without it.
        const testing::FileSizeLimit limit(100);
        msg = engine.WriteResultFile("pair.ret");
    }
    EXPECT_EQ(msg, "結果ファイルの書込みに失敗しました。");
    EXPECT_EQ(dir.Read("pair.ret"), old);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"pair.ret"});

    // A folder that already holds the result file's name cannot be replaced, so this write fails
    // too.
    std::filesystem::create_directory(dir.Path("folder.ret"));
    dir.Write("folder.ret/inside", "x");
    msg = engine.WriteResultFile("folder.ret");
    EXPECT_EQ(msg, "結果ファイルの書込みに失敗しました。");
}

// A link in a result file's place, leading to a user's file: the result
// file takes the link's place, and the user's file keeps its text.
TEST_F(ResultFile, ReplacesALinkInItsPlaceAndNeverWritesThroughIt)
{
    const std::string user = "a user's own text\r\n";
    dir.Write("user.txt", user);
    // The link's target is relative, so it points to user.txt in the same folder.
    std::filesystem::create_symlink("user.txt", dir.Path("pair.ret"));
    engine.DiffsA = {kChangedA};
    engine.DiffsB = {kChangedB};
    const std::string msg = engine.WriteResultFile("pair.ret");
    EXPECT_EQ(msg, "");
    // The user's file still holds its own text, so nothing was written through the link.
    EXPECT_EQ(dir.Read("user.txt"), user);
    EXPECT_FALSE(std::filesystem::is_symlink(dir.Path("pair.ret")));
    EXPECT_EQ(dir.Read("pair.ret"), "[TextA]\r\n4,6,2\r\n[TextB]\r\n6,4,2\r\n");
}

struct ReadCase {
    const char* name;
    std::string file;
    DiffList a;
    DiffList b;
    std::string msg;
};

// A row that is damaged stops the reading: rows read before it stay in their lists, later rows are
// not read, and the counts are still shown. The "two fields" case shows this: TextA keeps its
// entry, and TextB is empty because its first row is bad and "3,3,1" after it is never read.
TEST_F(ResultFile, ReadsWhatTheFileHoldsAndStopsAtDamage)
{
    const std::string damaged = "結果ファイルが破損しています。";
    const ReadCase cases[] = {
        {"data before any header goes to TextA", "1,2,1\r\n[TextB]\r\n3,4,2\r\n", {{1, 2, 1, 0}}, {{3, 4, 2, 0}}, ""},
        {"headers in any order, any number of times",
         "[TextB]\r\n1,2,1\r\n[TextA]\r\n3,4,2\r\n[TextB]\r\n5,6,3\r\n",
         {{3, 4, 2, 0}},
         {{1, 2, 1, 0}, {5, 6, 3, 0}},
         ""},
        {"a lower-case header is damage", "[texta]\r\n1,2,1\r\n", {}, {}, damaged},
        {"an empty line at the end is damage, entries before it stay",
         "[TextA]\r\n1,2,1\r\n\r\n",
         {{1, 2, 1, 0}},
         {},
         damaged},
        {"blanks after the commas", "[TextA]\r\n1, 2, 3\r\n", {{1, 2, 3, 0}}, {}, ""},
        {"blanks in place of the commas", "[TextA]\r\n1 2 3\r\n", {{1, 2, 3, 0}}, {}, ""},
        {"a fourth field is ignored", "[TextA]\r\n1,2,3,4\r\n", {{1, 2, 3, 0}}, {}, ""},
        {"quoted fields", "[TextA]\r\n\"1\",\"-2\",+3\r\n", {{1, -2, 3, 0}}, {}, ""},
        {"lone line feeds and no line end at the end",
         "[TextA]\n1,2,1\n[TextB]\n3,4,2",
         {{1, 2, 1, 0}},
         {{3, 4, 2, 0}},
         ""},
        {"values are taken as they are", "[TextB]\r\n9,-5,7\r\n2,0,1\r\n", {}, {{9, -5, 7, 0}, {2, 0, 1, 0}}, ""},
        {"two fields", "[TextA]\r\n1,2,1\r\n[TextB]\r\n1,2\r\n3,3,1\r\n", {{1, 2, 1, 0}}, {}, damaged},
        {"a field that is no number", "[TextA]\r\n1,x,1\r\n", {}, {}, damaged},
        {"a number beyond 32 bits", "[TextA]\r\n1,2,4294967297\r\n", {}, {}, damaged},
        {"an empty file", "", {}, {}, ""},
    };
    // DiffsA is filled again before each case, so each expected list shows that reading replaces
    // the old list even when it stops at damage.
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("r.ret", c.file);
        engine.DiffsA = {kChangedA};
        std::string msg;
        msg = engine.ReadResultFile("r.ret");
        EXPECT_EQ(msg, c.msg);
        EXPECT_EQ(engine.DiffsA, c.a);
        EXPECT_EQ(engine.DiffsB, c.b);
        EXPECT_EQ(window.countA, std::to_string(c.a.size()) + "行");
        EXPECT_EQ(window.countB, std::to_string(c.b.size()) + "行");
    }
}

// A missing name, a folder and an empty name each give the same message. Each clears the lists
// with a "clearing" notice first and leaves both counts blank, where an empty file would show
// "0行".
TEST_F(ResultFile, ThatIsMissingClearsTheResultAndShowsNoCounts)
{
    for (const char* name : {"gone.ret", "folder.ret", ""}) {
        SCOPED_TRACE(name);
        // create_directories does nothing when the folder already exists, so repeating it on each
        // pass is harmless.
        std::filesystem::create_directories(dir.Path("folder.ret"));
        engine.DiffsA = {kChangedA};
        std::string msg;
        msg = engine.ReadResultFile(name);
        EXPECT_EQ(msg, "結果ファイルが存在しません");
        EXPECT_TRUE(engine.DiffsA.empty());
        EXPECT_EQ(window.countA, "");
        EXPECT_EQ(window.countB, "");
        EXPECT_EQ(window.log.front(), "clearing");
    }
}

class CompareFiles : public ResultFile {};

TEST_F(CompareFiles, ComparesTwoFilesThroughTheEngine)
{
    const std::string a = dir.Write("a.txt", "x\r\nsame\r\ny\r\n");
    const std::string b = dir.Write("b.txt", "same\nz\n");
    std::string msg = "old";
    // A is x, same, y and B is same, z. So A's "x" is an added line at index 0, and A's "y" is
    // paired as changed with B's "z" (A index 2 with B index 1). B's entry mirrors that pairing.
    // The progress count stays 0, so this path sends no progress steps to the view.
    msg = engine.CompareFiles(a, b);
    EXPECT_EQ(msg, "");
    EXPECT_EQ(engine.DiffsA, (DiffList{{0, 0, kDiffAdded, 0}, {2, 1, kDiffChanged, 0}}));
    EXPECT_EQ(engine.DiffsB, (DiffList{{1, 2, kDiffChanged, 0}}));
    EXPECT_EQ(window.progress, 0);

    const std::string c = dir.Write("c.txt", "x\r\nsame\r\ny\r\n");
    // A file with the same text gives an empty result, yet the counts are shown as "0行".
    msg = engine.CompareFiles(a, c);
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(engine.DiffsA.empty() && engine.DiffsB.empty());
    EXPECT_EQ(window.countA, "0行");
}

TEST_F(CompareFiles, ReadsBothFilesInTheCodeType)
{
    const std::string utf8 = dir.Write("utf8.txt", "\xe3\x81\x82\xe3\x81\x84\n");
    const std::string sjis = dir.Write("sjis.txt", "\x82\xa0\x82\xa2\r\n");
    std::string msg;
    engine.Settings.CodeType = kCodeAuto;
    // Under kCodeAuto the two files give no differences, so each was read to the same lines in its
    // own encoding.
    msg = engine.CompareFiles(utf8, sjis);
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(engine.DiffsA.empty() && engine.DiffsB.empty());
}

TEST_F(CompareFiles, NamesAMissingFileAndKeepsThePreviousResult)
{
    const std::string present = dir.Write("b.txt", "b\n");
    const std::string missing = dir.Path("missing.txt");
    engine.DiffsA = {kChangedA};
    std::string msg;
    // The message ends with the path of the missing file. The empty log shows that nothing was
    // cleared or redrawn before the check failed.
    msg = engine.CompareFiles(missing, present);
    EXPECT_EQ(msg, "ファイルが存在しません。" + missing);
    // A folder given where a file belongs counts as missing too, and its path is named in the
    // message.
    msg = engine.CompareFiles(present, dir.Dir());
    EXPECT_EQ(msg, "ファイルが存在しません。" + dir.Dir());
    EXPECT_EQ(engine.DiffsA, DiffList{kChangedA});
    EXPECT_TRUE(window.log.empty());
}

TEST_F(CompareFiles, PassesOnTheEnginesMessage)
{
    const std::string blank = dir.Write("blank.txt", "\r\n  \r\n");
    const std::string text = dir.Write("text.txt", "t\r\n");
    std::string msg;
    // A file whose lines are all empty or only blanks counts as having no data. The message names
    // that file's path.
    msg = engine.CompareFiles(text, blank);
    EXPECT_EQ(msg, "データがありません" + blank);
    EXPECT_TRUE(engine.DiffsA.empty());
}

}  // namespace
}  // namespace tovali
