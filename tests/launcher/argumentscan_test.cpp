// The launcher's choice of files, the main program's argument vector and the
// messages of one path.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/argumentscan.h"
#include "launcher/handover.h"
#include "platform/ipc/pathmessages.h"
#include "support/message_server.h"
#include "textcodes/temp_dir.h"

namespace tovali::launcher {
namespace {

struct ScanCase {
    const char* name;
    std::vector<std::string> args;
    std::string a;
    std::string b;
};

TEST(LauncherArguments, TheScanTakesAtMostTwoFilesAndEndsOnAReplacement)
{
    // x, y, z and "-A" are files; "dir" is a folder; "gone" does not exist.
    const std::set<std::string> files{"x", "y", "z", "-A"};
    const ScanCase cases[] = {
        {"-a with two files", {"-a", "x", "y"}, "x", "y"},
        {"-b with two files: the second finds TextB filled", {"-b", "x", "y"}, "y", "x"},
        {"a file for a filled side replaces the other side's", {"x", "-b", "y", "z"}, "z", "y"},
        {"three files without a switch", {"x", "y", "z"}, "x", "y"},
        {"upper-case -B is no switch", {"-B", "x"}, "x", ""},
        {"upper-case -A is a file when one of that name exists", {"-A", "x"}, "-A", "x"},
        {"a folder is skipped", {"dir", "-b", "x"}, "", "x"},
        {"a missing file is skipped", {"gone", "x"}, "x", ""},
        {"only TextB", {"-b", "y"}, "", "y"},
        {"the switch can come back", {"-b", "x", "-a", "y"}, "y", "x"},
        {"nothing existing", {"-a", "-b", "gone", "dir"}, "", ""},
        {"nothing at all", {}, "", ""},
    };
    for (const ScanCase& c : cases) {
        std::vector<std::string> asked;
        const LaunchFiles got = ScanArguments(c.args, [&](const std::string& path) {
            asked.push_back(path);
            return files.count(path) > 0;
        });
        EXPECT_EQ(got.A, c.a) << c.name;
        EXPECT_EQ(got.B, c.b) << c.name;
        EXPECT_EQ(got.Empty(), c.a.empty() && c.b.empty()) << c.name;
        for (const std::string& path : asked) EXPECT_TRUE(path != "-a" && path != "-b") << c.name;
    }
    std::vector<std::string> asked;
    ScanArguments({"x", "y", "z"}, [&](const std::string& path) {
        asked.push_back(path);
        return true;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"x", "y"})) << "the third file is never looked at";
}

class LauncherFilesTest : public TempDirTest {};

TEST_F(LauncherFilesTest, OnlyExistingFilesCount)
{
    const std::string file = Write("a.txt", "text");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir_));
    EXPECT_FALSE(IsExistingFile(dir_ + "/missing.txt"));
    EXPECT_FALSE(IsExistingFile(""));
}

TEST(LauncherArguments, TheMainProgramGetsOneArgumentPerSideAsItsBytesStand)
{
    const std::string program = "/opt/tovali diff/TovaliDiff";
    const std::string blanks = "/home/u/my files/a b.txt";
    const std::string quotes = "/home/u/\"quoted\" 'name'.txt";
    const std::string japanese = "/home/u/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";  // 日本語.txt
    struct Case {
        const char* name;
        LaunchFiles files;
        std::vector<std::string> argv;
    } const cases[] = {
        {"both sides", {blanks, quotes}, {program, "texta=" + blanks, "textb=" + quotes}},
        {"TextA only", {japanese, ""}, {program, "texta=" + japanese}},
        {"TextB only", {"", japanese}, {program, "textb=" + japanese}},
    };
    for (const Case& c : cases) EXPECT_EQ(MainProgramArguments(program, c.files), c.argv) << c.name;
}

TEST(LauncherArguments, ARelativePathIsTakenFromTheWorkingFolder)
{
    char folder[4096];
    ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
    EXPECT_EQ(AbsolutePath("a b.txt"), std::string(folder) + "/a b.txt");
    EXPECT_EQ(AbsolutePath("/abs/x.txt"), "/abs/x.txt");
    EXPECT_EQ(AbsolutePath(""), "");
}

class SendPathTest : public TempDirTest {};

TEST_F(SendPathTest, APathIsABeginItsBytesAndAnEndWithTheSide)
{
    ipc::WindowListener listener;
    ASSERT_EQ(listener.ListenAt(dir_ + "/w.window"), ipc::WindowListener::Claim::Listening);
    test::MessageServer server(listener);
    ipc::WindowConnection window;
    ASSERT_TRUE(window.OpenAt(dir_ + "/w.window"));
    const std::string path = "/a \xE6\x97\xA5";
    ASSERT_TRUE(SendPath(window, 2, path));

    const std::vector<ipc::Message> got = server.Received();
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{0, 0},    {0, '/'},  {0, 'a'},  {0, ' '},
                                                                      {0, 0xE6}, {0, 0x97}, {0, 0xA5}, {2, 0}};
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, ipc::kPathCharMessage) << i;
        EXPECT_EQ(got[i].wParam, expected[i].first) << i;
        EXPECT_EQ(got[i].lParam, expected[i].second) << i << ": bytes go as 1 to 255, never negative";
    }
}

}  // namespace
}  // namespace tovali::launcher
