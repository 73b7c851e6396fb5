#include "platform/text/wholefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace tovali {
namespace {

// A file that reports no size (a pipe, a procfs file), or one that grew since
// it was measured, is read on in pieces of this size.
constexpr std::size_t kReadChunk = 1u << 20;
// The end of a file of the size it reported is found by a read of this size,
// so that its block never grows for it.
constexpr std::size_t kProbe = 4096;

const char* const kNotRegular = "通常のファイルではありません";

FileError ErrorOf(const std::string& path, const std::string& reason)
{
    return FileError(ReadFailureText(path, reason));
}

FileError ErrorOf(const std::string& path, int error) { return ErrorOf(path, std::strerror(error)); }

// Reads up to n bytes; fewer only at the end of the file.
std::size_t ReadFully(int fd, char* buffer, std::size_t n, const std::string& path)
{
    std::size_t filled = 0;
    while (filled < n) {
        const ssize_t got = ::read(fd, buffer + filled, n - filled);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw ErrorOf(path, errno);
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Opened without waiting (a pipe with no writer yet would block the open,
// and a device might), then switched back to blocking reads; what may not be
// read is refused. A pipe that is to be read to its end is opened waiting
// for its writer instead: one opened without waiting would read as empty
// until a writer came.
FileDescriptor OpenForReading(const std::string& path, const WholeFileOptions& options, struct stat& st)
{
    const bool waitForWriter = options.pipes == Pipes::ReadToEnd && IsPipe(path);
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | (waitForWriter ? 0 : O_NONBLOCK)));
    if (!fd) throw ErrorOf(path, errno);
    if (::fstat(fd.get(), &st) != 0) throw ErrorOf(path, errno);
    if (S_ISDIR(st.st_mode)) throw ErrorOf(path, EISDIR);
    const bool pipeAllowed = options.pipes == Pipes::ReadToEnd && S_ISFIFO(st.st_mode);
    if (!S_ISREG(st.st_mode) && !pipeAllowed) throw ErrorOf(path, kNotRegular);
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throw ErrorOf(path, errno);
    if (options.lockAgainstWriters && S_ISREG(st.st_mode) && !TakeReadersLock(fd.get()))
        throw ErrorOf(path, kLockedByWriter);
    return fd;
}

// A regular file in one read of its size, then whatever follows (a file that
// reports no size, or one that grew) in pieces.
detail::ByteBlock ReadAll(int fd, std::size_t expected, const std::string& path)
{
    detail::ByteBlock text;
    text.Resize(expected);
    std::size_t filled = ReadFully(fd, text.data(), expected, path);
    if (filled == expected) {
        char probe[kProbe];
        const std::size_t extra = ReadFully(fd, probe, sizeof probe, path);
        text.Resize(filled + extra);
        if (extra) std::memcpy(text.data() + filled, probe, extra);
        filled += extra;
        for (bool more = extra == sizeof probe; more;) {
            text.Resize(filled + kReadChunk);
            const std::size_t got = ReadFully(fd, text.data() + filled, kReadChunk, path);
            filled += got;
            more = got == kReadChunk;
        }
    }
    text.Resize(filled);
    return text;
}

// The file's mapping, or an empty block when it is not to be had or not
// worth it (a file smaller than kMappedFrom, one that reports no size, no
// address room, too many mappings): the file is then read instead.
detail::ByteBlock MapAll(FileDescriptor& fd, std::size_t size)
{
    if (size < kMappedFrom) return {};
    FileMapping mapping = FileMapping::Map(fd.get(), size);
    if (!mapping) return {};
    return detail::ByteBlock::OfMapping(std::move(mapping), fd.release());
}

}  // namespace

FileDescriptor::~FileDescriptor()
{
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Both kinds of lock, as a writer may hold either. Locks are advisory, and a
// file system without them is read unlocked. The locks end with the
// descriptor.
bool TakeReadersLock(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct flock range {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0 || (errno != EAGAIN && errno != EACCES);
}

bool IsPipe(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

std::string ReadFailureText(const std::string& path, const std::string& reason)
{
    return "ファイル \"" + path + "\" を読み込めません: " + reason;
}

detail::ByteBlock ReadWholeFile(const std::string& path, const WholeFileOptions& options)
{
    struct stat st {};
    FileDescriptor fd = OpenForReading(path, options, st);
    const std::size_t expected = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
    detail::ByteBlock text = options.mapped ? MapAll(fd, expected) : detail::ByteBlock();
    if (!text.data()) text = ReadAll(fd.get(), expected, path);
    if (options.endsAt && text.size()) {
        if (const void* end = std::memchr(text.data(), *options.endsAt, text.size()))
            text.Resize(static_cast<std::size_t>(static_cast<const char*>(end) - text.data()));
    }
    return text;
}

std::string ReadWholeFileText(const std::string& path, const WholeFileOptions& options)
{
    const detail::ByteBlock text = ReadWholeFile(path, options);
    return std::string(text.data() ? text.data() : "", text.size());
}

std::optional<std::string> ReadOwnFileText(const std::string& path)
{
    WholeFileOptions options;
    options.lockAgainstWriters = false;
    try {
        return ReadWholeFileText(path, options);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

}  // namespace tovali
