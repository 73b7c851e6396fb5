#include "platform/text/filerewrite.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovali {

namespace {

// A file system that cannot reserve room still lets a file be overwritten
// where no new block is needed: within its old length, where it has no hole.
bool NeedsNoNewBlocks(std::size_t length, off_t oldSize, bool sparse)
{
    return !sparse && length <= static_cast<std::size_t>(oldSize);
}

// Fewer blocks than its length needs: some of it is a hole, which takes room
// when it is written.
bool IsSparse(const struct stat& st)
{
    constexpr off_t kBlockUnit = 512;  // the unit of st_blocks
    return st.st_blocks * kBlockUnit < st.st_size;
}

}  // namespace

bool MayWrite(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

bool WriteAll(int fd, std::string_view bytes, int& error, std::optional<int> sendFlags)
{
    while (!bytes.empty()) {
        const ssize_t n =
            sendFlags ? ::send(fd, bytes.data(), bytes.size(), *sendFlags) : ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing and says nothing still must not
            // pass for done.
            error = n == 0 ? EIO : errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

FileRewriter::~FileRewriter()
{
    if (fd_ >= 0) ::close(fd_);
}

bool FileRewriter::Open(const std::string& path, const RewriteOptions& options)
{
    path_ = path;
    failure_ = Failure::None;
    error_ = 0;
    why_.clear();
    reason_.clear();
    buffer_.clear();
    written_ = 0;
    cutAtClose_ = false;
    struct stat st {};
    if (options.regularOnly && ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        Fail(Failure::Open, S_ISDIR(st.st_mode) ? EISDIR : 0, S_ISDIR(st.st_mode) ? "" : "not a regular file");
        return false;
    }
    // Not blocking while it opens: a pipe without a reader would keep the
    // open waiting for one, for ever when nobody comes.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        if (errno == ENXIO)
            Fail(Failure::Open, ENXIO, "nothing reads the pipe");
        else
            Fail(Failure::Open, errno);
        return false;
    }
    if (!PrepareOpened(options)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool FileRewriter::PrepareOpened(const RewriteOptions& options)
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        Fail(Failure::Open, errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        // Checked before anything is changed, so a refused file keeps its
        // contents.
        if (!MayWrite(path_)) {
            Fail(Failure::Open, 0, kReadOnlyFile);
            return false;
        }
        if (options.length) {
            if (!Reserve(*options.length, st.st_size, IsSparse(st))) return false;
            cutAtClose_ = true;
        } else if (::ftruncate(fd_, 0) != 0) {
            Fail(Failure::Open, errno);
            return false;
        }
    } else if (options.regularOnly) {
        // Swapped for something else since it was looked at.
        Fail(Failure::Open, 0, "not a regular file");
        return false;
    }
    // From here on a full pipe makes the writer wait for its reader, as any
    // program writing into one does.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Fail(Failure::Open, errno);
        return false;
    }
    return true;
}

// Every block of the new length allocated (holes filled, the file lengthened
// where it must grow), so that no write after it runs out of room. The
// system checks the room, the quota and the file-size limit here.
bool FileRewriter::Reserve(std::size_t length, off_t oldSize, bool sparse)
{
    if (length == 0) return true;
    int rc;
    do {
        rc = ::fallocate(fd_, 0, 0, static_cast<off_t>(length));
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return true;
    const int error = errno;
    // A reservation that stopped half way may have lengthened the file;
    // its old bytes are all still there, and it gets its old length back.
    struct stat now {};
    if (::fstat(fd_, &now) == 0 && now.st_size != oldSize && ::ftruncate(fd_, oldSize) != 0) {
        Fail(Failure::Write, errno);
        return false;
    }
    if (error == EOPNOTSUPP) {
        if (NeedsNoNewBlocks(length, oldSize, sparse)) return true;
        Fail(Failure::Open, 0, "the file system cannot reserve room for the new contents");
        return false;
    }
    Fail(Failure::Room, error);
    return false;
}

void FileRewriter::Write(std::string_view bytes)
{
    if (fd_ < 0 || !ok()) return;
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        int error = 0;
        if (!ok()) return;
        if (!WriteAll(fd_, bytes, error)) {
            Fail(Failure::Write, error);
            return;
        }
        written_ += bytes.size();
        return;
    }
    buffer_.append(bytes);
}

void FileRewriter::Flush()
{
    if (buffer_.empty()) return;
    int error = 0;
    if (ok()) {
        if (WriteAll(fd_, buffer_, error))
            written_ += buffer_.size();
        else
            Fail(Failure::Write, error);
    }
    buffer_.clear();
}

bool FileRewriter::Close()
{
    if (fd_ < 0) return ok();
    Flush();
    // The old bytes beyond the new length go only now that the new ones
    // are all written.
    if (cutAtClose_ && ok() && ::ftruncate(fd_, static_cast<off_t>(written_)) != 0) Fail(Failure::Write, errno);
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd_) != 0 && ok()) Fail(Failure::Write, errno);
    fd_ = -1;
    return ok();
}

void FileRewriter::Fail(Failure failure, int error, const std::string& why)
{
    if (!ok()) return;
    failure_ = failure;
    error_ = error;
    why_ = why.empty() ? std::string(std::strerror(error)) : why;
    reason_ = path_ + ": " + why_;
}

}  // namespace tovali
