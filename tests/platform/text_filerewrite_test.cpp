// Rewriting a file where it stands: the same file gets every byte written
// through the buffer, and each way of failing says why.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/text/filerewrite.h"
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

}  // namespace
