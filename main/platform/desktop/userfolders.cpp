/*
 * Finds the user's home, config, desktop and applications folders from the environment. The home
 * falls back to the passwd entry, and the other folders fall back to their usual places under the
 * home. The desktop folder comes from the XDG_DESKTOP_DIR line of user-dirs.dirs in the config
 * folder. It is returned only when it exists.
 */
#include "platform/desktop/userfolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/text/longpath.h"
#include "platform/text/wholefile.h"

namespace tovali {
namespace {

std::string HomeFolder()
{
    // An unset or empty HOME falls back to the passwd entry; when neither gives a folder,
    // GetDesktopDir returns empty.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// A folder named by an environment variable; a relative one is invalid and
// ignored, as every desktop ignores it.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : std::string();
}

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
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
    // The quote was never closed; text after a closing quote is ignored.
    if (i == value.size()) return {};
    static constexpr std::string_view kHome = "$HOME";
    // "$HOME/Desk" becomes home + "/Desk", while "$HOMEX/y" is no home prefix and, not being
    // absolute, gives empty.
    if (path.starts_with(kHome) && (path.size() == kHome.size() || path[kHome.size()] == '/')) {
        return home + path.substr(kHome.size());
    }
    return path.starts_with('/') ? path : std::string();
}

// XDG_DESKTOP_DIR of user-dirs.dirs, a shell fragment of "NAME=value" lines
// (no key file: no groups, and its quoting is the shell's).
std::string ConfiguredDesktop(const std::string& home)
{
    const std::optional<std::string> text = ReadOwnFileText(GetConfigDir() + "/user-dirs.dirs");
    if (!text) return {};
    static constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The first XDG_DESKTOP_DIR line decides, even when its value is invalid; a commented-out
        // line does not start with the key.
        if (line.starts_with(kKey)) return UserDirValue(line.substr(kKey.size()), home);
    }
    return {};
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string GetDesktopDir()
{
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    std::string desktop = ConfiguredDesktop(home);
    // A configured folder that doesn't exist is not replaced by ~/Desktop; the result is then
    // empty.
    if (desktop.empty()) desktop = home + "/Desktop";
    return IsFolder(desktop) ? ExpandLongPath(desktop) : std::string();
}

std::string GetApplicationsDir()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // An unset XDG_DATA_HOME is passed as empty, which ApplicationsDirOf treats like a relative
    // value.
    return ApplicationsDirOf(dataHome ? dataHome : "", HomeFolder());
}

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
    base = WithoutTrailingSeparators(base);
    // The result always ends in '/': "/data/" gives "/data/applications/" and "/" gives
    // "/applications/".
    return (base == "/" ? base : base + "/") + "applications/";
}

std::string GetConfigDir()
{
    const std::string config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    // A relative or unset XDG_CONFIG_HOME is ignored; the result has no trailing '/', since
    // callers append "/name".
    if (!config.empty()) return WithoutTrailingSeparators(config);
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

}  // namespace tovali
