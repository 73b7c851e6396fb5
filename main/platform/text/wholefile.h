// Reading a whole file into memory: the one reader behind the line lists, the
// panes' own reader, the result file, the settings file and the desktop's
// key files.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/text/byteblock.h"

namespace tovali {

// A file could not be opened or read; the message names the path and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open file descriptor, closed when it goes; -1 holds none.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Hands the descriptor over; this one then holds none.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// What becomes of a pipe (a named one, or a shell's process substitution).
enum class Pipes {
    // Refused like a device, for readers that must never wait (the windows).
    Refused,
    // Read to its end as command-line tools do: the reader waits for a
    // writer to connect, then reads until every writer is done, so a writer
    // that comes late loses nothing.
    ReadToEnd,
};

// What a caller needs of the reader beyond a regular file read whole.
struct WholeFileOptions {
    Pipes pipes = Pipes::Refused;
    // Others may read the file meanwhile but not write it: a file that a
    // writer holds an advisory lock on is refused, and writers who lock wait.
    bool lockAgainstWriters = true;
    // The text ends before the first such byte (the panes' own reader stops
    // at the end-of-file mark 0x1A).
    std::optional<char> endsAt;
    // A regular file that reports a size from kMappedFrom on is mapped
    // instead of read, for a reader done with the text before the program
    // goes on (a comparison by path): no copy is made, and the block keeps
    // the file open, and locked against writers, as long as it lives. Its
    // Truncated() tells whether the file was shortened meanwhile. Not for
    // text a user edits: that would keep the file locked while it is open.
    bool mapped = false;
};

// A smaller file is read even where mapping is asked for: its copy costs
// less than setting up a mapping and tearing it down again (which makes
// every processor that ran the program drop its address cache), and a batch
// of small files reuses the same freed memory. Being a copy, it is never
// shortened under its reader.
inline constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

// The reason given for a file shortened while it was compared.
inline constexpr const char* kShortenedWhileRead = "読み込み中にファイルが短くなりました";

// The reason given for a file that a writer holds locked.
inline constexpr const char* kLockedByWriter = "他のプログラムが書き込み中です";

// A shared lock on the file open at fd (for reading), which a writer holding
// an exclusive one (flock or fcntl style) denies, and which keeps writers who
// lock from starting meanwhile; false when a writer holds the file locked.
// The one test of the reader, and of the writers that must not replace a
// file under another program's hands.
bool TakeReadersLock(int fd);

// The message of a file that cannot be read: it names the file and the reason.
std::string ReadFailureText(const std::string& path, const std::string& reason);

// True for a path that leads to a pipe, which can be read only once.
bool IsPipe(const std::string& path);

// The whole file. Folders and devices are refused (devices never end or wait
// for input). FileError, with ReadFailureText, when it cannot be opened or read.
detail::ByteBlock ReadWholeFile(const std::string& path, const WholeFileOptions& options = {});

// The same, as a string.
std::string ReadWholeFileText(const std::string& path, const WholeFileOptions& options = {});

// A file of the program's own (its settings file, its result files) or of
// the desktop's configuration (mimeapps.list, user-dirs.dirs, desktop
// entries), as a string: no lock is asked for, and a pipe is refused, as the
// window that reads it must never wait for a writer. None when the file is missing, not
// a regular file or cannot be read.
std::optional<std::string> ReadOwnFileText(const std::string& path);

}  // namespace tovali
