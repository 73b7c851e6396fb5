// Rewriting a file where it stands: the same file gets every byte written
// through the buffer, and each way of failing says why.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/text/filerewrite.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace {

using tovali::FileRewriter;

class FileRewriterTest : public tovali::TempDirTest {};

// Pieces of every size around the buffer's, so that each way through the
// buffer is taken; the file holds exactly the bytes, in order.
TEST_F(FileRewriterTest, WritesEveryByteInOrderIntoTheSameFile)
{
    const std::string path = Write("out.txt", std::string(300000, 'o'));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string expected;
    FileRewriter file;
    ASSERT_TRUE(file.Open(path)) << file.Reason();
    for (std::size_t size : {1u, 100u, 65535u, 65536u, 65537u, 3u, 200000u, 0u, 7u}) {
        const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
        file.Write(piece);
        expected += piece;
    }
    ASSERT_TRUE(file.Close()) << file.Reason();
    EXPECT_EQ(Read(path), expected);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(FileRewriterTest, RefusesWhatItCannotRewriteAndSaysWhy)
{
    const std::string readOnly = Write("read-only.txt", "kept");
    ::chmod(readOnly.c_str(), 0444);
    struct Case {
        std::string path;
        const char* why;
    } const cases[] = {
        {dir_, "Is a directory"},
        {readOnly, "read-only"},
        {dir_ + "/missing/out.txt", "No such file"},
    };
    for (const Case& c : cases) {
        FileRewriter file;
        EXPECT_FALSE(file.Open(c.path)) << c.path;
        file.Write("lost");
        EXPECT_FALSE(file.Close()) << c.path;
        EXPECT_EQ(file.Reason().rfind(c.path + ": ", 0), 0u) << file.Reason();
        EXPECT_NE(file.Reason().find(c.why), std::string::npos) << file.Reason();
    }
    EXPECT_EQ(Read(readOnly), "kept");
}

// With the new length known, the old bytes stay until the new ones are all
// written, and the old tail goes only at the end.
TEST_F(FileRewriterTest, WithAKnownLengthOverwritesAndCutsTheOldTailAtTheEnd)
{
    const std::string path = Write("out.txt", std::string(300000, 'o'));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    tovali::RewriteOptions options;
    options.length = 5;
    FileRewriter file;
    ASSERT_TRUE(file.Open(path, options)) << file.Reason();
    EXPECT_EQ(Read(path), std::string(300000, 'o'));
    file.Write("new\r\n");
    ASSERT_TRUE(file.Close()) << file.Reason();
    EXPECT_EQ(Read(path), "new\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// No room for the new length (here the file-size limit, as a full disk or a
// quota would refuse it): refused before any old byte is overwritten.
TEST_F(FileRewriterTest, WithAKnownLengthButNoRoomLeavesEveryOldByte)
{
    const std::string old = "the old text\r\n";
    const std::string path = Write("out.txt", old);
    const pid_t child = ::fork();
    if (child == 0) {
        const tovali::testing::FileSizeLimit limit(100);
        tovali::RewriteOptions options;
        options.length = 1000;
        FileRewriter file;
        const bool opened = file.Open(path, options);
        file.Write(std::string(1000, 'n'));
        const bool refusedForRoom =
            !opened && !file.Close() && file.failure() == FileRewriter::Failure::Room && file.error() == EFBIG;
        ::_exit(refusedForRoom ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(path), old);
}

}  // namespace
