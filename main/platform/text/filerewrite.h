// Rewriting a file where it stands: the same file (its inode, owner, mode and
// links) is emptied and gets the new bytes, so a program that holds it open
// or reaches it through another link reads what was written. The bytes go
// out through a buffer as they are produced, so a large output is never held
// whole. Unlike a replacement (filereplace.h), a write that fails half way
// leaves the file incomplete: use it where the file's identity matters more.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovali {

class FileRewriter {
public:
    FileRewriter() = default;
    FileRewriter(const FileRewriter&) = delete;
    FileRewriter& operator=(const FileRewriter&) = delete;
    // Closes a file still open; what was not written by then is lost.
    ~FileRewriter();

    // Opens path for writing (a link is followed; a missing file is created)
    // and empties it. Refused, with the reason, for a folder, for a file
    // without any write permission (even where the system would let this
    // user write it: the file says it is read-only), for a pipe that nobody
    // reads (writing would wait for ever) and for whatever the system
    // refuses to open.
    bool Open(const std::string& path);

    // Buffered. After the first failure the later bytes are dropped and
    // Close reports that failure.
    void Write(std::string_view bytes);

    // Writes out the buffer and closes the file; false with the reason when
    // opening, any write or the close failed. Nothing stays buffered after.
    bool Close();

    bool ok() const { return reason_.empty(); }
    // "<path>: <why>"; empty while all went well.
    const std::string& Reason() const { return reason_; }

private:
    // A regular file checked and emptied; any file made to block on writes.
    bool PrepareOpened();
    void Flush();
    void Fail(const std::string& why);
    void Fail(int error);

    // Big enough that a write call moves many lines at once.
    static constexpr std::size_t kBufferSize = 1 << 16;

    int fd_ = -1;
    std::string path_;
    std::string buffer_;
    std::string reason_;
};

}  // namespace tovali
