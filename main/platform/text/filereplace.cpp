#include "platform/text/filereplace.h"

#include "platform/text/pathparts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace tovali {

namespace {

using Step = FileReplaceResult::Step;

// Attempts at a free temporary name before giving up.
constexpr int kTempNameAttempts = 100;

// What a temporary name adds to the target's name (a dot, the process id, a
// counter and a suffix) fits in this many bytes; a longer target name is cut
// so that the temporary name stays within the file system's limit.
constexpr std::size_t kTempNameRoom = 40;

FileReplaceResult Failed(Step step, int error, std::string reason = {})
{
    // A write that stops without saying why still must not pass for done.
    if (step == Step::Write && error == 0) error = EIO;
    FileReplaceResult result;
    result.step = step;
    result.error = error;
    result.reason = reason.empty() ? std::string(std::strerror(error)) : std::move(reason);
    return result;
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = FolderPart(path);
    if (folder.empty()) return ".";
    return folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1);
}

// The file the bytes go to. A link that leads nowhere is the target itself,
// so the new file takes its place; a link that cannot be followed otherwise
// (a loop, a folder that may not be searched) is an error.
bool ResolveTarget(const std::string& path, std::string& target, int& error)
{
    target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        error = errno;
        return error == ENOENT;
    }
    target = real;
    std::free(real);
    return true;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A new file beside target, created with the default mode.
int CreateTemporary(const std::string& target, bool visible, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderPart(target);
    std::string name = NamePart(target);
    if (name.size() > NAME_MAX - kTempNameRoom) name.resize(NAME_MAX - kTempNameRoom);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        const std::string unique = std::to_string(::getpid()) + "-" + std::to_string(counter++);
        temp = visible ? folder + name + ".tmp" + unique : folder + "." + name + "." + unique + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Why no file could be created in folder, creation having failed with error.
// Some file systems (/proc) answer "no such file" for a folder that exists
// but takes no new file; the reason then says so.
struct NoNewFile {
    int error;
    std::string reason;
    bool folderRefuses;  // the folder exists but takes no new file
};

NoNewFile WhyNoNewFile(const std::string& folder, int error)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return {errno, std::strerror(errno), false};
    if (!S_ISDIR(st.st_mode)) return {ENOTDIR, std::strerror(ENOTDIR), false};
    if (::access(folder.c_str(), W_OK) != 0) {
        const int denied = errno;
        return {denied, "the folder " + folder + " is not writable: " + std::strerror(denied), true};
    }
    if (error == ENOENT || error == EACCES || error == EPERM)
        return {error, "the folder " + folder + " takes no new files", true};
    return {error, std::strerror(error), false};
}

void Discard(int fd, const std::string& temp)
{
    ::close(fd);
    ::unlink(temp.c_str());
}

// The file written where it stands: its contents are complete in memory, but
// a failure half way leaves it incomplete. Nothing is synced, as a pipe
// could not be.
FileReplaceResult RewriteInPlace(const std::string& target, std::string_view bytes)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return Failed(Step::Prepare, errno);
    if (!WriteAll(fd, bytes)) {
        const int error = errno;
        ::close(fd);
        return Failed(Step::Write, error);
    }
    if (::close(fd) != 0) return Failed(Step::Write, errno);
    return {};
}

}  // namespace

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes,
                                      const FileReplaceOptions& options)
{
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, target, error)) return Failed(Step::Prepare, error);

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return Failed(Step::Prepare, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) {
        // A device or pipe is written to, never replaced by a file.
        if (options.rewriteInPlace) return RewriteInPlace(target, bytes);
        return Failed(Step::Prepare, 0, "not a regular file");
    }
    if (exists && options.refuseUnwritable && ::access(target.c_str(), W_OK) != 0) return Failed(Step::Prepare, errno);

    std::string temp;
    const int fd = CreateTemporary(target, options.visibleTemporary, temp);
    if (fd < 0) {
        const NoNewFile why = WhyNoNewFile(FolderOf(target), errno);
        // A folder that takes no new file still lets a file in it be rewritten.
        if (exists && why.folderRefuses && options.rewriteInPlace) return RewriteInPlace(target, bytes);
        return Failed(Step::Prepare, why.error, why.reason);
    }
    // Only a privileged user may hand a file to another owner. Before the
    // mode is set, as a change of owner clears the set-id bits.
    if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0 && options.rewriteInPlace) {
        Discard(fd, temp);
        return RewriteInPlace(target, bytes);
    }
    if (options.mode || exists) {
        const mode_t mode = options.mode ? *options.mode : old.st_mode & 07777;
        if (::fchmod(fd, mode) != 0) {
            const int failure = errno;
            Discard(fd, temp);
            return Failed(Step::Prepare, failure);
        }
    }
    // On disk before it takes the old file's place, so that a crash leaves
    // either file whole.
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int failure = errno;
        Discard(fd, temp);
        return Failed(Step::Write, failure);
    }
    if (::close(fd) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        return Failed(Step::Write, failure);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int failure = errno;
        ::unlink(temp.c_str());
        return Failed(Step::Rename, failure);
    }
    return {};
}

bool ReplaceFile(const std::string& path, std::string_view bytes, const FileReplaceOptions& options,
                 std::string* failure)
{
    const FileReplaceResult result = ReplaceFileContents(path, bytes, options);
    if (!result.ok() && failure) *failure = path + ": " + result.reason;
    return result.ok();
}

FileReplaceOptions UserFileReplace()
{
    FileReplaceOptions options;
    options.refuseUnwritable = true;
    options.rewriteInPlace = true;
    return options;
}

}  // namespace tovali
