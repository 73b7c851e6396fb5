// Rewriting a file where it stands: the same file (its inode, owner, mode and
// links) gets the new bytes, so a program that holds it open or reaches it
// through another link reads what was written. The bytes go out through a
// buffer as they are produced, so a large output is never held whole.
//
// When the new length is known, room for it is reserved before the first old
// byte is overwritten and the file is cut to that length only at the end, so
// that a failure that can be foreseen (no room on the disk, a quota, the
// file-size limit) leaves every old byte. When it is not known the file is
// emptied first, and a write that fails half way leaves it incomplete. Where
// the file's identity matters less than its contents, replace it instead
// (filereplace.h).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovali {

// The reason given for a file that says it may not be written.
inline constexpr const char* kReadOnlyFile = "the file is read-only";

// The one rule of every writer here for a file or folder that may be written:
// this user may write it, and it says so itself. One without any write
// permission counts as read-only even for a user whom the system lets write
// anything (a superuser), so that every user gets the same answer.
bool MayWrite(const std::string& path);

// Hands every byte to fd, going on after a signal or a partial write; false,
// with the system's error number in error, when a write fails or takes
// nothing. With sendFlags the bytes go by send() with those flags (a socket
// that must not raise a signal, or must not wait), otherwise by write().
bool WriteAll(int fd, std::string_view bytes, int& error, std::optional<int> sendFlags = std::nullopt);

struct RewriteOptions {
    // The length of the new contents, when known: room for them is reserved
    // first and the file keeps its old bytes until the writing starts.
    std::optional<std::size_t> length;
    // Anything but a regular file (a pipe, a device) is refused before it is
    // opened, as a user's file that turned out to be one would have to be.
    bool regularOnly = false;
};

class FileRewriter {
public:
    // Where a rewrite stopped.
    enum class Failure {
        None,
        Open,   // refused or not opened: nothing was touched
        Room,   // no room could be reserved: nothing was touched
        Write,  // a write, the final cut or the close failed: the file may
                // be incomplete
    };

    FileRewriter() = default;
    FileRewriter(const FileRewriter&) = delete;
    FileRewriter& operator=(const FileRewriter&) = delete;
    // Closes a file still open; what was not written by then is lost.
    ~FileRewriter();

    // Opens path for writing (a link is followed; a missing file is created)
    // and prepares it: reserves room for the given length, or empties it.
    // Refused, with the reason, for a folder, for a file that may not be
    // written (MayWrite), for a pipe that nobody reads (writing would wait
    // for ever), for anything but a regular file when so asked, and for
    // whatever the system refuses to open. Never waits while opening.
    bool Open(const std::string& path, const RewriteOptions& options = {});

    // Buffered. After the first failure the later bytes are dropped and
    // Close reports that failure.
    void Write(std::string_view bytes);

    // Writes out the buffer, cuts a file of known length to what was
    // written, and closes it; false with the reason when opening, any write,
    // the cut or the close failed. Nothing stays buffered after.
    bool Close();

    bool ok() const { return failure_ == Failure::None; }
    Failure failure() const { return failure_; }
    // The system's error number of the failure; 0 for a refusal by a rule of
    // this unit's.
    int error() const { return error_; }
    // Why it failed, in words; empty while all went well.
    const std::string& Why() const { return why_; }
    // "<path>: <why>"; empty while all went well.
    const std::string& Reason() const { return reason_; }

private:
    // A regular file checked and reserved or emptied; any file made to block
    // on writes.
    bool PrepareOpened(const RewriteOptions& options);
    bool Reserve(std::size_t length, off_t oldSize, bool sparse);
    void Flush();
    void Fail(Failure failure, int error, const std::string& why = {});

    // Big enough that a write call moves many lines at once.
    static constexpr std::size_t kBufferSize = 1 << 16;

    int fd_ = -1;
    bool cutAtClose_ = false;
    std::size_t written_ = 0;
    std::string path_;
    std::string buffer_;
    Failure failure_ = Failure::None;
    int error_ = 0;
    std::string why_;
    std::string reason_;
};

}  // namespace tovali
