// Window messages over the real socket: frames, the folder and the socket's
// modes, one holder per name, stale sockets, synchronous sends, and peers of
// another user.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

// The permission bits, setuid, setgid and sticky included, of the path itself (lstat does not
// follow a symbolic link), or -1 if it cannot be read.
int ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

// lstat is used so that a symbolic link to a socket does not count as one.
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
    // At most size - 1 bytes are copied, so the zeroed address keeps its final zero. A longer path
    // is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    // errno is saved because close may change it.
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
    // After fork only async-signal-safe calls are sound in the child of a threaded parent, hence
    // the plain system calls in body.
    const pid_t child = ::fork();
    if (child < 0) return -1;
    // _exit skips atexit handlers and stdio flushing, so the child does not run the parent's
    // cleanup. A failed setuid exits with 100. Only the low 8 bits of body's result reach the
    // parent.
    if (child == 0) ::_exit(::setuid(kNobody) == 0 ? body() : 100);
    int status = 0;
    // A child killed by a signal also yields -1.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Each test gets its own temporary folder as XDG_RUNTIME_DIR, restored or unset again in TearDown
// so that later tests see the old environment.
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
    // The socket path that WindowAddress("Caption") yields inside the test's runtime folder.
    std::string Address() const { return dir_ + "/Caption.window"; }

private:
    bool hadRuntime_ = false;
    std::string oldRuntime_;
};

TEST(WindowMessageFrames, EveryFieldSurvivesTheFrame)
{
    // The cases cover zeros, -1, the highest number, the int64 limits, and a pattern whose bytes
    // all differ so that a swapped or truncated field shows.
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
    // 1124 is 0x0464, so byte 0 holds 0x64 and byte 1 holds 0x04. Byte 4 is the low byte of
    // wParam, which follows the four bytes of number.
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
        // The listener is in this very process, so the peer reported is this process's pid.
        EXPECT_EQ(sender.WindowProcess(), ::getpid());
        std::int64_t result = 0;
        ASSERT_TRUE(sender.Send({1124, 0, 41}, &result));
        // The test server answers lParam + 1 here, so 41 comes back as 42.
        EXPECT_EQ(result, 42);
    }
    // Once the first has gone, the name is free.
    first.Close();
    EXPECT_EQ(second.Listen("Caption"), WindowListener::Claim::Listening);
}

TEST_F(WindowMessagesTest, AStaleSocketIsReplacedAndANonSocketLeftAlone)
{
    // A socket file with nothing listening on it. Open fails, and Listen then replaces the file
    // with a live socket of mode 0600.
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

    // A regular file at the address is not removed: Listen fails and the file keeps its content.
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
    // Three hundred sends in a row. Right after each Send returns, the server has recorded exactly
    // i + 1 messages, so the reply cannot come before the message is handled.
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
    FileDescriptor fd;
    // Accept is polled up to 100 times, 1 ms apart, until the raw connection turns up.
    for (int i = 0; i < 100 && listener.Accept(fd) != WindowListener::Accepted::Peer; ++i) ::usleep(1000);
    ASSERT_TRUE(fd);
    PeerConnection peer(std::move(fd));

    unsigned char frame[kFrameSize];
    EncodeFrame({1124, 2, 7}, frame);
    // Only the first five bytes of the frame are written, and the pause lets them arrive before
    // the read.
    ASSERT_EQ(::write(client, frame, 5), 5);
    ::usleep(10000);
    ASSERT_EQ(peer.ReadAvailable(), PeerConnection::Input::Open);
    Message m;
    EXPECT_FALSE(peer.NextMessage(m)) << "five bytes are no frame";
    ASSERT_EQ(::write(client, frame + 5, kFrameSize - 5), static_cast<ssize_t>(kFrameSize - 5));
    ::usleep(10000);
    ASSERT_EQ(peer.ReadAvailable(), PeerConnection::Input::Open);
    ASSERT_TRUE(peer.NextMessage(m));
    EXPECT_EQ(m.wParam, 2);
    EXPECT_EQ(m.lParam, 7);
    EXPECT_TRUE(peer.Reply(0));

    ::close(client);
    ::usleep(10000);
    // Once the client end is closed, the read sees end of file.
    EXPECT_EQ(peer.ReadAvailable(), PeerConnection::Input::Closed) << "the sender has gone";
}

// A connection the window has taken, and the sender's end of it.
struct AcceptedPair {
    int client = -1;
    std::unique_ptr<PeerConnection> peer;
    ~AcceptedPair()
    {
        if (client >= 0) ::close(client);
    }
};

void Connect(WindowListener& listener, const std::string& path, AcceptedPair& pair)
{
    pair.client = RawConnect(path);
    ASSERT_GE(pair.client, 0);
    FileDescriptor fd;
    // Inside a void helper, ASSERT returns from Connect alone. The caller runs on, and pair.peer
    // may then be null.
    for (int i = 0; i < 1000 && listener.Accept(fd) != WindowListener::Accepted::Peer; ++i) ::usleep(1000);
    ASSERT_TRUE(fd);
    pair.peer = std::make_unique<PeerConnection>(std::move(fd));
}

// Writes whole frames until count are sent or the socket takes no more;
// how many went.
std::size_t WriteFrames(int fd, std::size_t count, std::size_t extraBytes = 0)
{
    std::string bytes;
    unsigned char frame[kFrameSize];
    EncodeFrame({1124, 0, 'x'}, frame);
    for (std::size_t i = 0; i < count; ++i) bytes.append(reinterpret_cast<const char*>(frame), kFrameSize);
    bytes.append(reinterpret_cast<const char*>(frame), extraBytes);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    return sent / kFrameSize;
}

// Bytes queued in the socket and not yet read, or -1.
int Unread(int fd)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

TEST_F(WindowMessagesTest, ASenderThatRunsAheadOfItsRepliesIsCutOffAfterABoundedRead)
{
    // kMost frames may wait unanswered. kMost - 1 frames plus 7 bytes stay Open, with only the
    // whole frames served. kMost + 1 frames, or kMost frames and one byte more, give Overrun, with
    // nothing served.
    constexpr std::size_t kMost = PeerConnection::kMaxPendingFrames;
    const struct Case {
        const char* name;
        std::size_t frames;
        std::size_t extraBytes;
        PeerConnection::Input input;
        std::size_t served;
    } cases[] = {
        {"one frame, as the launcher sends", 1, 0, PeerConnection::Input::Open, 1},
        {"the most that may wait", kMost, 0, PeerConnection::Input::Open, kMost},
        {"a frame in pieces after them", kMost - 1, 7, PeerConnection::Input::Open, kMost - 1},
        {"one frame too many", kMost + 1, 0, PeerConnection::Input::Overrun, 0},
        {"the start of one too many", kMost, 1, PeerConnection::Input::Overrun, 0},
        {"a flood", 100000, 0, PeerConnection::Input::Overrun, 0},
    };
    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    for (const Case& c : cases) {
        AcceptedPair pair;
        Connect(listener, Address(), pair);
        const std::size_t written = WriteFrames(pair.client, c.frames, c.extraBytes);
        ASSERT_GT(written, 0u) << c.name;
        ASSERT_EQ(pair.peer->ReadAvailable(), c.input) << c.name;
        std::size_t served = 0;
        Message m;
        if (c.input == PeerConnection::Input::Open)
            while (pair.peer->NextMessage(m)) ++served;
        EXPECT_EQ(served, c.served) << c.name;
        // What was not read waits in the socket, not in the window's memory.
        const int unread = Unread(pair.peer->Fd());
        // Read and unread bytes must together cover what was sent. So unread plus (kMost + 1)
        // frames is at least what was written: the window took in no more than kMost + 1 frames'
        // worth.
        EXPECT_GE(unread + static_cast<int>((kMost + 1) * kFrameSize),
                  static_cast<int>(written * kFrameSize + c.extraBytes))
            << c.name;
    }

    // Frames read and not yet served count as waiting too.
    AcceptedPair pair;
    Connect(listener, Address(), pair);
    // kMost - 1 frames are read but not served. Two more make kMost + 1 waiting, and the next read
    // reports Overrun.
    WriteFrames(pair.client, kMost - 1);
    ASSERT_EQ(pair.peer->ReadAvailable(), PeerConnection::Input::Open);
    WriteFrames(pair.client, 2);
    EXPECT_EQ(pair.peer->ReadAvailable(), PeerConnection::Input::Overrun);
}

// The descriptor limit lowered to what is open: nothing more can be opened.
class NoDescriptorLeft {
public:
    // dup(0) gets the lowest free descriptor, which is closed again at once. Lowering the soft
    // limit to that number leaves every allowed descriptor in use, so no new one can be opened
    // until the destructor restores the saved limit.
    NoDescriptorLeft()
    {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit tight = saved_;
        tight.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoDescriptorLeft() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(WindowMessagesTest, WithNoDescriptorLeftAWaitingConnectionIsTakenAndClosed)
{
    WindowListener listener;
    ASSERT_EQ(listener.Listen("Caption"), WindowListener::Claim::Listening);
    const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Address().c_str(), sizeof address.sun_path - 1);
    WindowListener::Accepted first;
    WindowListener::Accepted then;
    {
        NoDescriptorLeft full;
        ASSERT_LT(::dup(0), 0);
        // A connect on a socket that already exists needs no new descriptor, so it succeeds while
        // the table is full.
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        FileDescriptor fd;
        // Accept cannot get a descriptor, yet it takes the connection off the queue and closes it
        // (Dropped). The second call finds the queue empty.
        first = listener.Accept(fd);
        then = listener.Accept(fd);
    }
    EXPECT_EQ(first, WindowListener::Accepted::Dropped);
    EXPECT_EQ(then, WindowListener::Accepted::None) << "the queue is empty: the socket no longer wakes the window";
    char byte;
    // A read of 0 is end of file: the window's side was closed.
    EXPECT_EQ(::read(client, &byte, 1), 0) << "the sender learns that it was closed";
    ::close(client);

    // Once descriptors are back, connections are taken as before.
    AcceptedPair pair;
    Connect(listener, Address(), pair);
    EXPECT_TRUE(pair.peer);
}

TEST_F(WindowMessagesTest, ALaunchersLockPassesToTheProgramItStartsAndKeepsOthersWaiting)
{
    NameLock launcher;
    ASSERT_EQ(launcher.Take(Address()), NameLock::State::Ours);
    NameLock other;
    EXPECT_EQ(other.Take(Address()), NameLock::State::Held) << "a second launcher finds the name being taken";
    WindowListener early;
    EXPECT_EQ(early.ListenAt(Address()), WindowListener::Claim::Taken) << "nor does a window started by hand get it";

    // The entry is "VARIABLE=descriptor". The descriptor lacks FD_CLOEXEC, so a program started
    // from the launcher inherits it.
    const std::string entry = launcher.HandOverEntry();
    const std::string prefix = std::string(kInheritedLockVariable) + "=";
    ASSERT_EQ(entry.compare(0, prefix.size(), prefix), 0) << entry;
    const int handed = std::atoi(entry.c_str() + prefix.size());
    EXPECT_EQ(::fcntl(handed, F_GETFD) & FD_CLOEXEC, 0) << "the descriptor stays open across the start";

    // The started program holds a copy of the descriptor; the launcher ends.
    const int inherited = ::dup(handed);
    ASSERT_GE(inherited, 0);
    launcher.Release();
    ::setenv(kInheritedLockVariable, std::to_string(inherited).c_str(), 1);
    WindowListener window;
    // ListenAt picks up the inherited lock. It then removes the variable and sets FD_CLOEXEC on
    // the descriptor, so programs it starts in turn get neither.
    EXPECT_EQ(window.ListenAt(Address()), WindowListener::Claim::Listening);
    EXPECT_EQ(std::getenv(kInheritedLockVariable), nullptr) << "the program's own children inherit no lock";
    EXPECT_NE(::fcntl(inherited, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(other.Take(Address()), NameLock::State::Held);
    window.Close();
    EXPECT_EQ(::fcntl(inherited, F_GETFD), -1) << "the window closed the lock it was handed";
    EXPECT_EQ(other.Take(Address()), NameLock::State::Ours);

    // An entry that names no lock of this name is not taken for one.
    other.Release();
    // The variable names an open descriptor that holds no lock on this name. Take gets the lock
    // itself and leaves that descriptor open.
    const int unrelated = ::open("/dev/null", O_RDONLY);
    ::setenv(kInheritedLockVariable, std::to_string(unrelated).c_str(), 1);
    NameLock third;
    EXPECT_EQ(third.Take(Address()), NameLock::State::Ours);
    EXPECT_GE(::fcntl(unrelated, F_GETFD), 0) << "a descriptor not ours is left open";
    ::close(unrelated);
    ::unsetenv(kInheritedLockVariable);
}

TEST_F(WindowMessagesTest, ASenderLearnsThatTheWindowWentAway)
{
    auto listener = std::make_unique<WindowListener>();
    ASSERT_EQ(listener->Listen("Caption"), WindowListener::Claim::Listening);
    WindowConnection sender;
    ASSERT_TRUE(sender.Open("Caption"));
    FileDescriptor fd;
    for (int i = 0; i < 100 && listener->Accept(fd) != WindowListener::Accepted::Peer; ++i) ::usleep(1000);
    ASSERT_TRUE(fd);
    // The window reads the frame and ends without answering.
    auto peer = std::make_unique<PeerConnection>(std::move(fd));
    // After 20 ms the thread destroys the peer unanswered, then the listener, which removes the
    // socket file. The Send below is then waiting on a connection that closes.
    std::thread window([&] {
        ::usleep(20000);
        peer.reset();
        listener.reset();
    });
    EXPECT_FALSE(sender.Send({1124, 1, 0}));
    window.join();
    // The failed Send also closes the sender.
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
    // Both folders and the socket are opened to everyone, so the peer's credentials are all that
    // the window can go by.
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
    // With the runtime folder at 0700 from SetUp, the other user's connect fails with EACCES
    // before it reaches the socket.
    const int outcome = RunAsAnotherUser([&path] { return RawConnect(path) < 0 && errno == EACCES ? 0 : 1; });
    EXPECT_EQ(outcome, 0) << "another user reached the socket";
}

}  // namespace
}  // namespace tovali::ipc
