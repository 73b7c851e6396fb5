// Window messages over the real socket: frames, the folder and the socket's
// modes, one holder per name, stale sockets, synchronous sends, and peers of
// another user.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ipc/windowmessages.h"
#include "support/message_server.h"
#include "support/socket_file.h"
#include "textcodes/temp_dir.h"

namespace tovali::ipc {
namespace {

using test::MessageServer;

int ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

bool IsSocket(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A plain connection to a socket path, or -1 with errno set.
int RawConnect(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
}

constexpr uid_t kNobody = 65534;

// Runs body in a child process that has become another user; its result,
// or -1. The body makes only plain system calls: the parent has threads.
int RunAsAnotherUser(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(::setuid(kNobody) == 0 ? body() : 100);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class WindowMessagesTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ::chmod(dir_.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime_ = old != nullptr;
        if (old) oldRuntime_ = old;
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime_)
            ::setenv("XDG_RUNTIME_DIR", oldRuntime_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        TempDirTest::TearDown();
    }
    std::string Address() const { return dir_ + "/Caption.window"; }

private:
    bool hadRuntime_ = false;
    std::string oldRuntime_;
};

TEST(WindowMessageFrames, EveryFieldSurvivesTheFrame)
{
    const Message cases[] = {
        {1124, 0, 0},
        {1124, 0, 321},
        {1124, 2, 0},
        {0, -1, -1},
        {0xFFFFFFFFu, INT64_MIN, INT64_MAX},
        {563, 0x0102030405060708, -0x0102030405060708},
    };
    for (const Message& m : cases) {
        unsigned char frame[kFrameSize];
        EncodeFrame(m, frame);
        const Message back = DecodeFrame(frame);
        EXPECT_EQ(back.number, m.number);
        EXPECT_EQ(back.wParam, m.wParam);
        EXPECT_EQ(back.lParam, m.lParam);
    }
    unsigned char frame[kFrameSize];
    EncodeFrame({1124, 1, 0}, frame);
    EXPECT_EQ(frame[0], 0x64) << "little endian: 1124 is 0x0464";
    EXPECT_EQ(frame[1], 0x04);
    EXPECT_EQ(frame[4], 1);
}

TEST_F(WindowMessagesTest, TheRuntimeFolderIsTheUsersOwnAndTheSocketOwnerOnly)
{
    EXPECT_EQ(RuntimeFolder(), dir_);
    EXPECT_EQ(WindowAddress("Caption"), Address());

    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    EXPECT_TRUE(IsSocket(Address()));
    EXPECT_EQ(ModeOf(Address()), 0600);
    listener.Close();
    EXPECT_FALSE(IsSocket(Address())) << "a window that ends takes its socket with it";

    // A runtime folder open to others is not used: the private fallback is.
    ::chmod(dir_.c_str(), 0755);
    const std::string fallback = RuntimeFolder();
    EXPECT_EQ(fallback, "/tmp/tovalidiff-" + std::to_string(::geteuid()));
    EXPECT_EQ(ModeOf(fallback), 0700);
    ::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    EXPECT_EQ(RuntimeFolder(), fallback);
}

TEST_F(WindowMessagesTest, ASecondWindowDoesNotTakeTheNameOfALiveOne)
{
    WindowListener first;
    ASSERT_EQ(first.Listen("Caption"), WindowListener::Claim::Listening);
    WindowListener second;
    std::string reason;
    EXPECT_EQ(second.Listen("Caption", &reason), WindowListener::Claim::Taken);
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(second.IsListening());

    {
        // Senders still reach the first one.
        MessageServer server(first);
        WindowConnection sender;
        ASSERT_TRUE(sender.Open("Caption"));
        EXPECT_EQ(sender.WindowProcess(), ::getpid());
        std::int64_t result = 0;
        ASSERT_TRUE(sender.Send({1124, 0, 41}, &result));
        EXPECT_EQ(result, 42);
    }
    // Once the first has gone, the name is free.
    first.Close();
    EXPECT_EQ(second.Listen("Caption"), WindowListener::Claim::Listening);
}

TEST_F(WindowMessagesTest, AStaleSocketIsReplacedAndANonSocketLeftAlone)
{
    test::LeaveSocketFile(Address());
    ASSERT_TRUE(IsSocket(Address()));
    WindowConnection sender;
    EXPECT_FALSE(sender.Open("Caption")) << "no window answers at a stale socket";

    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    EXPECT_EQ(ModeOf(Address()), 0600);
    MessageServer server(listener);
    ASSERT_TRUE(sender.Open("Caption"));
    EXPECT_TRUE(sender.Send({1124, 0, 0}));
    sender.Close();
    listener.Close();

    Write("Caption.window", "not a socket");
    WindowListener other;
    EXPECT_EQ(other.Listen("Caption"), WindowListener::Claim::Failed);
    EXPECT_EQ(Read(Address()), "not a socket");
}

TEST_F(WindowMessagesTest, EachSendWaitsForItsReplyAndMessagesKeepTheirOrder)
{
    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    MessageServer server(listener);
    WindowConnection sender;
    ASSERT_TRUE(sender.Open("Caption"));
    for (std::int64_t i = 0; i < 300; ++i) {
        std::int64_t result = -1;
        ASSERT_TRUE(sender.Send({1124, i % 3, i}, &result));
        // The reply came after the server recorded the message.
        ASSERT_EQ(result, i + 1);
        ASSERT_EQ(server.Received().size(), static_cast<std::size_t>(i + 1));
    }
    const std::vector<Message> got = server.Received();
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].lParam, static_cast<std::int64_t>(i));
        EXPECT_EQ(got[i].wParam, static_cast<std::int64_t>(i % 3));
    }
}

TEST_F(WindowMessagesTest, AFrameSentInPiecesIsServedWhenWhole)
{
    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    const int client = RawConnect(Address());
    ASSERT_GE(client, 0);
    int fd = -1;
    for (int i = 0; i < 100 && listener.Accept(fd) != WindowListener::Accepted::Peer; ++i) ::usleep(1000);
    ASSERT_GE(fd, 0);
    PeerConnection peer(fd);

    unsigned char frame[kFrameSize];
    EncodeFrame({1124, 2, 7}, frame);
    ASSERT_EQ(::write(client, frame, 5), 5);
    ::usleep(10000);
    ASSERT_TRUE(peer.ReadAvailable());
    Message m;
    EXPECT_FALSE(peer.NextMessage(m)) << "five bytes are no frame";
    ASSERT_EQ(::write(client, frame + 5, kFrameSize - 5), static_cast<ssize_t>(kFrameSize - 5));
    ::usleep(10000);
    ASSERT_TRUE(peer.ReadAvailable());
    ASSERT_TRUE(peer.NextMessage(m));
    EXPECT_EQ(m.wParam, 2);
    EXPECT_EQ(m.lParam, 7);
    EXPECT_TRUE(peer.Reply(0));

    ::close(client);
    ::usleep(10000);
    EXPECT_FALSE(peer.ReadAvailable()) << "the sender has gone";
}

TEST_F(WindowMessagesTest, ASenderLearnsThatTheWindowWentAway)
{
    auto listener = std::make_unique<WindowListener>();
    ASSERT_EQ(listener->Listen("Caption"), WindowListener::Claim::Listening);
    WindowConnection sender;
    ASSERT_TRUE(sender.Open("Caption"));
    int fd = -1;
    for (int i = 0; i < 100 && listener->Accept(fd) != WindowListener::Accepted::Peer; ++i) ::usleep(1000);
    ASSERT_GE(fd, 0);
    // The window reads the frame and ends without answering.
    auto peer = std::make_unique<PeerConnection>(fd);
    std::thread window([&] {
        ::usleep(20000);
        peer.reset();
        listener.reset();
    });
    EXPECT_FALSE(sender.Send({1124, 1, 0}));
    window.join();
    EXPECT_FALSE(sender.IsOpen());
    EXPECT_FALSE(IsSocket(Address()));
}

// Another user: possible to show only where the test may become one.
TEST_F(WindowMessagesTest, APeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // A folder everyone may enter and a socket everyone may open, so only the
    // credentials stand in the way.
    const std::string open = dir_ + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ::chmod(dir_.c_str(), 0755);
    const std::string path = open + "/Caption.window";
    WindowListener listener;
    ASSERT_EQ(listener.ListenAt(path), WindowListener::Claim::Listening);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    MessageServer server(listener);

    // 0: connected, sent, and the window closed without an answer.
    const int outcome = RunAsAnotherUser([&path] {
        const int fd = RawConnect(path);
        if (fd < 0) return 11;
        unsigned char frame[kFrameSize];
        EncodeFrame({1124, 0, 65}, frame);
        // The window may have closed already: no signal for the write.
        (void)!::send(fd, frame, kFrameSize, MSG_NOSIGNAL);
        unsigned char reply[kReplySize];
        return ::read(fd, reply, kReplySize) == static_cast<ssize_t>(kReplySize) ? 1 : 0;
    });
    EXPECT_EQ(outcome, 0) << "the other user got an answer";
    // The server counts the refusal just after closing the connection.
    for (int i = 0; i < 200 && server.Refused() == 0; ++i) ::usleep(5000);
    EXPECT_EQ(server.Refused(), 1);
    EXPECT_TRUE(server.Received().empty());
}

TEST_F(WindowMessagesTest, TheUsersFolderKeepsOtherUsersAwayFromTheSocket)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    WindowListener own;
    ASSERT_EQ(own.Listen("Caption"), WindowListener::Claim::Listening);
    const std::string path = Address();
    const int outcome = RunAsAnotherUser([&path] { return RawConnect(path) < 0 && errno == EACCES ? 0 : 1; });
    EXPECT_EQ(outcome, 0) << "another user reached the socket";
}

}  // namespace
}  // namespace tovali::ipc
