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
//
// A window is never at a sender's mercy: it reads a bounded amount of each
// sender per wake-up, and a sender that runs more than a few frames ahead of
// its replies, or that cannot take them, is dropped. Connections that come
// when no descriptor is left are taken and closed at once, so none waits in
// the queue for ever.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/text/wholefile.h"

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

// The environment entry by which a program learns that it was started
// holding the name's lock, and under which descriptor.
inline constexpr const char* kInheritedLockVariable = "TOVALIDIFF_NAME_LOCK";

// The lock beside a caption's socket (its path with ".lock" added). A window
// holds it for as long as it listens; a launcher that finds no window takes
// it before starting the program, and hands it over to that program, so
// that a second launcher meanwhile waits for the window instead of starting
// another. The kernel lets go of it when its last holder ends, however that
// ends.
class NameLock {
public:
    enum class State {
        Ours,    // held by this process now
        Held,    // a window, or a program being started, holds it
        Failed,  // the lock file cannot be had (reason says why)
    };

    // Takes the lock, or adopts the one this program was started holding
    // (the environment entry names its descriptor; it is removed once read,
    // so that the program's own children inherit nothing).
    State Take(const std::string& socketPath, std::string* reason = nullptr);
    // The environment entry that hands the lock to the program started
    // next; the descriptor stays open across that start. Empty when the
    // lock is not held.
    std::string HandOverEntry();
    bool IsHeld() const { return static_cast<bool>(fd_); }
    void Release() { fd_ = FileDescriptor(); }
    // Lets go of the descriptor without closing it: the lock stays held
    // for whoever adopts it.
    void KeepOpen() { fd_.release(); }

private:
    FileDescriptor fd_;
};

// Takes the lock of the window with this caption for a program that will
// listen there once its window exists, or adopts the one it was started
// holding, and leaves it to be adopted again by the program this one
// becomes or by the window's listener in this process: from now on a
// launcher waits for this window instead of starting another. Nothing
// happens when another program holds the name or there is no runtime folder.
void HoldWindowName(const std::string& caption);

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
        Dropped,  // no descriptor was left to keep it: closed at once
        None,     // nothing waits
        Failed,   // taking a connection failed; try again later, not at once
    };

    WindowListener() = default;
    ~WindowListener();
    WindowListener(const WindowListener&) = delete;
    WindowListener& operator=(const WindowListener&) = delete;

    Claim Listen(const std::string& caption, std::string* reason = nullptr);
    // The same at an explicit socket path, whose folder the caller vouches
    // for; the lock is the path with ".lock" added.
    Claim ListenAt(const std::string& socketPath, std::string* reason = nullptr);

    // Takes one waiting connection, non-blocking, into peer. When the process
    // has no descriptor left, makeRoom (when given) may close a connection
    // of the caller's to free one, and true says it did: the connection is
    // then taken after all. Otherwise a spare descriptor kept for the purpose
    // is given up to take the connection and close it, so that the socket
    // does not stay readable with a queue no one can empty.
    Accepted Accept(FileDescriptor& peer, const std::function<bool()>& makeRoom = {});

    // Gives the name up: the socket file goes (when it is still ours), then
    // the lock.
    void Close();

    bool IsListening() const { return static_cast<bool>(fd_); }
    int Fd() const { return fd_.get(); }
    const std::string& Address() const { return path_; }

private:
    Accepted AcceptWithoutDescriptors();

    FileDescriptor fd_;
    NameLock lock_;
    FileDescriptor spare_;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// One sender's connection as the window sees it: bytes in, whole frames
// out, a reply after each. Never blocks: a sender that sends a frame in
// pieces is served when the rest has come.
class PeerConnection {
public:
    // A sender waits for each reply before its next frame; one that has
    // more than this many frames waiting is flooding, not waiting.
    static constexpr std::size_t kMaxPendingFrames = 4;

    enum class Input {
        Open,     // what had come is read; more may follow
        Closed,   // the sender has gone, or the connection broke
        Overrun,  // more than kMaxPendingFrames frames wait unanswered
    };

    explicit PeerConnection(FileDescriptor fd) : fd_(std::move(fd)) {}
    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

    int Fd() const { return fd_.get(); }

    // Reads what has arrived, at most one frame beyond the limit, so that a
    // sender that writes faster than the window reads holds neither the
    // window's thread nor its memory.
    Input ReadAvailable();
    // Bytes, or the sender's end, wait to be read.
    bool InputWaiting() const;
    // The next whole frame read, if any.
    bool NextMessage(Message& message);
    // False when the sender cannot take the reply (gone, or not reading).
    bool Reply(std::int64_t result);

private:
    FileDescriptor fd_;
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
    // How long a connection made from now on waits for the window to take
    // it, to take a frame and to answer one; zero (the start) waits however
    // long it takes.
    void SetWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }
    // Sends one message and waits until the window has handled it; false
    // when the window has gone, or did not answer within the wait limit
    // (TimedOut says which).
    bool Send(const Message& message, std::int64_t* result = nullptr);
    bool TimedOut() const { return timedOut_; }
    // The window's process, from its credentials; 0 when not open.
    pid_t WindowProcess() const { return windowPid_; }
    void Close();
    bool IsOpen() const { return static_cast<bool>(fd_); }

private:
    FileDescriptor fd_;
    pid_t windowPid_ = 0;
    std::chrono::milliseconds waitLimit_{0};
    bool timedOut_ = false;
};

}  // namespace tovali::ipc
