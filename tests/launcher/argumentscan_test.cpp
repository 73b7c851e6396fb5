// The launcher's choice of files, the main program's argument vector, the
// messages of one path, and the choice between a window and a new program.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/argumentscan.h"
#include "launcher/deep_folder.h"
#include "launcher/handover.h"
#include "platform/ipc/pathmessages.h"
#include "support/message_server.h"
#include "textcodes/temp_dir.h"

namespace tovali::launcher {
namespace {

// One scan: the arguments as given and the files expected for TextA and TextB, with an empty
// string for a side left unset.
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
    // Traced on "x -b y z": x goes to TextA, -b turns the next file to TextB, y fills TextB, then
    // z is again for TextB, which is filled, so it replaces TextA's x and gives z and y. On "-b x
    // y", x fills TextB and y, finding it filled, lands on TextA.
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
    // The callback records each path the scan asks about and answers from the set, so the
    // existence check runs without touching the disk.
    for (const ScanCase& c : cases) {
        std::vector<std::string> asked;
        const LaunchFiles got = ScanArguments(c.args, [&](const std::string& path) {
            asked.push_back(path);
            return files.count(path) > 0;
        });
        EXPECT_EQ(got.A, c.a) << c.name;
        EXPECT_EQ(got.B, c.b) << c.name;
        EXPECT_EQ(got.Empty(), c.a.empty() && c.b.empty()) << c.name;
        // Only arguments that are not switches reach the existence check; "-A" is asked about
        // because upper case is no switch.
        for (const std::string& path : asked) EXPECT_TRUE(path != "-a" && path != "-b") << c.name;
    }
    // With every path existing, the scan stops once both sides are filled, so z is never handed to
    // the check.
    std::vector<std::string> asked;
    ScanArguments({"x", "y", "z"}, [&](const std::string& path) {
        asked.push_back(path);
        return true;
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"x", "y"})) << "the third file is never looked at";
}

// TempDirTest gives each test its own folder dir_ and the Write helper used below.
class LauncherFilesTest : public TempDirTest {};

TEST_F(LauncherFilesTest, OnlyExistingFilesCount)
{
    // IsExistingFile is true for a file only: the folder itself, a missing name and an empty
    // string are all false.
    const std::string file = Write("a.txt", "text");
    EXPECT_TRUE(IsExistingFile(file));
    EXPECT_FALSE(IsExistingFile(dir_));
    EXPECT_FALSE(IsExistingFile(dir_ + "/missing.txt"));
    EXPECT_FALSE(IsExistingFile(""));
}

TEST(LauncherArguments, TheMainProgramGetsOneArgumentPerSideAsItsBytesStand)
{
    // The program path and each file carry blanks, quotes or non-ASCII bytes, to show that no
    // quoting or escaping is added: each side is one element "texta=" or "textb=" followed by the
    // path, and an empty side gives no element at all.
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
    // A relative name is joined to the working folder with a single "/", an absolute one comes
    // back unchanged, and an empty name stays empty.
    char folder[4096];
    ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
    EXPECT_EQ(AbsolutePath("a b.txt"), std::string(folder) + "/a b.txt");
    EXPECT_EQ(AbsolutePath("/abs/x.txt"), "/abs/x.txt");
    EXPECT_EQ(AbsolutePath(""), "");
}

TEST(LauncherArguments, ANameInAWorkingFolderTooDeepToNameIsRefusedNotPassedOnAsItStands)
{
    testing::TempDir root;
    // InsideDeepFolder moves the working folder deeper than PATH_MAX, so the folder cannot be
    // named; AbsolutePath then returns an empty string and writes into reason rather than passing
    // "a.txt" on as it stands.
    test::InsideDeepFolder deep(root.Root());
    ASSERT_TRUE(deep.Entered());
    std::string reason;
    EXPECT_EQ(AbsolutePath("a.txt", &reason), "");
    EXPECT_NE(reason.find("working folder"), std::string::npos) << reason;
    EXPECT_EQ(AbsolutePath("/abs/x.txt", &reason), "/abs/x.txt") << "an absolute name needs no folder";
}

// A window, a lock and a program, played by a script: what each Connect
// finds, what becomes of each path sent, what the lock says, how long Pause
// waits, whether the program starts.
class ScriptedProgram : public MainProgram {
public:
    std::vector<bool> connects;  // a window answers on the n-th look
    // Each Send takes the next outcome; once the script is used up, every later send is Taken.
    std::vector<PathSent> sends;
    // Each TakeLock takes the next state; once used up, the lock is Ours.
    std::vector<ipc::NameLock::State> locks;
    // Pause answers true while the count is above zero and lowers it on each call: with 1, the
    // first Pause returns true and the second false.
    int pausesAllowed = 1000;
    // Returned by Start as it stands; an empty string means the program started.
    std::string startFailure;

    // Every scripted call appends one line, so each case compares the exact order of calls, not
    // only the outcome.
    std::vector<std::string> log;

    bool Connect() override
    {
        const bool found = Next(connects, false);
        log.push_back(found ? "connect" : "no window");
        return found;
    }
    PathSent Send(int side, const std::string& path) override
    {
        const PathSent sent = Next(sends, PathSent::Taken);
        // The suffix is picked by the PathSent value used as an index; Taken, the default, shows
        // no suffix, as the expected logs bear out.
        static const char* const kShown[] = {"", " refused", " lost", " unanswered"};
        log.push_back("send " + std::to_string(side) + " " + path + kShown[static_cast<int>(sent)]);
        return sent;
    }
    ipc::NameLock::State TakeLock() override
    {
        const ipc::NameLock::State state = Next(locks, ipc::NameLock::State::Ours);
        log.push_back(state == ipc::NameLock::State::Held ? "lock held" : "lock");
        return state;
    }
    std::string Start(const LaunchFiles& files) override
    {
        log.push_back("start " + files.A + "|" + files.B);
        return startFailure;
    }
    bool Pause() override
    {
        log.push_back("pause");
        return pausesAllowed-- > 0;
    }

private:
    // Pops the front of a script; an empty script gives the fallback, so a short script sets only
    // the first calls and the default holds after that.
    template <typename T> T Next(std::vector<T>& script, T otherwise)
    {
        if (script.empty()) return otherwise;
        const T value = script.front();
        script.erase(script.begin());
        return value;
    }
};

// Exit status 0 stands for Sent and Started only: every other outcome names
// the files that no window holds.
TEST(LauncherHandOver, AWindowThatIsStartingIsWaitedForAndAFileIsHeldOrReportedNeverLost)
{
    using State = ipc::NameLock::State;
    const LaunchFiles both{"/x", "/y"};
    // Both sides empty: what left holds when every file reached a window or the started program.
    const LaunchFiles none;
    struct Case {
        const char* name;
        LaunchFiles files;
        std::vector<bool> connects;
        std::vector<PathSent> sends;
        std::vector<State> locks;
        int pausesAllowed;
        std::string startFailure;
        HandedOver outcome;
        // The files no window holds once HandOver returns.
        LaunchFiles left;
        std::vector<std::string> log;
    } const cases[] = {
        {"a running window gets both paths",
         both,
         {true},
         {},
         {},
         1000,
         "",
         HandedOver::Sent,
         none,
         {"connect", "send 1 /x", "send 2 /y"}},
        {"only TextB's path goes",
         {"", "/y"},
         {true},
         {},
         {},
         1000,
         "",
         HandedOver::Sent,
         none,
         {"connect", "send 2 /y"}},
        {"no window and a free lock: the program starts",
         both,
         {false},
         {},
         {State::Ours},
         1000,
         "",
         HandedOver::Started,
         none,
         {"no window", "lock", "start /x|/y"}},
        {"no runtime folder: the program starts",
         both,
         {false},
         {},
         {State::Failed},
         1000,
         "",
         HandedOver::Started,
         none,
         {"no window", "lock", "start /x|/y"}},
        {"a program that cannot start keeps its files",
         both,
         {false},
         {},
         {State::Ours},
         1000,
         "No such file or directory",
         HandedOver::NotStarted,
         both,
         {"no window", "lock", "start /x|/y"}},
        {"a window is starting: the launcher waits for its socket",
         both,
         {false, false, true},
         {},
         {State::Held, State::Held},
         1000,
         "",
         HandedOver::Sent,
         none,
         {"no window", "lock held", "pause", "no window", "lock held", "pause", "connect", "send 1 /x", "send 2 /y"}},
        {"the starting window ended: this launcher starts the program",
         both,
         {false, false},
         {},
         {State::Held, State::Ours},
         1000,
         "",
         HandedOver::Started,
         none,
         {"no window", "lock held", "pause", "no window", "lock", "start /x|/y"}},
        {"a window that never listens is waited for only so long",
         both,
         {false, false},
         {},
         {State::Held, State::Held},
         1,
         "",
         HandedOver::Started,
         none,
         {"no window", "lock held", "pause", "no window", "lock held", "pause", "start /x|/y"}},
        {"a window that dropped the launcher before TextB's path and lives: it is tried again",
         both,
         {true, true},
         {PathSent::Taken, PathSent::Gone},
         {State::Held},
         1000,
         "",
         HandedOver::Sent,
         none,
         {"connect", "send 1 /x", "send 2 /y lost", "lock held", "pause", "connect", "send 2 /y"}},
        {"a window that went away for good: the program starts with what was not held",
         both,
         {true},
         {PathSent::Taken, PathSent::Gone},
         {State::Ours},
         1000,
         "",
         HandedOver::Started,
         none,
         {"connect", "send 1 /x", "send 2 /y lost", "lock", "start |/y"}},
        {"a living window that drops the launcher until the time is up",
         {"/x", ""},
         {true, true, true},
         {PathSent::Gone, PathSent::Gone, PathSent::Gone},
         {State::Held, State::Held, State::Held},
         2,
         "",
         HandedOver::Lost,
         {"/x", ""},
         {"connect", "send 1 /x lost", "lock held", "pause", "connect", "send 1 /x lost", "lock held", "pause",
          "connect", "send 1 /x lost", "lock held", "pause"}},
        {"a window that does not load TextA's file: TextB's is not sent either",
         both,
         {true},
         {PathSent::NotTaken},
         {},
         1000,
         "",
         HandedOver::NotTaken,
         both,
         {"connect", "send 1 /x refused"}},
        {"a window that holds TextA and does not answer for TextB",
         both,
         {true},
         {PathSent::Taken, PathSent::Unanswered},
         {},
         1000,
         "",
         HandedOver::Unanswered,
         {"", "/y"},
         {"connect", "send 1 /x", "send 2 /y unanswered"}},
    };
    // Two traces. "never listens" with pausesAllowed 1: the first Pause returns true and the
    // launcher looks again, the second returns false, so waiting ends and the program starts.
    // "drops the launcher until the time is up" with 2: three pauses, the third returns false, and
    // with the window still holding the lock nothing starts, so the outcome is Lost and /x stays
    // in left.
    for (const Case& c : cases) {
        ScriptedProgram program;
        program.connects = c.connects;
        program.sends = c.sends;
        program.locks = c.locks;
        program.pausesAllowed = c.pausesAllowed;
        program.startFailure = c.startFailure;
        // HandOver drives the whole exchange through the scripted program: connect and send, then
        // lock, pause or start.
        const HandOverResult result = HandOver(c.files, program);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_EQ(result.left.A, c.left.A) << c.name;
        EXPECT_EQ(result.left.B, c.left.B) << c.name;
        EXPECT_EQ(program.log, c.log) << c.name;
    }
}

class SendPathTest : public TempDirTest {};

TEST_F(SendPathTest, APathIsABeginItsBytesAndAnEndWithTheSide)
{
    // A real listener on a socket file in the test's folder, with a MessageServer recording each
    // message it is sent.
    ipc::WindowListener listener;
    ASSERT_EQ(listener.ListenAt(dir_ + "/w.window"), ipc::WindowListener::Claim::Listening);
    test::MessageServer server(listener);
    ipc::WindowConnection window;
    // The connection opens the same socket file the listener claimed.
    ASSERT_TRUE(window.OpenAt(dir_ + "/w.window"));
    const std::string path = "/a \xE6\x97\xA5";
    ASSERT_EQ(SendPath(window, 2, path), PathSent::Taken) << "the server answers lParam + 1: 1 for the end";

    const std::vector<ipc::Message> got = server.Received();
    // The expected stream: a begin message (0, 0), then one message per byte of the path with
    // wParam 0, the UTF-8 bytes 0xE6 0x97 0xA5 among them as positive values, then an end message
    // whose wParam is the side, 2, and whose lParam is 0.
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
