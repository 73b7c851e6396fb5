// The real launcher when no main window runs: it starts the main program of
// its own folder with the files as separate arguments and does not wait for
// it. A stand-in main program records the arguments it was given.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/deep_folder.h"
#include "platform/ipc/windowmessages.h"
#include "support/message_server.h"
#include "textcodes/temp_dir.h"

extern char** environ;

namespace {

// Writes its arguments, one a line, and its process id, then lives on.
const char* const kStandIn = "#!/bin/sh\n"
                             "d=$(dirname \"$0\")\n"
                             "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/args.tmp\"\n"
                             "echo $$ > \"$d/pid\"\n"
                             "mv \"$d/args.tmp\" \"$d/args\"\n"
                             "exec sleep 60\n";

constexpr auto kStartTimeout = std::chrono::seconds(20);

class LauncherRun : public tovali::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        program_ = dir_ + "/program";
        runtime_ = dir_ + "/runtime";
        data_ = dir_ + "/data";
        for (const std::string& d : {program_, runtime_, data_}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
        std::filesystem::copy_file(TOVALI_TOOL_EXE, Tool());
    }
    void TearDown() override
    {
        if (const pid_t pid = StandInPid(); pid > 0) ::kill(pid, SIGKILL);
        TempDirTest::TearDown();
    }

    std::string Tool() const { return program_ + "/tovali_diff_tool"; }
    void InstallStandIn() const
    {
        const std::string path = program_ + "/TovaliDiff";
        std::ofstream(path) << kStandIn;
        ::chmod(path.c_str(), 0755);
    }
    std::string Data(const std::string& name) const
    {
        const std::string path = data_ + "/" + name;
        std::ofstream(path) << "text\n";
        return path;
    }

    // Runs the launcher to its end in the given folder, with a runtime folder
    // where no main window listens; its exit status.
    int RunTool(const std::vector<std::string>& args, const std::string& cwd = "")
    {
        std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime_, "PATH=/usr/bin:/bin"};
        std::string tool = Tool();
        std::vector<char*> argv{tool.data()};
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string errors = dir_ + "/stderr";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(120);
            const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (err < 0 || ::dup2(err, 2) < 0) ::_exit(122);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(121);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The stand-in's arguments, once it has written them; empty when it did
    // not start within the time.
    std::vector<std::string> StartedWith(std::chrono::milliseconds within = kStartTimeout)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        while (!std::filesystem::exists(program_ + "/args") && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> lines;
        std::ifstream in(program_ + "/args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    pid_t StandInPid() const
    {
        std::ifstream in(program_ + "/pid");
        pid_t pid = 0;
        in >> pid;
        return pid;
    }

    std::string Errors() const { return Read(dir_ + "/stderr"); }

    std::string program_;
    std::string runtime_;
    std::string data_;
};

TEST_F(LauncherRun, TheMainProgramStartsWithEachPathAsOneArgument)
{
    InstallStandIn();
    const std::string blanks = Data("a  b c.txt");
    const std::string quotes = Data("\"quoted\" it's.txt");
    ASSERT_EQ(RunTool({"-b", blanks, quotes}), 0);
    // -b: TextB takes the first file, TextA the second; TextA's goes first.
    EXPECT_EQ(StartedWith(),
              (std::vector<std::string>{program_ + "/TovaliDiff", "texta=" + quotes, "textb=" + blanks}));
}

TEST_F(LauncherRun, AJapaneseRelativePathArrivesWhole)
{
    InstallStandIn();
    const std::string name =
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88.txt";
    Data(name);
    ASSERT_EQ(RunTool({"-b", name}, data_), 0);
    EXPECT_EQ(StartedWith(), (std::vector<std::string>{program_ + "/TovaliDiff", "textb=" + data_ + "/" + name}));
}

TEST_F(LauncherRun, TheLauncherDoesNotWaitForTheProgramItStarted)
{
    InstallStandIn();
    ASSERT_EQ(RunTool({Data("a.txt")}), 0);
    ASSERT_EQ(StartedWith().size(), 2u);
    // The launcher has ended; the program it started lives on.
    const pid_t pid = StandInPid();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0);
}

TEST_F(LauncherRun, NothingStartsWithoutAnExistingFileNorWithoutAMainProgram)
{
    InstallStandIn();
    ASSERT_EQ(RunTool({"-a", "missing.txt", data_}), 0);
    // The launcher has ended; had it started anything, that would have
    // written by now or soon after.
    EXPECT_TRUE(StartedWith(std::chrono::milliseconds(500)).empty());

    std::filesystem::remove(program_ + "/TovaliDiff");
    EXPECT_EQ(RunTool({Data("a.txt")}), 1) << "a main program that cannot start is reported";
}

// "テスト.txt" in Shift_JIS, as an archive made on another system names it:
// no UTF-8 at all.
const char* const kShiftJisName = "\x83\x65\x83\x58\x83\x67.txt";

TEST_F(LauncherRun, ANameThatIsNotUtf8ReachesTheProgramAsItsBytes)
{
    InstallStandIn();
    Data(kShiftJisName);
    ASSERT_EQ(RunTool({"-b", kShiftJisName}, data_), 0);
    EXPECT_EQ(StartedWith(),
              (std::vector<std::string>{program_ + "/TovaliDiff", "textb=" + data_ + "/" + kShiftJisName}));
}

TEST_F(LauncherRun, ANameThatIsNotUtf8ReachesARunningWindowAsItsBytes)
{
    tovali::ipc::WindowListener listener;
    ASSERT_EQ(listener.ListenAt(runtime_ + "/TovaliDiff.window"), tovali::ipc::WindowListener::Claim::Listening);
    tovali::test::MessageServer window(listener);
    Data(kShiftJisName);
    ASSERT_EQ(RunTool({kShiftJisName}, data_), 0);
    std::string received;
    for (const tovali::ipc::Message& m : window.Received())
        if (m.wParam == 0 && m.lParam != 0) received.push_back(static_cast<char>(m.lParam));
    EXPECT_EQ(received, data_ + "/" + kShiftJisName);
    ASSERT_FALSE(window.Received().empty());
    EXPECT_EQ(window.Received().back().wParam, 1);
}

// A working folder whose name is longer than any path the system opens: the
// name as given would have made the window open a file of that name in its
// own folder.
TEST_F(LauncherRun, ARelativeNameInAFolderTooDeepToNameFailsWithAMessage)
{
    InstallStandIn();
    int status = -1;
    {
        tovali::test::InsideDeepFolder deep(data_);
        ASSERT_TRUE(deep.Entered());
        std::ofstream("a.txt") << "text\n";
        status = RunTool({"-b", "a.txt"});
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(Errors().find("tovali_diff_tool: a.txt: "), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("working folder"), std::string::npos) << Errors();
    EXPECT_TRUE(StartedWith(std::chrono::milliseconds(500)).empty()) << "nothing was started";
}

}  // namespace
