#include "platform/text/filerewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovali {

namespace {

bool WriteAll(int fd, std::string_view bytes, int& error)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

}  // namespace

FileRewriter::~FileRewriter()
{
    if (fd_ >= 0) ::close(fd_);
}

bool FileRewriter::Open(const std::string& path)
{
    path_ = path;
    reason_.clear();
    buffer_.clear();
    // Not blocking while it opens: a pipe without a reader would keep the
    // open waiting for one, for ever when nobody comes.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        if (errno == ENXIO)
            Fail("nothing reads the pipe");
        else
            Fail(errno);
        return false;
    }
    if (!PrepareOpened()) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    buffer_.reserve(kBufferSize);
    return true;
}

bool FileRewriter::PrepareOpened()
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        Fail(errno);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        // Checked before anything is emptied, so a refused file keeps its
        // contents.
        if ((st.st_mode & 0222) == 0) {
            Fail("the file is read-only");
            return false;
        }
        if (::ftruncate(fd_, 0) != 0) {
            Fail(errno);
            return false;
        }
    }
    // From here on a full pipe makes the writer wait for its reader, as any
    // program writing into one does.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Fail(errno);
        return false;
    }
    return true;
}

void FileRewriter::Write(std::string_view bytes)
{
    if (fd_ < 0 || !ok()) return;
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) {
        int error = 0;
        if (ok() && !WriteAll(fd_, bytes, error)) Fail(error);
        return;
    }
    buffer_.append(bytes);
}

void FileRewriter::Flush()
{
    if (buffer_.empty()) return;
    int error = 0;
    if (ok() && !WriteAll(fd_, buffer_, error)) Fail(error);
    buffer_.clear();
}

bool FileRewriter::Close()
{
    if (fd_ < 0) return ok();
    Flush();
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd_) != 0 && ok()) Fail(errno);
    fd_ = -1;
    return ok();
}

void FileRewriter::Fail(const std::string& why)
{
    if (reason_.empty()) reason_ = path_ + ": " + why;
}

void FileRewriter::Fail(int error) { Fail(std::string(std::strerror(error))); }

}  // namespace tovali
