#include "textcodes/common.h"

#include "platform/text/filereplace.h"
#include "platform/text/pathparts.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string_view>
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

// Desktop entry values: a string value escapes backslash and control
// characters, and a leading blank would be dropped by readers.
std::string EscapeValue(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out.push_back(c);
        }
    }
    return out;
}

// One argument of the Exec key: quoted when it holds a character the key
// reserves; '%' starts a field code and is doubled.
std::string ExecArgument(std::string_view arg)
{
    static constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
    const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote) out.push_back('"');
    for (char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
        out.push_back(c);
        if (c == '%') out.push_back('%');
    }
    if (quote) out.push_back('"');
    return out;
}

// A command-line argument string as a shortcut holds it: blanks separate,
// double quotes group.
std::vector<std::string> SplitArguments(std::string_view arguments)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (char c : arguments) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) args.push_back(current);
    return args;
}

std::string DesktopEntry(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                         const std::string& Description, const std::string& workDir, const std::string& mimeTypes)
{
    std::string name = NamePart(LinkFile);
    static constexpr std::string_view kSuffix = ".desktop";
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());

    std::string exec = ExecArgument(Target);
    for (const std::string& arg : SplitArguments(Arguments)) exec += " " + ExecArgument(arg);
    // The files the shortcut is given are passed on after its arguments.
    exec += " %F";

    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    entry += "Name=" + EscapeValue(name) + "\n";
    if (!Description.empty()) entry += "Comment=" + EscapeValue(Description) + "\n";
    entry += "Exec=" + EscapeValue(exec) + "\n";
    if (!workDir.empty()) entry += "Path=" + EscapeValue(workDir) + "\n";
    if (!mimeTypes.empty()) entry += "MimeType=" + mimeTypes + "\n";
    entry += "Terminal=false\n";
    return entry;
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// A value of user-dirs.dirs: "$HOME/..." or an absolute path in double
// quotes, with backslash escapes. Empty when the line is not of that form.
std::string UserDirValue(std::string_view value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"') return {};
    std::string path;
    std::size_t i = 1;
    for (; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        path.push_back(value[i]);
    }
    if (i == value.size()) return {};
    static constexpr std::string_view kHome = "$HOME";
    if (path.starts_with(kHome) && (path.size() == kHome.size() || path[kHome.size()] == '/')) {
        return home + path.substr(kHome.size());
    }
    return path.starts_with('/') ? path : std::string();
}

std::string ConfiguredDesktop(const std::string& home)
{
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config = xdg;
    } else {
        config = home + "/.config";
    }
    std::ifstream file(config + "/user-dirs.dirs");
    static constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    for (std::string line; std::getline(file, line);) {
        std::string_view rest(line);
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        if (rest.starts_with(kKey)) return UserDirValue(rest.substr(kKey.size()), home);
    }
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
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

bool CreateShortcut(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                    const std::string& Description, const std::string& WorkDir, const std::string& MimeTypes)
{
    const std::string workDir = WorkDir.empty() ? FolderPart(Target) : WorkDir;
    // Written beside the target and renamed, so a reader never sees half a
    // file and an old shortcut survives a failed write. Desktops start only
    // launchers that are marked executable.
    FileReplaceOptions options;
    options.mode = 0755;
    return !ReplaceFile(LinkFile, DesktopEntry(LinkFile, Target, Arguments, Description, workDir, MimeTypes), options);
}

std::string GetDesktopDir()
{
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    std::string desktop = ConfiguredDesktop(home);
    if (desktop.empty()) desktop = home + "/Desktop";
    return IsFolder(desktop) ? ExpandLongPath(desktop) : std::string();
}

std::string GetApplicationsDir()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    return ApplicationsDirOf(dataHome ? dataHome : "", HomeFolder());
}

// A relative XDG_DATA_HOME is invalid and ignored, as every desktop ignores it.
std::string ApplicationsDirOf(const std::string& dataHome, const std::string& home)
{
    std::string base;
    if (dataHome.starts_with('/')) {
        base = dataHome;
    } else if (!home.empty()) {
        base = home + "/.local/share";
    } else {
        return {};
    }
    base = CollapseSeparators(base + "/");
    return base + "applications/";
}

}  // namespace tovali
