// Paths sent to the main window: the messages one by one, and the real
// launcher talking to a window of this test over the real socket.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"
#include "platform/ui/messagehost.h"
#include "support/socket_file.h"
#include "support/window_fixture.h"

using tovali::DialogKind;
using tovali::TEditor;
using tovali::ipc::Message;
using tovali::test::LeaveSocketFile;
using tovali::test::ProgramFolder;
using tovali::test::WindowTest;
using Lines = std::vector<std::string>;

using tovali::test::LinesOf;

namespace {

constexpr int kTimeoutMs = 30000;
const char* const kOnlyB = "TextB のみエラーがあります";

Message Path(std::int64_t wParam, std::int64_t lParam) { return {TForm1::PathCharMessage, wParam, lParam}; }

class PathMessageTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The launcher alone in its folder: were no window to answer, it
        // would find no main program to start.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TOVALI_TOOL_EXE), tools.File(QStringLiteral("tovali_diff_tool"))));
        QFile(tools.File(QStringLiteral("tovali_diff_tool")))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        data.WriteFile(QStringLiteral("x.txt"), "same\r\nlines\r\n");
        data.WriteFile(QStringLiteral("y.txt"), "same\r\nlines\r\nmore\r\n");
        // "日本語" in EUC-JP.
        data.WriteFile(QStringLiteral("euc.txt"), "\xC6\xFC\xCB\xDC\xB8\xEC\r\n");
    }

    std::string Data(const char* name) const
    {
        return QFile::encodeName(data.File(QString::fromUtf8(name))).toStdString();
    }
    QString DataPath(const char* name) const { return data.File(QString::fromUtf8(name)); }

    // Runs the real launcher while this thread goes on serving the window, as
    // the window's own loop would; its exit code, -1 when it did not end.
    int RunLauncher(const QStringList& args)
    {
        QProcess launcher;
        launcher.start(tools.File(QStringLiteral("tovali_diff_tool")), args);
        if (!launcher.waitForStarted()) return -1;
        QElapsedTimer timer;
        timer.start();
        while (launcher.state() != QProcess::NotRunning && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
        if (launcher.state() != QProcess::NotRunning) {
            launcher.kill();
            launcher.waitForFinished();
            return -1;
        }
        return launcher.exitCode();
    }

    // Sends the messages from a thread of its own, as another program would;
    // before(i) runs before the i-th. False when a send failed.
    bool SendFromOutside(const std::vector<Message>& messages, std::function<void(std::size_t)> before = {})
    {
        std::atomic<bool> done{false};
        bool ok = true;
        std::thread sender([&] {
            tovali::ipc::WindowConnection window;
            ok = window.Open("TovaliDiff");
            for (std::size_t i = 0; ok && i < messages.size(); ++i) {
                if (before) before(i);
                ok = window.Send(messages[i]);
            }
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
        sender.join();
        return ok;
    }

    static std::vector<Message> MessagesFor(int side, const std::string& path)
    {
        std::vector<Message> messages{Path(0, 0)};
        for (const char c : path) messages.push_back(Path(0, static_cast<unsigned char>(c)));
        messages.push_back(Path(side, 0));
        return messages;
    }

    ProgramFolder tools;
    ProgramFolder data;
};

TEST_F(PathMessageTest, BeginAndByteMessagesBuildThePath)
{
    struct Case {
        const char* name;
        std::string before;
        std::vector<Message> messages;
        std::string after;
    } const cases[] = {
        {"a begin empties the buffer", "old", {Path(0, 0)}, ""},
        {"each byte is appended", "", {Path(0, 0), Path(0, 'a'), Path(0, '/')}, "a/"},
        {"lParam 321 appends the byte 65", "", {Path(0, 0), Path(0, 321)}, "A"},
        {"only the low byte counts", "", {Path(0, 256 + 'b'), Path(0, 0xE6)}, "b\xE6"},
        {"bytes without a begin go behind what is there", "x", {Path(0, 'y')}, "xy"},
        {"other wParams are ignored", "keep", {Path(3, 'z'), Path(-1, 0), Path(100, 0)}, "keep"},
        {"a path longer than any the system opens grows no more",
         std::string(PATH_MAX, 'a'),
         {Path(0, 'b')},
         std::string(PATH_MAX, 'a')},
    };
    for (const Case& c : cases) {
        ResetForRow();
        TForm1& w = Start();
        std::string buffer = c.before;
        for (const Message& m : c.messages) w.ReceivePathMessage(m, buffer);
        EXPECT_EQ(buffer, c.after) << c.name;
    }
}

// Typed text is not dropped unasked: with UpdateDlg on, a path message asks
// the drop's question about edits never saved; "no" keeps the pane as it is.
TEST_F(PathMessageTest, AnEndAsksAboutUnsavedEditsAsADropDoes)
{
    const std::string question = "TextA変更されています。ファイルを開きますか？";
    struct Case {
        const char* name;
        bool updateDlg;
        bool modified;
        int answers;  // 0: not asked, else 1 (yes) or 2 (no)
        Lines after;
    } const cases[] = {
        {"asked, yes: loaded", true, true, 1, Lines{"same", "lines"}},
        {"asked, no: kept", true, true, 2, Lines{"edited"}},
        {"not modified: not asked", true, false, 0, Lines{"same", "lines"}},
        {"UpdateDlg off: not asked", false, true, 0, Lines{"same", "lines"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& w = Start();
        dialogs.Clear();
        w.UpdateDlg = c.updateDlg;
        w.MemoA->Lines().Assign(Lines{"edited"});
        w.MemoA->SetModified(c.modified);
        if (c.answers) dialogs.Answer(c.answers == 1 ? tovali::DialogButton::Yes : tovali::DialogButton::No);
        std::string buffer = Data("x.txt");
        const std::int64_t reply = w.ReceivePathMessage(Path(1, 0), buffer);
        EXPECT_EQ(dialogs.Texts(), c.answers ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(LinesOf(w.MemoA), c.after);
        // The sender hears whether its file is in the pane; the question
        // waits for the user only so long, the sender with it.
        EXPECT_EQ(reply, c.answers == 2 ? tovali::ipc::kPathNotTaken : tovali::ipc::kPathTaken);
        if (c.answers) {
            EXPECT_EQ(dialogs.Shown()[0].giveUpAfter, tovali::ipc::kPathQuestionLimit);
        }
    }
}

TEST_F(PathMessageTest, AnEndLoadsTheFileWithItsDetectedCode)
{
    TForm1& w = Start();
    w.CodeType = static_cast<tovali::TextCode>(1);  // not used: a received path is always detected
    std::string buffer = Data("euc.txt");
    EXPECT_EQ(w.ReceivePathMessage(Path(1, 0), buffer), tovali::ipc::kPathTaken);
    EXPECT_TRUE(dialogs.Texts().empty());
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"\x93\xFA\x96\x7B\x8C\xEA"});
    EXPECT_EQ(w.Session.A.Code, 2);
    EXPECT_EQ(w.LblAFile->text().toStdString(), "[EUC] euc.txt");
    EXPECT_EQ(buffer, Data("euc.txt")) << "an end keeps the buffer";

    // A second end without a begin loads the same path again, here into
    // TextB, and compares with TextA's lines once the sender has its answer.
    EXPECT_EQ(w.ReceivePathMessage(Path(2, 0), buffer), tovali::ipc::kPathTaken);
    EXPECT_EQ(LinesOf(w.MemoB), LinesOf(w.MemoA));
    EXPECT_EQ(w.Session.B.Code, 2);
    EXPECT_TRUE(dialogs.Texts().empty()) << "the comparison waits for the answer to go";
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});
}

TEST_F(PathMessageTest, AnEndForWhatIsNoFileChangesNothing)
{
    QDir(data.Path()).mkdir(QStringLiteral("sub"));
    const struct Case {
        const char* name;
        std::string path;
    } cases[] = {
        {"a missing file", Data("missing.txt")},
        {"a folder", Data("sub")},
        {"an empty buffer", ""},
        {"a byte 0 inside", Data("x.txt") + std::string(1, '\0') + "tail"},
    };
    for (const Case& c : cases) {
        ResetForRow();
        TForm1& w = StartWith({"a"}, {"b"});
        std::string buffer = c.path;
        w.ReceivePathMessage(Path(1, 0), buffer);
        w.ReceivePathMessage(Path(2, 0), buffer);
        EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"}) << c.name;
        EXPECT_EQ(LinesOf(w.MemoB), Lines{"b"}) << c.name;
        EXPECT_TRUE(dialogs.Texts().empty()) << c.name;
    }
}

TEST_F(PathMessageTest, TheLauncherSendsAThenBAndTheWindowComparesOnce)
{
    TForm1& w = Start();
    ASSERT_NE(w.PathMessages, nullptr);
    EXPECT_EQ(RunLauncher({QStringLiteral("-a"), DataPath("x.txt"), DataPath("y.txt")}), 0);
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "lines", "more"}));
    // TextA came while TextB was empty: only TextB's arrival compared.
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kOnlyB});
    EXPECT_EQ(w.DiffsB.size(), 1u);
    EXPECT_EQ(w.LblAFile->toolTip(), DataPath("x.txt"));
}

TEST_F(PathMessageTest, APathForTextAWhileTextBHoldsLinesComparesAtOnce)
{
    TForm1& w = Start();
    w.MemoB->Lines().Assign(Lines{"same", "lines", "more"});
    EXPECT_EQ(RunLauncher({DataPath("x.txt")}), 0);
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{kOnlyB});

    // Only TextB set: only its path goes, with side 2; TextA has lines, so it
    // compares again.
    dialogs.Clear();
    EXPECT_EQ(RunLauncher({QStringLiteral("-b"), DataPath("x.txt")}), 0);
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "lines"}));
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});
}

TEST_F(PathMessageTest, RawMessagesOverTheSocket)
{
    TForm1& w = Start();
    data.WriteFile(QStringLiteral("fileA"), "from file A\r\n");
    data.WriteFile(QStringLiteral("gone.txt"), "gone\r\n");

    // A path whose file is deleted before the end message changes nothing.
    w.MemoA->Lines().Assign(Lines{"a"});
    const std::vector<Message> gone = MessagesFor(1, Data("gone.txt"));
    EXPECT_TRUE(SendFromOutside(gone, [&](std::size_t i) {
        if (i == gone.size() - 1) QFile::remove(DataPath("gone.txt"));
    }));
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});

    // 321 is the letter A.
    std::vector<Message> messages = MessagesFor(1, Data("file"));
    messages.insert(messages.end() - 1, Path(0, 321));
    EXPECT_TRUE(SendFromOutside(messages));
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"from file A"});

    // An end without a begin takes the buffer as it stands, which is the
    // sender's own: a new connection starts with an empty one.
    EXPECT_TRUE(SendFromOutside({Path(2, 0)}));
    EXPECT_TRUE(LinesOf(w.MemoB).empty());
    std::vector<Message> twice = MessagesFor(1, Data("fileA"));
    twice.push_back(Path(2, 0));
    EXPECT_TRUE(SendFromOutside(twice));
    EXPECT_EQ(LinesOf(w.MemoB), Lines{"from file A"});
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"違いはありませんでした"});

    // Messages of other numbers are answered and ignored: the buffer keeps
    // its path.
    w.MemoB->Lines().Assign(Lines{"b"});
    std::vector<Message> others = MessagesFor(1, Data("fileA"));
    others.insert(others.end(), {{563, 1, 0}, {0, 0, 0}, Path(2, 0)});
    EXPECT_TRUE(SendFromOutside(others));
    EXPECT_EQ(LinesOf(w.MemoB), Lines{"from file A"});
}

// The send returns after the box of the error, as after any other handler.
TEST_F(PathMessageTest, AnErrorWhileLoadingIsShownAndTheSendReturns)
{
    TForm1& w = Start();
    w.MemoA->Lines().Assign(Lines{"a"});
    const std::string socketFile = Data("socket");
    LeaveSocketFile(socketFile);
    EXPECT_TRUE(SendFromOutside(MessagesFor(1, socketFile)));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::ApplicationError);
    EXPECT_EQ(LinesOf(w.MemoA), Lines{"a"});
}

TEST_F(PathMessageTest, AMinimisedWindowIsRestored)
{
    TForm1& w = Start();
    w.show();
    w.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(w.isMinimized());
    EXPECT_EQ(RunLauncher({DataPath("x.txt")}), 0);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));

    // A window that is not minimised stays as it is.
    w.setWindowState(Qt::WindowMaximized);
    EXPECT_EQ(RunLauncher({DataPath("y.txt")}), 0);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
}

TEST_F(PathMessageTest, AStaleSocketIsReplacedByTheNewWindow)
{
    const std::string address = tovali::ipc::WindowAddress("TovaliDiff");
    ASSERT_FALSE(address.empty());
    LeaveSocketFile(address);
    TForm1& w = Start();
    ASSERT_NE(w.PathMessages, nullptr);
    EXPECT_EQ(w.PathMessages->Address(), address);
    EXPECT_EQ(RunLauncher({DataPath("x.txt")}), 0);
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));
}

TEST_F(PathMessageTest, ASecondMainWindowLeavesTheNameToTheFirst)
{
    TForm1& first = Start();
    ASSERT_NE(first.PathMessages, nullptr);
    ProgramFolder otherFolder;
    TForm1::StartOptions options;
    options.ProgramDir = otherFolder.Path();
    {
        TForm1 second(options);
        EXPECT_EQ(second.PathMessages, nullptr);
        EXPECT_EQ(RunLauncher({DataPath("x.txt")}), 0);
        EXPECT_EQ(LinesOf(first.MemoA), (Lines{"same", "lines"}));
        EXPECT_TRUE(LinesOf(second.MemoA).empty());
    }
    // The second window's end leaves the first one's name alone.
    EXPECT_EQ(RunLauncher({QStringLiteral("-b"), DataPath("y.txt")}), 0);
    EXPECT_EQ(LinesOf(first.MemoB), (Lines{"same", "lines", "more"}));
}

// Two senders whose messages alternate one by one: each path arrives whole.
TEST_F(PathMessageTest, TwoSendersAtOnceKeepTheirPathsApart)
{
    TForm1& w = Start();
    const std::vector<Message> first = MessagesFor(1, Data("x.txt"));
    const std::vector<Message> second = MessagesFor(2, Data("y.txt"));
    std::mutex mutex;
    std::condition_variable turnChanged;
    int turn = 0;
    std::atomic<int> done{0};
    bool ok[2] = {false, false};
    auto send = [&](int me, const std::vector<Message>& messages) {
        tovali::ipc::WindowConnection window;
        ok[me] = window.Open("TovaliDiff");
        for (std::size_t i = 0; i < std::max(first.size(), second.size()); ++i) {
            std::unique_lock<std::mutex> lock(mutex);
            turnChanged.wait(lock, [&] { return turn % 2 == me; });
            if (ok[me] && i < messages.size()) ok[me] = window.Send(messages[i]);
            ++turn;
            turnChanged.notify_all();
        }
        ++done;
    };
    std::thread a(send, 0, std::cref(first));
    std::thread b(send, 1, std::cref(second));
    QElapsedTimer timer;
    timer.start();
    while (done < 2 && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
    a.join();
    b.join();
    EXPECT_TRUE(ok[0]);
    EXPECT_TRUE(ok[1]);
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "lines", "more"}));
}

// Misbehaving peers of the same user, each on a thread of its own: one that
// writes frames as fast as it can without reading a reply (and comes back
// each time it is dropped), and a crowd that connects and says nothing.
class Siege {
public:
    explicit Siege(const std::string& address, int idlePeers) : address_(address)
    {
        flooder_ = std::thread([this] { Flood(); });
        crowd_ = std::thread([this, idlePeers] {
            for (int i = 0; i < idlePeers && !stop_; ++i) {
                const int fd = Connect();
                if (fd < 0) break;
                idle_.push_back(fd);
            }
            crowdDone_ = true;
        });
    }
    ~Siege()
    {
        stop_ = true;
        flooder_.join();
        crowd_.join();
        for (const int fd : idle_) ::close(fd);
    }
    bool CrowdDone() const { return crowdDone_; }
    std::size_t Connected() const { return crowdDone_ ? idle_.size() : 0; }
    int FloodsCutOff() const { return cutOff_; }

private:
    int Connect() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, address_.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        if (fd >= 0) ::close(fd);
        return -1;
    }
    void Flood()
    {
        unsigned char frame[tovali::ipc::kFrameSize];
        tovali::ipc::EncodeFrame({TForm1::PathCharMessage, 0, 'z'}, frame);
        std::string frames;
        for (int i = 0; i < 512; ++i) frames.append(reinterpret_cast<const char*>(frame), sizeof frame);
        while (!stop_) {
            const int fd = Connect();
            if (fd < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            while (!stop_) {
                const ssize_t n = ::send(fd, frames.data(), frames.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n < 0 && errno == EAGAIN) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                if (n < 0) {
                    ++cutOff_;
                    break;
                }
            }
            ::close(fd);
        }
    }

    std::string address_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> crowdDone_{false};
    std::atomic<int> cutOff_{0};
    std::vector<int> idle_;
    std::thread flooder_;
    std::thread crowd_;
};

// As many descriptors as a desktop session gives a program: room for the
// crowd's own ends and the window's usual ones, not for the window to keep
// the crowd too.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int wanted)
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(wanted));
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
        now_ = static_cast<int>(limit.rlim_cur);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &saved_); }
    int Now() const { return now_; }

private:
    rlimit saved_{};
    int now_ = 0;
};

TEST_F(PathMessageTest, AFloodAndACrowdOfIdlePeersLeaveTwoLaunchersAtOnceServed)
{
    constexpr int kIdlePeers = 1100;
    const DescriptorLimit limit(kIdlePeers + 400);
    ASSERT_EQ(limit.Now(), kIdlePeers + 400) << "the system allows too few descriptors for this test";
    TForm1& w = Start();
    ASSERT_NE(w.PathMessages, nullptr);
    Siege siege(w.PathMessages->Address(), kIdlePeers);
    QElapsedTimer timer;
    timer.start();
    while (!siege.CrowdDone() && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
    ASSERT_EQ(siege.Connected(), static_cast<std::size_t>(kIdlePeers)) << "every idle peer got in, none waits";

    // Two launchers at once, the flood still on.
    QProcess launchers[2];
    launchers[0].start(tools.File(QStringLiteral("tovali_diff_tool")), {QStringLiteral("-a"), DataPath("x.txt")});
    launchers[1].start(tools.File(QStringLiteral("tovali_diff_tool")), {QStringLiteral("-b"), DataPath("y.txt")});
    timer.restart();
    while ((launchers[0].state() != QProcess::NotRunning || launchers[1].state() != QProcess::NotRunning) &&
           timer.elapsed() < kTimeoutMs)
        QTest::qWait(5);
    const qint64 took = timer.elapsed();
    for (QProcess& launcher : launchers) {
        EXPECT_EQ(launcher.state(), QProcess::NotRunning);
        launcher.kill();
        launcher.waitForFinished();
    }
    EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"}));
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "lines", "more"}));
    EXPECT_GT(siege.FloodsCutOff(), 0) << "the flooding peer was dropped";
    EXPECT_LE(w.PathMessages->SenderCount(), tovali::WindowMessageHost::Limits{}.maxSenders);
    std::printf("both files handed over in %lld ms\n", static_cast<long long>(took));
}

// Senders that trickle a byte a second, in a process of their own, until
// the window has no descriptor left for one more.
class TricklingCrowd {
public:
    TricklingCrowd(const std::string& address, int peers)
    {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::strncpy(where.sun_path, address.c_str(), sizeof where.sun_path - 1);
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls here: the forked copy of a threaded program.
            // It ends with the test, also one that crashed, which would
            // otherwise leave it blocked in a connect, holding the test
            // runner's output open.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(0);
            rlimit room{static_cast<rlim_t>(peers + 64), static_cast<rlim_t>(peers + 64)};
            ::getrlimit(RLIMIT_NOFILE, &room);
            room.rlim_cur = room.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &room);
            int fds[1024];
            const int count = std::min(peers, 1024);
            for (int i = 0; i < count; ++i) {
                fds[i] = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fds[i] >= 0 && ::connect(fds[i], reinterpret_cast<sockaddr*>(&where), sizeof where) == 0)
                    ::send(fds[i], "\x64", 1, MSG_NOSIGNAL);
            }
            ::write(ready[1], "x", 1);
            // A byte each second: never quiet long enough to be let go.
            for (;;) {
                const timespec second{1, 0};
                ::nanosleep(&second, nullptr);
                for (int i = 0; i < count; ++i) ::send(fds[i], "\x64", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
        }
        ::close(ready[1]);
        ready_ = ready[0];
    }
    ~TricklingCrowd()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(ready_);
    }
    // The crowd has connected, as far as the window let it.
    bool Connected() const
    {
        pollfd in{ready_, POLLIN, 0};
        return ::poll(&in, 1, 0) > 0;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
};

int OpenDescriptors() { return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).count()) - 2; }

// A window that ran out of descriptors took each later sender and closed it
// at once; the launcher gave up after three tries and said nothing, with
// status 0, while the pane kept its old file. Now the quietest senders make
// room: the file arrives, or the launcher says that it did not.
TEST_F(PathMessageTest, ALaunchToAWindowOutOfDescriptorsIsDeliveredOrRefusedAloud)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' own checks open pipes; out of descriptors they report
    // faults that are none.
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    TForm1& w = Start();
    ASSERT_NE(w.PathMessages, nullptr);
    w.MemoA->Lines().Assign(Lines{"old"});
    std::optional<DescriptorLimit> limit(std::in_place, OpenDescriptors() + 20);
    const TricklingCrowd crowd(w.PathMessages->Address(), 100);
    QElapsedTimer timer;
    timer.start();
    while (!crowd.Connected() && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
    ASSERT_TRUE(crowd.Connected());
    QTest::qWait(100);
    ASSERT_LT(w.PathMessages->SenderCount(), tovali::WindowMessageHost::Limits{}.maxSenders)
        << "the descriptors ran out before the table was full";

    // Started without a descriptor of this process: none is left.
    const std::string tool = tools.File(QStringLiteral("tovali_diff_tool")).toStdString();
    const std::string errors = tools.File(QStringLiteral("errors.txt")).toStdString();
    const std::string file = Data("x.txt");
    char* argv[] = {const_cast<char*>(tool.c_str()), const_cast<char*>(file.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    timer.restart();
    while (::waitpid(pid, &status, WNOHANG) == 0 && timer.elapsed() < kTimeoutMs) QTest::qWait(5);
    ASSERT_TRUE(WIFEXITED(status));
    const int exitCode = WEXITSTATUS(status);
    limit.reset();
    QFile said(QString::fromStdString(errors));
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    const QByteArray message = said.readAll();
    if (exitCode == 0)
        EXPECT_EQ(LinesOf(w.MemoA), (Lines{"same", "lines"})) << "status 0, yet the file never arrived";
    else
        EXPECT_TRUE(exitCode == 1 && message.contains("x.txt")) << exitCode << " " << message.toStdString();
    std::printf("launcher: status %d %s\n", exitCode, message.constData());
}

// The text of the box up now, or empty.
std::string ModalText()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box ? box->text().toStdString() : std::string();
}

// With the real boxes: the comparison's box came up before the launcher had
// its answer and held it until someone pressed OK. Now the launcher ends
// while the box is up, and a path that comes while it is up takes its
// place, so the box never speaks of a pair no longer on screen.
TEST_F(PathMessageTest, ALauncherIsNotHeldByTheComparisonsBoxAndANewPathReplacesIt)
{
    TForm1& w = Start();
    tovali::DialogBackend* scripted = tovali::Dialogs::SetBackend(nullptr);
    const QString tool = tools.File(QStringLiteral("tovali_diff_tool"));
    QProcess first;
    QProcess second;
    std::string boxWhenFirstEnded, boxWhenSecondEnded;
    int firstExit = -1, secondExit = -1;
    QElapsedTimer timer;
    timer.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (firstExit < 0 && first.state() == QProcess::NotRunning) {
            firstExit = first.exitCode();
            boxWhenFirstEnded = ModalText();
            second.start(tool, {QStringLiteral("-b"), DataPath("y.txt")});
        }
        if (firstExit >= 0 && secondExit < 0 && second.state() == QProcess::NotRunning &&
            ModalText() != boxWhenFirstEnded) {
            secondExit = second.exitCode();
            boxWhenSecondEnded = ModalText();
        }
        // Done, or given up on: the boxes go.
        if (secondExit >= 0 || timer.elapsed() > kTimeoutMs)
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    poll.start();
    first.start(tool, {DataPath("x.txt"), DataPath("x.txt")});
    while (secondExit < 0 && timer.elapsed() < kTimeoutMs + 1000) QTest::qWait(5);
    while (QApplication::activeModalWidget() && timer.elapsed() < kTimeoutMs + 2000) QTest::qWait(5);
    poll.stop();
    tovali::Dialogs::SetBackend(scripted);
    EXPECT_EQ(firstExit, 0);
    EXPECT_EQ(boxWhenFirstEnded, "違いはありませんでした") << "the launcher ended only when the box had gone";
    EXPECT_EQ(secondExit, 0);
    EXPECT_EQ(boxWhenSecondEnded, kOnlyB) << "the box of the pair before stayed up";
    EXPECT_EQ(LinesOf(w.MemoB), (Lines{"same", "lines", "more"}));
}

}  // namespace
