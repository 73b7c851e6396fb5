#include "platform/text/longpath.h"

#include "platform/text/pathparts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace tovali {
namespace {

std::string CollapseSeparators(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c != '/' || out.empty() || out.back() != '/') out.push_back(c);
    }
    return out;
}

std::string CurrentFolder()
{
    std::vector<char> buffer(PATH_MAX);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// The path a caller can rely on: absolute, single separators, no trailing one.
std::string AbsolutePath(const std::string& path)
{
    std::string p = CollapseSeparators(path);
    if (p.front() != '/') {
        const std::string cwd = CurrentFolder();
        if (cwd.empty()) return {};
        p = CollapseSeparators(cwd + "/" + p);
    }
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// The entry of folder that the file system found for name, whose status is
// st: name itself when the folder lists it, else the listed name of the same
// file. A file system that ignores letter case (or knows short names) finds
// entries under other spellings than the stored one.
std::string StoredName(const std::string& folder, const std::string& name, const struct stat& st)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return name;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return name;
    }
    std::vector<std::string> sameInode;
    std::string stored;
    while (const dirent* entry = ::readdir(dir)) {
        if (name == entry->d_name) {
            stored = name;
            break;
        }
        if (entry->d_ino == st.st_ino) sameInode.emplace_back(entry->d_name);
    }
    for (std::size_t i = 0; stored.empty() && i < sameInode.size(); ++i) {
        struct stat other {};
        if (::fstatat(fd, sameInode[i].c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0 && other.st_dev == st.st_dev &&
            other.st_ino == st.st_ino) {
            stored = sameInode[i];
        }
    }
    ::closedir(dir);
    return stored.empty() ? name : stored;
}

// One step over path p, appending to result: the folder part first, so that
// the elements follow each other in order, then p's own element.
void ExpandLongPathStep(std::string p, std::string& result)
{
    if (p.empty()) return;
    if (p.back() == '/') p.pop_back();
    // The root: the empty text before the first separator.
    if (p.empty()) return;
    ExpandLongPathStep(FolderPart(p), result);
    const std::string name = GetLongFileName(p);
    if (name.empty()) {
        result = p;
    } else {
        result += "/" + name;
    }
}

}  // namespace

std::string GetLongFileName(const std::string& path)
{
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st {};
    if (p.empty() || p == "/" || ::lstat(p.c_str(), &st) != 0) return {};
    const std::string folder = FolderPart(p);
    return StoredName(folder.empty() ? "." : folder, NamePart(p), st);
}

// Each element takes its stored name behind one '/'; an element that is not
// found makes the result the path up to it as given, and the elements after it
// are looked up again, so a missing folder leaves the rest unchanged too.
std::string ExpandLongPath(const std::string& path)
{
    if (path.empty()) return {};
    const std::string absolute = AbsolutePath(path);
    if (absolute.empty()) return path;
    std::string result;
    ExpandLongPathStep(absolute, result);
    return result.empty() ? "/" : result;
}

}  // namespace tovali
