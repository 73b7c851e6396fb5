#include "platform/ipc/windowmessages.h"

#include "platform/text/filerewrite.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tovali::ipc {

namespace {

// The name a window's socket takes in the folder: its caption and this.
const char* const kSocketSuffix = ".window";
const char* const kLockSuffix = ".lock";
// Senders are few (one launcher at a time, as a rule); more wait in the
// kernel's queue or are refused, which the sender takes as no window.
constexpr int kBacklog = 16;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

void SetReason(std::string* reason, const std::string& text)
{
    if (reason) *reason = text;
}

void PutLittleEndian(unsigned char* out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const unsigned char* in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return value;
}

// A folder of ours that no one else may enter or list. A link is not
// followed: whoever could plant it could point it anywhere.
bool IsPrivateFolder(const std::string& path, std::string* reason)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        SetReason(reason, ErrnoText(path));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetReason(reason, path + ": not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        SetReason(reason, path + ": belongs to another user");
        return false;
    }
    if ((st.st_mode & 077) != 0) {
        SetReason(reason, path + ": open to other users");
        return false;
    }
    return true;
}

bool FillAddress(const std::string& path, sockaddr_un& address, std::string* reason)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        SetReason(reason, path + ": socket path too long");
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Bounds every wait of the socket: a window whose queue is full, that
// stopped reading or that never answers is not waited for beyond it.
void LimitWaits(int fd, std::chrono::milliseconds limit)
{
    if (limit.count() <= 0) return;
    timeval bound{};
    bound.tv_sec = static_cast<time_t>(limit.count() / 1000);
    bound.tv_usec = static_cast<suseconds_t>(limit.count() % 1000 * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
}

// A connected socket to path, or none.
FileDescriptor ConnectTo(const std::string& path, std::chrono::milliseconds limit = {})
{
    errno = 0;
    sockaddr_un address;
    if (!FillAddress(path, address, nullptr)) return FileDescriptor();
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) return FileDescriptor();
    LimitWaits(fd.get(), limit);
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return FileDescriptor();
    return fd;
}

bool PeerCredentials(int fd, ucred& credentials)
{
    socklen_t size = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && size == sizeof credentials;
}

bool SameUser(int fd)
{
    ucred credentials{};
    return PeerCredentials(fd, credentials) && credentials.uid == ::geteuid();
}

bool SendAll(int fd, const unsigned char* data, std::size_t size, int flags)
{
    int error = 0;
    return tovali::WriteAll(fd, {reinterpret_cast<const char*>(data), size}, error, MSG_NOSIGNAL | flags);
}

bool ReadAll(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ECONNRESET;  // gone, not timed out
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A socket file that no window answers at: left by one that ended without
// removing it. Anything else at the path is not ours to remove.
bool RemoveStaleSocket(const std::string& path, std::string* reason)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        SetReason(reason, ErrnoText(path));
        return false;
    }
    if (!S_ISSOCK(st.st_mode)) {
        SetReason(reason, path + ": not a socket");
        return false;
    }
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetReason(reason, ErrnoText(path));
        return false;
    }
    return true;
}

// The descriptor this program was started holding the lock under, when the
// environment names one and it is that lock file.
FileDescriptor InheritedLock(const std::string& lockPath)
{
    const char* entry = std::getenv(kInheritedLockVariable);
    if (!entry) return FileDescriptor();
    char* end = nullptr;
    const long fd = std::strtol(entry, &end, 10);
    struct stat held {};
    struct stat file {};
    if (end == entry || *end != '\0' || fd < 0 || fd > INT_MAX || ::fstat(static_cast<int>(fd), &held) != 0 ||
        ::stat(lockPath.c_str(), &file) != 0 || held.st_dev != file.st_dev || held.st_ino != file.st_ino)
        return FileDescriptor();
    ::unsetenv(kInheritedLockVariable);
    // Ours now: the program's own children must not hold the name.
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return FileDescriptor(static_cast<int>(fd));
}

// Bound under a name of its own, made owner-only, and only then put in
// place, so no sender ever meets the socket with a wider mode.
FileDescriptor BindPrivately(const std::string& socketPath, std::string* reason)
{
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        SetReason(reason, ErrnoText("socket"));
        return FileDescriptor();
    }
    const std::string staging = socketPath + "." + std::to_string(::getpid());
    sockaddr_un stagingAddress;
    if (!FillAddress(staging, stagingAddress, reason)) return FileDescriptor();
    ::unlink(staging.c_str());
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&stagingAddress), sizeof stagingAddress) != 0 ||
        ::chmod(staging.c_str(), 0600) != 0 || ::listen(fd.get(), kBacklog) != 0 ||
        ::rename(staging.c_str(), socketPath.c_str()) != 0) {
        SetReason(reason, ErrnoText(socketPath));
        ::unlink(staging.c_str());
        return FileDescriptor();
    }
    return fd;
}

// Kept open only to be given up when no other descriptor is left.
FileDescriptor SpareDescriptor() { return FileDescriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC)); }

}  // namespace

void EncodeFrame(const Message& message, unsigned char (&frame)[kFrameSize])
{
    PutLittleEndian(frame, message.number, 4);
    PutLittleEndian(frame + 4, static_cast<std::uint64_t>(message.wParam), 8);
    PutLittleEndian(frame + 12, static_cast<std::uint64_t>(message.lParam), 8);
}

Message DecodeFrame(const unsigned char (&frame)[kFrameSize])
{
    Message message;
    message.number = static_cast<std::uint32_t>(GetLittleEndian(frame, 4));
    message.wParam = static_cast<std::int64_t>(GetLittleEndian(frame + 4, 8));
    message.lParam = static_cast<std::int64_t>(GetLittleEndian(frame + 12, 8));
    return message;
}

std::string RuntimeFolder(std::string* reason)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime, nullptr)) return runtime;
    // The same fixed place for every program of the user, whatever their
    // TMPDIR says, so that the launcher and the window meet.
    const std::string fallback = "/tmp/tovalidiff-" + std::to_string(::geteuid());
    if (::mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
        SetReason(reason, ErrnoText(fallback));
        return {};
    }
    if (!IsPrivateFolder(fallback, reason)) return {};
    return fallback;
}

std::string WindowAddress(const std::string& caption, std::string* reason)
{
    const std::string folder = RuntimeFolder(reason);
    if (folder.empty()) return {};
    return folder + "/" + caption + kSocketSuffix;
}

// ---------------------------------------------------------------------------
// NameLock

NameLock::State NameLock::Take(const std::string& socketPath, std::string* reason)
{
    const std::string lockPath = socketPath + kLockSuffix;
    FileDescriptor fd = InheritedLock(lockPath);
    if (!fd) fd = FileDescriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        SetReason(reason, ErrnoText(lockPath));
        return State::Failed;
    }
    // An inherited lock is taken already: locking it again is no change.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            SetReason(reason, ErrnoText(lockPath));
            return State::Failed;
        }
        SetReason(reason, socketPath + ": held by another window");
        return State::Held;
    }
    fd_ = std::move(fd);
    return State::Ours;
}

std::string NameLock::HandOverEntry()
{
    if (!fd_) return {};
    const int flags = ::fcntl(fd_.get(), F_GETFD);
    if (flags < 0 || ::fcntl(fd_.get(), F_SETFD, flags & ~FD_CLOEXEC) != 0) return {};
    return std::string(kInheritedLockVariable) + "=" + std::to_string(fd_.get());
}

void HoldWindowName(const std::string& caption)
{
    const std::string address = WindowAddress(caption);
    NameLock lock;
    if (address.empty() || lock.Take(address) != NameLock::State::Ours) return;
    const std::string entry = lock.HandOverEntry();
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) return;
    // Open past this lock object, and past the exec into the window program.
    ::setenv(kInheritedLockVariable, entry.c_str() + equals + 1, 1);
    lock.KeepOpen();
}

// ---------------------------------------------------------------------------
// WindowListener

WindowListener::~WindowListener() { Close(); }

WindowListener::Claim WindowListener::Listen(const std::string& caption, std::string* reason)
{
    const std::string path = WindowAddress(caption, reason);
    if (path.empty()) return Claim::Failed;
    return ListenAt(path, reason);
}

WindowListener::Claim WindowListener::ListenAt(const std::string& socketPath, std::string* reason)
{
    Close();
    sockaddr_un address;
    if (!FillAddress(socketPath, address, reason)) return Claim::Failed;

    NameLock lock;
    switch (lock.Take(socketPath, reason)) {
    case NameLock::State::Ours: break;
    case NameLock::State::Held: return Claim::Taken;
    case NameLock::State::Failed: return Claim::Failed;
    }
    // A window that answers without the lock (it could not take one) still
    // keeps its name.
    if (ConnectTo(socketPath)) {
        SetReason(reason, socketPath + ": a window answers there");
        return Claim::Taken;
    }
    if (!RemoveStaleSocket(socketPath, reason)) return Claim::Failed;
    FileDescriptor fd = BindPrivately(socketPath, reason);
    if (!fd) return Claim::Failed;
    struct stat st {};
    if (::lstat(socketPath.c_str(), &st) != 0) {
        SetReason(reason, ErrnoText(socketPath));
        return Claim::Failed;
    }
    fd_ = std::move(fd);
    lock_ = std::move(lock);
    spare_ = SpareDescriptor();
    path_ = socketPath;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return Claim::Listening;
}

WindowListener::Accepted WindowListener::Accept(FileDescriptor& peer, const std::function<bool()>& makeRoom)
{
    peer = FileDescriptor();
    if (!fd_) return Accepted::None;
    int fd;
    do {
        fd = ::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Accepted::None;
        if (errno == EMFILE || errno == ENFILE) {
            // One retry on the descriptor the caller freed; never a loop that
            // empties the caller's table.
            if (makeRoom && makeRoom()) return Accept(peer);
            return AcceptWithoutDescriptors();
        }
        // A sender that gave up while it waited in the queue.
        if (errno == ECONNABORTED) return Accepted::Dropped;
        return Accepted::Failed;
    }
    FileDescriptor taken(fd);
    if (!SameUser(taken.get())) return Accepted::Refused;
    peer = std::move(taken);
    return Accepted::Peer;
}

WindowListener::Accepted WindowListener::AcceptWithoutDescriptors()
{
    if (!spare_) spare_ = SpareDescriptor();
    if (!spare_) return Accepted::Failed;
    spare_ = FileDescriptor();
    // The kernel wants a free descriptor before it looks at the queue, so
    // an empty queue says so only now.
    const bool taken = static_cast<bool>(FileDescriptor(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC)));
    const bool empty = !taken && (errno == EAGAIN || errno == EWOULDBLOCK);
    spare_ = SpareDescriptor();
    return taken ? Accepted::Dropped : empty ? Accepted::None : Accepted::Failed;
}

void WindowListener::Close()
{
    if (fd_) {
        // Another window may have taken the name since (after a stale lock
        // was broken by hand): its socket stays.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
        fd_ = FileDescriptor();
    }
    spare_ = FileDescriptor();
    lock_.Release();
    path_.clear();
}

// ---------------------------------------------------------------------------
// PeerConnection

PeerConnection::Input PeerConnection::ReadAvailable()
{
    if (consumed_ > 0) {
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    // One frame's room beyond the limit: a sender that fills it is flooding.
    constexpr std::size_t kLimit = kMaxPendingFrames * kFrameSize;
    char buffer[kLimit + kFrameSize];
    const std::size_t room = kLimit - std::min(kLimit, pending_.size()) + kFrameSize;
    ssize_t n;
    do {
        n = ::recv(fd_.get(), buffer, room, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Input::Open;
    if (n <= 0) return Input::Closed;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return pending_.size() > kLimit ? Input::Overrun : Input::Open;
}

bool PeerConnection::InputWaiting() const
{
    pollfd input{fd_.get(), POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

bool PeerConnection::NextMessage(Message& message)
{
    if (pending_.size() - consumed_ < kFrameSize) return false;
    unsigned char frame[kFrameSize];
    std::memcpy(frame, pending_.data() + consumed_, kFrameSize);
    consumed_ += kFrameSize;
    message = DecodeFrame(frame);
    return true;
}

bool PeerConnection::Reply(std::int64_t result)
{
    unsigned char reply[kReplySize];
    PutLittleEndian(reply, static_cast<std::uint64_t>(result), kReplySize);
    // A sender that sends without reading its replies would fill the
    // socket; it is dropped rather than waited for.
    return SendAll(fd_.get(), reply, kReplySize, MSG_DONTWAIT);
}

// ---------------------------------------------------------------------------
// WindowConnection

WindowConnection::~WindowConnection() { Close(); }

bool WindowConnection::Open(const std::string& caption)
{
    const std::string path = WindowAddress(caption);
    return !path.empty() && OpenAt(path);
}

bool WindowConnection::OpenAt(const std::string& socketPath)
{
    Close();
    FileDescriptor fd = ConnectTo(socketPath, waitLimit_);
    if (!fd) {
        timedOut_ = errno == EAGAIN || errno == EWOULDBLOCK;
        return false;
    }
    // A socket another user could have put there is no window of ours.
    ucred credentials{};
    if (!PeerCredentials(fd.get(), credentials) || credentials.uid != ::geteuid()) return false;
    fd_ = std::move(fd);
    windowPid_ = credentials.pid;
    return true;
}

bool WindowConnection::Send(const Message& message, std::int64_t* result)
{
    if (!fd_) return false;
    unsigned char frame[kFrameSize];
    EncodeFrame(message, frame);
    unsigned char reply[kReplySize];
    if (!SendAll(fd_.get(), frame, kFrameSize, 0) || !ReadAll(fd_.get(), reply, kReplySize)) {
        const bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
        Close();
        timedOut_ = timedOut;
        return false;
    }
    if (result) *result = static_cast<std::int64_t>(GetLittleEndian(reply, kReplySize));
    return true;
}

void WindowConnection::Close()
{
    fd_ = FileDescriptor();
    windowPid_ = 0;
    timedOut_ = false;
}

}  // namespace tovali::ipc
