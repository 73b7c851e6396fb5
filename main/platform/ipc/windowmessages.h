// Window messages between the programs of one user. A window that wants to be
// found listens on a local socket named after its caption in the user's
// runtime folder; a sender finds it by that caption and sends fixed frames
// (message number, wParam, lParam). The window answers each frame only after
// its handler has returned, so a send is synchronous: the sender's next
// message follows only when the window has done everything the last one
// asked for.
//
// Only the same user may talk to a window: the folder is the user's own
// (mode 0700), the socket is 0600, and the window refuses a peer whose
// credentials name another user. One window holds a caption's name at a time;
// it holds a lock beside the socket for as long as it listens, so a socket
// file left by a window that crashed is known stale and is replaced, while a
// second window of a live one gets nothing.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovali::ipc {

struct Message {
    std::uint32_t number = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
};

// A frame: the number (4 bytes), wParam and lParam (8 bytes each), little
// endian. A reply: the handler's result, 8 bytes.
constexpr std::size_t kFrameSize = 20;
constexpr std::size_t kReplySize = 8;

void EncodeFrame(const Message& message, unsigned char (&frame)[kFrameSize]);
Message DecodeFrame(const unsigned char (&frame)[kFrameSize]);

// The folder of the user's sockets: XDG_RUNTIME_DIR when it is a folder of
// this user that no one else may enter, else /tmp/tovalidiff-<uid>, made with
// mode 0700 when missing. Empty, with the reason, when neither can be had
// (the fallback folder belongs to someone else or is open to others).
std::string RuntimeFolder(std::string* reason = nullptr);

// The socket of the window with this caption; empty, with the reason, when
// there is no runtime folder.
std::string WindowAddress(const std::string& caption, std::string* reason = nullptr);

// The window's end of the name: the listening socket and the lock that says
// the name is held.
class WindowListener {
public:
    enum class Claim {
        Listening,  // the name is ours now
        Taken,      // a live window holds it
        Failed,     // no socket could be made (reason says why)
    };
    enum class Accepted {
        Peer,     // a connection of this user
        Refused,  // a connection of another user, closed at once
        None,     // nothing waits
    };

    WindowListener() = default;
    ~WindowListener();
    WindowListener(const WindowListener&) = delete;
    WindowListener& operator=(const WindowListener&) = delete;

    Claim Listen(const std::string& caption, std::string* reason = nullptr);
    // The same at an explicit socket path, whose folder the caller vouches
    // for; the lock is the path with ".lock" added.
    Claim ListenAt(const std::string& socketPath, std::string* reason = nullptr);

    // Takes one waiting connection, non-blocking, into peerFd.
    Accepted Accept(int& peerFd);

    // Gives the name up: the socket file goes (when it is still ours), then
    // the lock.
    void Close();

    bool IsListening() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const std::string& Address() const { return path_; }

private:
    int fd_ = -1;
    int lockFd_ = -1;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// One sender's connection as the window sees it: bytes in, whole frames
// out, a reply after each. Never blocks: a sender that sends a frame in
// pieces is served when the rest has come.
class PeerConnection {
public:
    explicit PeerConnection(int fd) : fd_(fd) {}
    ~PeerConnection();
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    int Fd() const { return fd_; }

    // Reads what has arrived; false when the sender has gone (or the
    // connection failed), after which no more frames come.
    bool ReadAvailable();
    // The next whole frame read, if any.
    bool NextMessage(Message& message);
    // False when the sender cannot take the reply (gone, or not reading).
    bool Reply(std::int64_t result);

private:
    int fd_;
    std::string pending_;
    std::size_t consumed_ = 0;
};

// The sender's end: finding the window and sending it messages.
class WindowConnection {
public:
    WindowConnection() = default;
    ~WindowConnection();
    WindowConnection(const WindowConnection&) = delete;
    WindowConnection& operator=(const WindowConnection&) = delete;

    // True when a window of this user listens under the caption.
    bool Open(const std::string& caption);
    bool OpenAt(const std::string& socketPath);
    // Sends one message and waits, however long it takes, until the window
    // has handled it; false when the window has gone.
    bool Send(const Message& message, std::int64_t* result = nullptr);
    // The window's process, from its credentials; 0 when not open.
    pid_t WindowProcess() const { return windowPid_; }
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    pid_t windowPid_ = 0;
};

}  // namespace tovali::ipc
