#include "platform/ipc/windowmessages.h"

#include "platform/text/filerewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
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

// A connected socket to path, or -1.
int ConnectTo(const std::string& path)
{
    sockaddr_un address;
    if (!FillAddress(path, address, nullptr)) return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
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

    // The lock says who holds the name; the kernel lets go of it when the
    // holder ends, however it ends.
    const std::string lockPath = socketPath + kLockSuffix;
    const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0) {
        SetReason(reason, ErrnoText(lockPath));
        return Claim::Failed;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        SetReason(reason, held ? socketPath + ": held by another window" : ErrnoText(lockPath));
        ::close(lockFd);
        return held ? Claim::Taken : Claim::Failed;
    }
    // A window that answers without the lock (it could not take one) still
    // keeps its name.
    if (const int probe = ConnectTo(socketPath); probe >= 0) {
        ::close(probe);
        ::close(lockFd);
        SetReason(reason, socketPath + ": a window answers there");
        return Claim::Taken;
    }
    if (!RemoveStaleSocket(socketPath, reason)) {
        ::close(lockFd);
        return Claim::Failed;
    }

    // Bound under a name of its own, made owner-only, and only then put in
    // place, so no sender ever meets the socket with a wider mode.
    const std::string staging = socketPath + "." + std::to_string(::getpid());
    sockaddr_un stagingAddress;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool ok = fd >= 0 && FillAddress(staging, stagingAddress, reason);
    if (ok) {
        ::unlink(staging.c_str());
        ok = ::bind(fd, reinterpret_cast<const sockaddr*>(&stagingAddress), sizeof stagingAddress) == 0 &&
             ::chmod(staging.c_str(), 0600) == 0 && ::listen(fd, kBacklog) == 0 &&
             ::rename(staging.c_str(), socketPath.c_str()) == 0;
        if (!ok) {
            SetReason(reason, ErrnoText(socketPath));
            ::unlink(staging.c_str());
        }
    } else if (fd < 0) {
        SetReason(reason, ErrnoText("socket"));
    }
    struct stat st {};
    if (ok && ::lstat(socketPath.c_str(), &st) != 0) {
        SetReason(reason, ErrnoText(socketPath));
        ok = false;
    }
    if (!ok) {
        if (fd >= 0) ::close(fd);
        ::close(lockFd);
        return Claim::Failed;
    }
    fd_ = fd;
    lockFd_ = lockFd;
    path_ = socketPath;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return Claim::Listening;
}

WindowListener::Accepted WindowListener::Accept(int& peerFd)
{
    peerFd = -1;
    if (fd_ < 0) return Accepted::None;
    int fd;
    do {
        fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Accepted::None;
    if (!SameUser(fd)) {
        ::close(fd);
        return Accepted::Refused;
    }
    peerFd = fd;
    return Accepted::Peer;
}

void WindowListener::Close()
{
    if (fd_ >= 0) {
        // Another window may have taken the name since (after a stale lock
        // was broken by hand): its socket stays.
        struct stat st {};
        if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
    path_.clear();
}

// ---------------------------------------------------------------------------
// PeerConnection

PeerConnection::~PeerConnection()
{
    if (fd_ >= 0) ::close(fd_);
}

bool PeerConnection::ReadAvailable()
{
    if (consumed_ > 0) {
        pending_.erase(0, consumed_);
        consumed_ = 0;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // the sender closed its end, or the connection broke
    }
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
    return SendAll(fd_, reply, kReplySize, MSG_DONTWAIT);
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
    const int fd = ConnectTo(socketPath);
    if (fd < 0) return false;
    // A socket another user could have put there is no window of ours.
    ucred credentials{};
    if (!PeerCredentials(fd, credentials) || credentials.uid != ::geteuid()) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    windowPid_ = credentials.pid;
    return true;
}

bool WindowConnection::Send(const Message& message, std::int64_t* result)
{
    if (fd_ < 0) return false;
    unsigned char frame[kFrameSize];
    EncodeFrame(message, frame);
    unsigned char reply[kReplySize];
    if (!SendAll(fd_, frame, kFrameSize, 0) || !ReadAll(fd_, reply, kReplySize)) {
        Close();
        return false;
    }
    if (result) *result = static_cast<std::int64_t>(GetLittleEndian(reply, kReplySize));
    return true;
}

void WindowConnection::Close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    windowPid_ = 0;
}

}  // namespace tovali::ipc
