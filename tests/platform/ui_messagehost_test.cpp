// The window's receiving end on the user-interface thread: each message runs
// the handler there, the reply follows its return, and an error that leaves
// the handler is shown before the sender's wait ends.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/ui/messagehost.h"
#include "support/scripted_dialogs.h"

namespace tovali {
namespace {

// ok turns false once opening or any send fails. results gets one entry for each send tried,
// including the one that failed, which adds its result as it stood after the failed call.
struct SendResult {
    bool ok = false;
    std::vector<std::int64_t> results;
};

// Sends from a thread of its own while this thread serves the host.
SendResult SendFromOutside(const std::string& path, const std::vector<ipc::Message>& messages)
{
    // done is atomic because the sender thread sets it while this thread polls it.
    std::atomic<bool> done{false};
    SendResult out;
    // The lambda captures by reference. out is written only by the sender thread, and it is read
    // here only after the join.
    std::thread sender([&] {
        ipc::WindowConnection window;
        out.ok = window.OpenAt(path);
        for (std::size_t i = 0; out.ok && i < messages.size(); ++i) {
            std::int64_t result = 0;
            out.ok = window.Send(messages[i], &result);
            out.results.push_back(result);
        }
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 30000) QTest::qWait(5);
    sender.join();
    return out;
}

// The handler returns twice lParam, so the replies 2, 42 and 10 come from lParam values 1, 21 and
// 5. The fields of each message are, in order, number, wParam and lParam.
TEST(WindowMessageHost, HandlesEachMessageOnTheWindowsThreadBeforeReplying)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    std::vector<ipc::Message> seen;
    // Every call ANDs into this flag, so a single call off the application's thread leaves it
    // false for good.
    bool onWindowThread = true;
    WindowMessageHost host([&](const ipc::Message& m, std::string&) -> std::int64_t {
        onWindowThread = onWindowThread && QThread::currentThread() == qApp->thread();
        seen.push_back(m);
        return m.lParam * 2;
    });
    ASSERT_TRUE(host.ListenAt(path));
    const SendResult sent = SendFromOutside(path, {{1124, 0, 1}, {1124, 2, 21}, {7, 0, 5}});
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.results, (std::vector<std::int64_t>{2, 42, 10}));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].wParam, 2);
    EXPECT_EQ(seen[2].number, 7u);
    EXPECT_TRUE(onWindowThread);

    // A second host does not take the name of the first.
    WindowMessageHost second([](const ipc::Message&, std::string&) -> std::int64_t { return 0; });
    QString reason;
    // The path is already held by the first host, so the second fails to listen and gives a reason
    // that is not empty.
    EXPECT_FALSE(second.ListenAt(path, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// The first call throws. The sender still gets a reply for that message, with result 0, and the
// second message gets 5. Exactly one ApplicationError dialog shows the exception's text.
TEST(WindowMessageHost, AnErrorInTheHandlerIsShownAndTheSenderStillGetsItsReply)
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    int calls = 0;
    WindowMessageHost host([&](const ipc::Message&, std::string&) -> std::int64_t {
        if (++calls == 1) throw std::runtime_error("cannot read x.txt");
        return 5;
    });
    ASSERT_TRUE(host.ListenAt(path));
    const SendResult sent = SendFromOutside(path, {{1124, 1, 0}, {1124, 1, 0}});
    ASSERT_TRUE(sent.ok);
    EXPECT_EQ(sent.results, (std::vector<std::int64_t>{0, 5}));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, DialogKind::ApplicationError);
    EXPECT_EQ(dialogs.Texts()[0], "cannot read x.txt");
}

// A connection that says nothing, as a peer that only holds a descriptor.
int ConnectSilently(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address was zeroed, and at most size minus one bytes are copied, so sun_path always ends in
    // a zero byte; a longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // On a failed connect the descriptor is closed and -1 is returned, which is what the callers'
    // ASSERT_GE checks catch.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    ::close(fd);
    return -1;
}

// Whether the window has closed its end; waits for the window's loop to get
// there, within a generous time.
bool ClosedByTheWindow(int fd)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        char byte;
        // MSG_DONTWAIT keeps the read from blocking this thread, which must also run the host. A
        // result of 0 means the window closed its end in order, and an error other than EAGAIN,
        // such as a reset, counts as closed too. EAGAIN means the socket is open with nothing to
        // read, so the loop waits 5 ms through qWait, which lets the host's loop run, and tries
        // again.
        const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0 && errno != EAGAIN) return true;
        QTest::qWait(5);
    }
    return false;
}

// Appends the low byte of lParam to this sender's bytes and returns the new length, so the replies
// count the messages each sender has sent: 1, 2, 3 and so on.
std::int64_t Echo(const ipc::Message& m, std::string& bytes)
{
    bytes.push_back(static_cast<char>(m.lParam));
    return static_cast<std::int64_t>(bytes.size());
}

// The first sender sends three, then waits while a second sender sends two. The second gets 1 and
// 2 rather than 4 and 5, so it has a string of its own. The first then gets 4, so its bytes were
// kept while the other sender was served.
TEST(WindowMessageHost, EachSenderHasBytesOfItsOwn)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    WindowMessageHost host(Echo);
    ASSERT_TRUE(host.ListenAt(path));
    // The first sender stays connected while a second one sends.
    std::atomic<bool> firstSent{false};
    std::atomic<bool> secondDone{false};
    std::vector<std::int64_t> firstResults;
    std::thread first([&] {
        ipc::WindowConnection window;
        std::int64_t result = 0;
        if (!window.OpenAt(path)) return;
        for (int i = 0; i < 3 && window.Send({1, 0, 'a'}, &result); ++i) firstResults.push_back(result);
        firstSent = true;
        while (!secondDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (window.Send({1, 0, 'a'}, &result)) firstResults.push_back(result);
    });
    QElapsedTimer timer;
    timer.start();
    while (!firstSent && timer.elapsed() < 30000) QTest::qWait(5);
    const SendResult second = SendFromOutside(path, {{1, 0, 'b'}, {1, 0, 'b'}});
    secondDone = true;
    while (firstResults.size() < 4 && timer.elapsed() < 30000) QTest::qWait(5);
    first.join();
    EXPECT_EQ(second.results, (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(firstResults, (std::vector<std::int64_t>{1, 2, 3, 4}));
}

// With room for three, the sender that has spoken is connected first, then four silent ones. The
// table fills at three; each later arrival pushes out the oldest silent sender, so silent[0] and
// silent[1] are closed while the talker and the two newest stay.
TEST(WindowMessageHost, AFullTableMakesRoomByDroppingTheQuietestSenderFirst)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    WindowMessageHost::Limits limits;
    limits.maxSenders = 3;
    WindowMessageHost host(Echo, limits);
    ASSERT_TRUE(host.ListenAt(path));

    // One sender that has spoken, then silent ones beyond the table's room.
    std::atomic<bool> spoke{false};
    std::atomic<bool> finish{false};
    std::atomic<bool> stillServed{false};
    std::thread talker([&] {
        ipc::WindowConnection window;
        if (!window.OpenAt(path) || !window.Send({1, 0, 'a'})) return;
        spoke = true;
        while (!finish) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stillServed = window.Send({1, 0, 'a'});
    });
    QElapsedTimer timer;
    timer.start();
    while (!spoke && timer.elapsed() < 30000) QTest::qWait(5);
    ASSERT_TRUE(spoke);
    std::vector<int> silent;
    for (int i = 0; i < 4; ++i) {
        silent.push_back(ConnectSilently(path));
        ASSERT_GE(silent.back(), 0);
        // Each is taken before the next comes.
        while (host.SenderCount() < std::min<std::size_t>(i + 2, 3) && timer.elapsed() < 30000) QTest::qWait(5);
    }
    EXPECT_TRUE(ClosedByTheWindow(silent[0])) << "the oldest silent one made room";
    EXPECT_TRUE(ClosedByTheWindow(silent[1]));
    EXPECT_EQ(host.SenderCount(), 3u);
    finish = true;
    while (!stillServed && timer.elapsed() < 30000) QTest::qWait(5);
    talker.join();
    EXPECT_TRUE(stillServed) << "the sender that had spoken was kept";
    for (const int fd : silent) ::close(fd);
}

TEST(WindowMessageHost, AnIdleSenderIsLetGoAndAFloodingOneDropped)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("w.window"))).toStdString();
    WindowMessageHost::Limits limits;
    // A 1 ms idle limit lets a connection that sends nothing be closed almost at once.
    limits.idleLimit = std::chrono::milliseconds(1);
    int handled = 0;
    WindowMessageHost host(
        [&](const ipc::Message&, std::string&) -> std::int64_t {
            ++handled;
            return 0;
        },
        limits);
    ASSERT_TRUE(host.ListenAt(path));

    const int idle = ConnectSilently(path);
    ASSERT_GE(idle, 0);
    EXPECT_TRUE(ClosedByTheWindow(idle)) << "the idle sender was let go";
    ::close(idle);

    // Frames far ahead of their replies: none is handled.
    const int flood = ConnectSilently(path);
    ASSERT_GE(flood, 0);
    unsigned char frame[ipc::kFrameSize];
    ipc::EncodeFrame({1, 0, 'x'}, frame);
    std::string frames;
    // Because the loop runs while i is at most twice the limit, it writes 2 × kMaxPendingFrames +
    // 1 copies of the same frame in a single send, before reading any reply.
    for (std::size_t i = 0; i <= 2 * ipc::PeerConnection::kMaxPendingFrames; ++i)
        frames.append(reinterpret_cast<const char*>(frame), sizeof frame);
    // MSG_NOSIGNAL makes the send return an error rather than raise SIGPIPE if the window has
    // already closed its end.
    ASSERT_EQ(::send(flood, frames.data(), frames.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frames.size()));
    EXPECT_TRUE(ClosedByTheWindow(flood));
    ::close(flood);
    // The flood was dropped before any of its frames reached the handler, and the table is empty
    // afterwards.
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(host.SenderCount(), 0u);
}

}  // namespace
}  // namespace tovali
