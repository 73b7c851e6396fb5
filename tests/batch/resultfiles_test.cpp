// The batch result files on disk: a result file that exists is rewritten
// where it stands, and is never left holding part of two results; the start
// takes the old ones out of the folder at once, whatever their names' bytes,
// and a result written after that is never deleted with them.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <QDir>

#include <gtest/gtest.h>

#include "engine/diffengine.h"
#include "engine/resultfolder.h"
#include "support/file_size_limit.h"
#include "support/window_fixture.h"

using tovali::DiffEntry;
using tovali::DiffList;
using tovali::test::WindowTest;

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

ino_t InodeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

DiffList Entries(int count)
{
    DiffList list;
    for (int i = 0; i < count; ++i) list.push_back(DiffEntry{i, i, 2, 0});
    return list;
}

std::string TextOf(int count)
{
    std::string text = "[TextA]\r\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i) + "," + std::to_string(i) + ",2\r\n";
    return text + "[TextB]\r\n";
}

class ResultFileTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder.File(QStringLiteral("check"))));
        check = QFile::encodeName(folder.File(QStringLiteral("check/"))).toStdString();
    }
    std::string check;
};

// Longer, shorter and empty again: the same file each time, holding exactly
// the new result.
TEST_F(ResultFileTest, AnExistingResultFileIsRewrittenWhereItStands)
{
    const std::string path = check + "pair.ret";
    ASSERT_EQ(tovali::WriteResultFile(path, Entries(3), {}), "");
    const ino_t inode = InodeOf(path);
    for (const int count : {500, 2, 0, 40}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(tovali::WriteResultFile(path, Entries(count), {}), "");
        EXPECT_EQ(InodeOf(path), inode);
        EXPECT_EQ(Read(path), TextOf(count));
    }
}

// No other file is written through: a link or a second name in a result
// file's place is replaced, and what it led to keeps its text.
TEST_F(ResultFileTest, ALinkOrASecondNameIsReplacedNotWrittenThrough)
{
    const std::string user = QFile::encodeName(folder.File(QStringLiteral("user.txt"))).toStdString();
    const struct Case {
        const char* name;
        int (*link)(const char*, const char*);
    } cases[] = {{"a symbolic link", ::symlink}, {"a hard link", ::link}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(user, "the user's text\n");
        const std::string path = check + "linked.ret";
        ::unlink(path.c_str());
        ASSERT_EQ(c.link(user.c_str(), path.c_str()), 0);
        ASSERT_EQ(tovali::WriteResultFile(path, Entries(1), {}), "");
        EXPECT_EQ(Read(path), TextOf(1));
        EXPECT_EQ(Read(user), "the user's text\n");
    }
}

// A rewrite that cannot have its room keeps every old byte, and says so.
TEST_F(ResultFileTest, AResultFileThatCannotGrowKeepsItsOldResult)
{
    const std::string path = check + "full.ret";
    ASSERT_EQ(tovali::WriteResultFile(path, Entries(2), {}), "");
    std::string message;
    {
        const tovali::testing::FileSizeLimit limit(200);
        message = tovali::WriteResultFile(path, Entries(100), {});
    }
    EXPECT_EQ(message, "結果ファイルの書込みに失敗しました。");
    EXPECT_EQ(Read(path), TextOf(2));
}

TEST_F(ResultFileTest, TheStartTakesOldResultFilesOfAnyNameAway)
{
    const std::string names[] = {"sjis_\x83"
                                 "e\x83"
                                 "X\x83"
                                 "g.ret",
                                 "bad_\xff\xfe.ret1", "日本語.RET", "plain.ret"};
    for (const std::string& name : names) Write(check + name, "[TextA]\r\n[TextB]\r\n");
    Write(check + "kept.txt", "x");
    Start();
    for (const std::string& name : names) EXPECT_EQ(Read(check + name), "<missing>") << name;
    EXPECT_EQ(Read(check + "kept.txt"), "x");
    tovali::fileio::WaitForResultFolderCleared();
    EXPECT_EQ(QDir(folder.File(QStringLiteral("check")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("kept.txt")});
}

// The old files are out of the folder before the cleaning returns: a result
// of the same name written right after it stays, however long the deletion
// behind it takes. What an earlier start left for deletion goes as well.
TEST_F(ResultFileTest, AResultWrittenAfterTheCleaningIsNeverAmongTheOldOnes)
{
    for (int i = 0; i < 200; ++i) Write(check + "p" + std::to_string(i) + ".ret", TextOf(i));
    const std::string leftover = check + ".ret-old.AbC123/";
    ASSERT_EQ(::mkdir(leftover.c_str(), 0700), 0);
    Write(leftover + "x.ret", "old");
    tovali::fileio::ClearResultFolder(check);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(tovali::WriteResultFile(check + "p" + std::to_string(i) + ".ret", Entries(1), {}), "");
    tovali::fileio::WaitForResultFolderCleared();
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Read(check + "p" + std::to_string(i) + ".ret"), TextOf(1)) << i;
    EXPECT_EQ(
        QDir(QString::fromStdString(check)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
        200);
}

}  // namespace
