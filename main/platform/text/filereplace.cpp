#include "platform/text/filereplace.h"

#include "platform/text/pathparts.h"
#include "platform/text/wholefile.h"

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

const char* const kNotRegular = "not a regular file";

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
// so the new file takes its place, as is any link when links are replaced; a
// link that cannot be followed otherwise (a loop, a folder that may not be
// searched) is an error.
bool ResolveTarget(const std::string& path, bool replaceLinks, std::string& target, int& error)
{
    target = path;
    struct stat st {};
    if (replaceLinks || ::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
        error = errno;
        return error == ENOENT;
    }
    target = real;
    std::free(real);
    return true;
}

// The target as it stands; none when it is missing or, when links are
// replaced, a link.
bool ExistingTarget(const std::string& target, bool replaceLinks, struct stat& st)
{
    if (replaceLinks) return ::lstat(target.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
    return ::stat(target.c_str(), &st) == 0;
}

// The existing target opened for reading and locked as the reader locks it,
// so that a writer who locks cannot start while it is replaced; false when a
// writer holds it locked already. A file this user may not read is replaced
// unlocked, as it is never read here either.
bool GuardAgainstWriters(const std::string& target, FileDescriptor& guard)
{
    guard = FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return !guard || TakeReadersLock(guard.get());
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

// Why no file can be created in folder, creation having failed with error
// (0: not tried, the folder being read-only by the rule of MayWrite). Some
// file systems (/proc) answer "no such file" for a folder that exists but
// takes no new file; the reason then says so.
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
    if (!MayWrite(folder)) {
        const int denied = ::access(folder.c_str(), W_OK) != 0 ? errno : EACCES;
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

// The file written where it stands, through the one in-place writer: room
// for every new byte is reserved before the first old one is overwritten.
// Nothing is synced, as the file's own writer would not sync either.
FileReplaceResult RewriteInPlace(const std::string& target, std::string_view bytes)
{
    RewriteOptions options;
    options.length = bytes.size();
    options.regularOnly = true;
    FileRewriter file;
    if (file.Open(target, options)) file.Write(bytes);
    if (file.Close()) return {};
    const Step step = file.failure() == FileRewriter::Failure::Open ? Step::Prepare : Step::Write;
    return Failed(step, file.error(), file.Why());
}

}  // namespace

FileReplaceResult ReplaceFileContents(const std::string& path, std::string_view bytes,
                                      const FileReplaceOptions& options)
{
    std::string target;
    int error = 0;
    if (!ResolveTarget(path, options.replaceLinks, target, error)) return Failed(Step::Prepare, error);

    struct stat old {};
    const bool exists = ExistingTarget(target, options.replaceLinks, old);
    // Looked at before anything is opened: opening a pipe for writing waits
    // for its reader, and a device is no file to replace.
    if (exists && S_ISDIR(old.st_mode)) return Failed(Step::Prepare, EISDIR);
    if (exists && !S_ISREG(old.st_mode)) return Failed(Step::Prepare, 0, kNotRegular);
    if (exists && options.refuseUnwritable && !MayWrite(target)) {
        const int denied = ::access(target.c_str(), W_OK) != 0 ? errno : EACCES;
        return Failed(Step::Prepare, denied, kReadOnlyFile);
    }
    // Held until the new contents are in place.
    FileDescriptor guard;
    if (exists && !GuardAgainstWriters(target, guard)) return Failed(Step::Prepare, 0, kLockedByWriter);
    // A new file in its place would leave the file's other names on the old
    // contents.
    if (exists && old.st_nlink > 1 && options.rewriteInPlace) return RewriteInPlace(target, bytes);

    // A folder that says it is read-only takes no new file from anybody,
    // though the system would let a superuser put one there.
    const std::string folder = FolderOf(target);
    std::string temp;
    const int fd = MayWrite(folder) ? CreateTemporary(target, options.visibleTemporary, temp) : -1;
    if (fd < 0) {
        const NoNewFile why = WhyNoNewFile(folder, temp.empty() ? 0 : errno);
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
    int written = 0;
    if (!WriteAll(fd, bytes, written) || (options.sync && ::fsync(fd) != 0)) {
        const int failure = written ? written : errno;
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
