// The long form of a path: each element as the file system stores it.
#include "platform/text/longpath.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace tovali {
namespace {

namespace fs = std::filesystem;

// Fixture whose SetUp gives each test a folder holding "Sub Folder/表/ReadMe.TXT", so paths with a
// space and a non-ASCII element can be expanded against real entries.
class PathTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        char real[PATH_MAX];
        // dir_ is replaced by its resolved form so that the expected strings built from it spell
        // the folder as ExpandLongPath will.
        ASSERT_NE(realpath(dir_.c_str(), real), nullptr);
        dir_ = real;
        fs::create_directories(dir_ + "/Sub Folder/表");
        Write("Sub Folder/表/ReadMe.TXT", "x");
    }
};

TEST_F(PathTest, ExpandLongPathCases)
{
    const std::string file = dir_ + "/Sub Folder/表/ReadMe.TXT";
    // Trailing and doubled slashes are dropped; from the first missing element on, and for a "."
    // element, the rest is kept as written.
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {file, file},
        {dir_ + "/Sub Folder/", dir_ + "/Sub Folder"},
        {dir_ + "//Sub Folder///表", dir_ + "/Sub Folder/表"},
        {dir_ + "/Missing/表/ReadMe.TXT", dir_ + "/Missing/表/ReadMe.TXT"},
        {dir_ + "/Sub Folder/Missing.txt", dir_ + "/Sub Folder/Missing.txt"},
        {dir_ + "/Sub Folder/./表", dir_ + "/Sub Folder/./表"},
    };
    // The path is streamed after a failed check so the failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(ExpandLongPath(c.path), c.expected) << c.path;
}

TEST_F(PathTest, RelativePathIsCompletedAgainstTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    fs::current_path(dir_ + "/Sub Folder");
    const std::string found = ExpandLongPath("表/ReadMe.TXT");
    // A relative path is completed against the current folder even when it does not exist, and its
    // trailing slash is still dropped.
    const std::string missing = ExpandLongPath("nothing/here.txt/");
    fs::current_path(dir_ + "/Sub Folder/表");
    const std::string bare = ExpandLongPath("ReadMe.TXT");
    // The current folder is restored before any check, so later tests run from where they started.
    fs::current_path(before);
    EXPECT_EQ(found, dir_ + "/Sub Folder/表/ReadMe.TXT");
    EXPECT_EQ(missing, dir_ + "/Sub Folder/nothing/here.txt");
    EXPECT_EQ(bare, dir_ + "/Sub Folder/表/ReadMe.TXT");
}

TEST_F(PathTest, GetLongFileName)
{
    // A dangling link still yields its own name, while a missing entry, an empty path and "/"
    // yield an empty string.
    ASSERT_EQ(symlink("/nonexistent/target", (dir_ + "/dangling").c_str()), 0);
    EXPECT_EQ(GetLongFileName(dir_ + "/Sub Folder/表/ReadMe.TXT"), "ReadMe.TXT");
    EXPECT_EQ(GetLongFileName(dir_ + "/Sub Folder/"), "Sub Folder");
    EXPECT_EQ(GetLongFileName(dir_ + "/dangling"), "dangling");
    EXPECT_EQ(GetLongFileName(dir_ + "/missing"), "");
    EXPECT_EQ(GetLongFileName(""), "");
    EXPECT_EQ(GetLongFileName("/"), "");
}

}  // namespace
}  // namespace tovali
