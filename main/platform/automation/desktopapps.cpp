/*
 * Finds the installed application for a MIME type by the freedesktop rules and starts it with a
 * file. FindMimeHandler reads the mimeapps.list files in precedence order and tries default
 * applications, then added associations less removed ones, then entries whose MimeType lists the
 * type. Each candidate id goes through LoadEntry, which resolves it in the application folders and
 * rejects entries that are not startable. ExecArguments expands an entry's Exec line for one file,
 * and XdgDesktop fills the folders from the session's standard locations and starts the program
 * detached.
 */
#include "platform/automation/desktopapps.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/automation/automation.h"
#include "platform/desktop/keyfile.h"
#include "platform/text/wholefile.h"

namespace tovali::automation {

namespace {

using desktop::KeyFile;

// A key file of the desktop; a file that cannot be read holds nothing.
KeyFile ReadKeyFile(const std::string& path)
{
    const std::optional<std::string> text = ReadOwnFileText(path);
    return KeyFile::Parse(text ? *text : std::string());
}

// stat follows links; only a regular file the process may execute counts, so a directory with the
// execute bit does not.
bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program named by an entry: an absolute path, or a name looked up in PATH.
bool ProgramFound(const std::string& program)
{
    if (program.empty()) return false;
    // A name containing a slash is never looked up in PATH, and a relative one such as bin/tool is
    // refused.
    if (program.find('/') != std::string::npos) return program.front() == '/' && IsExecutableFile(program);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // Empty parts (from "::" or a leading or trailing colon) are skipped rather than read as
        // the current folder.
        if (!dir.empty() && IsExecutableFile(std::string(dir) + "/" + program)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

// The entry of id, looked up in the application folders in order; an id's
// dashes may stand for subfolders ("kde4-foo.desktop" is kde4/foo.desktop).
std::optional<DesktopApplication> LoadEntry(const std::string& id, const MimeDirectories& dirs)
{
    for (const std::string& dir : dirs.ApplicationDirs) {
        std::string relative = id;
        // Each pass turns one more dash into '/', left to right: for a-b-c.desktop it tries
        // a-b-c.desktop, a/b-c.desktop, then a/b/c.desktop. The first regular file found settles
        // the id: a rejected entry ends the whole search, lower folders included.
        for (std::size_t dash = 0;; ++dash) {
            const std::string path = dir + "/" + relative;
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                const KeyFile file = ReadKeyFile(path);
                constexpr std::string_view kGroup = desktop::kEntryGroup;
                if (file.Raw(kGroup, "Type") != "Application" || file.Raw(kGroup, "Hidden") == "true")
                    return std::nullopt;
                DesktopApplication app{id,
                                       path,
                                       file.String(kGroup, "Name"),
                                       file.String(kGroup, "Exec"),
                                       file.String(kGroup, "Icon"),
                                       file.String(kGroup, "Path")};
                // TryExec, when given, must also name a program that is found, besides the first
                // word of Exec.
                const std::string tryExec = file.String(kGroup, "TryExec");
                const std::optional<std::vector<std::string>> words = desktop::SplitExec(app.Exec);
                if (!words || words->empty() || !ProgramFound(words->front())) return std::nullopt;
                if (!tryExec.empty() && !ProgramFound(tryExec)) return std::nullopt;
                return app;
            }
            dash = relative.find('-', dash);
            if (dash == std::string::npos) break;
            relative[dash] = '/';
        }
    }
    return std::nullopt;
}

// The mimeapps.list files in the order of precedence: per folder, the
// desktop-specific ones before the common one.
std::vector<std::string> MimeAppsLists(const MimeDirectories& dirs)
{
    // With desktops kde and gnome, folder d gives d/kde-mimeapps.list, d/gnome-mimeapps.list,
    // d/mimeapps.list; all config folders come before all application folders.
    std::vector<std::string> lists;
    const auto addFolder = [&](const std::string& dir) {
        for (const std::string& desktop : dirs.Desktops) lists.push_back(dir + "/" + desktop + "-mimeapps.list");
        lists.push_back(dir + "/mimeapps.list");
    };
    for (const std::string& dir : dirs.ConfigDirs) addFolder(dir);
    for (const std::string& dir : dirs.ApplicationDirs) addFolder(dir);
    return lists;
}

// Every desktop entry id of the application folders whose MimeType lists the
// type, higher folders first.
std::vector<std::string> EntriesListing(std::string_view mimeType, const MimeDirectories& dirs)
{
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const std::string& dir : dirs.ApplicationDirs) {
        const QString root = QString::fromStdString(dir);
        std::vector<std::string> found;
        // Subfolders are searched; an id is the path below the folder with slashes turned into
        // dashes, so sub/x.desktop becomes sub-x.desktop, the form LoadEntry resolves.
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found.push_back(it.next().toStdString());
        std::sort(found.begin(), found.end());
        for (const std::string& path : found) {
            std::string id = path.substr(dir.size() + 1);
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.insert(id).second) continue;  // a higher folder's entry of that id counts
            const std::vector<std::string> types = ReadKeyFile(path).List(desktop::kEntryGroup, "MimeType");
            if (std::find(types.begin(), types.end(), mimeType) != types.end()) ids.push_back(std::move(id));
        }
    }
    return ids;
}

}  // namespace

std::optional<DesktopApplication> FindMimeHandler(std::string_view mimeType, const MimeDirectories& dirs)
{
    std::vector<KeyFile> lists;
    for (const std::string& path : MimeAppsLists(dirs)) lists.push_back(ReadKeyFile(path));

    // The user's or the system's choice of default.
    for (const KeyFile& list : lists) {
        // An id whose entry does not load falls through to the next id, then to the next list.
        for (const std::string& id : list.List("Default Applications", mimeType))
            if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
    }
    // Else the associations: added ones first, each file's removals hiding
    // what lower files and the entries themselves associate.
    std::set<std::string> removed;
    for (const KeyFile& list : lists) {
        for (const std::string& id : list.List("Added Associations", mimeType))
            if (!removed.count(id))
                if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
        // Removals are recorded only after this list's added ids were tried, and they never affect
        // the defaults above.
        for (const std::string& id : list.List("Removed Associations", mimeType)) removed.insert(id);
    }
    // Entries are tried last, higher folders first, skipping any id removed by any list.
    for (const std::string& id : EntriesListing(mimeType, dirs))
        if (!removed.count(id))
            if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
    return std::nullopt;
}

std::vector<std::string> ExecArguments(const DesktopApplication& application, const std::string& file)
{
    const std::optional<std::vector<std::string>> words = desktop::SplitExec(application.Exec);
    if (!words || words->empty()) return {};
    std::vector<std::string> args;
    bool fileGiven = false;
    for (const std::string& word : *words) {
        // A list code alone as a word becomes exactly the one file; inside a longer word it falls
        // to the default case and expands to nothing.
        if (word == "%F" || word == "%U") {
            args.push_back(file);
            fileGiven = true;
            continue;
        }
        // Expands to two words, or to none when the entry has no icon.
        if (word == "%i") {
            if (!application.Icon.empty()) {
                args.push_back("--icon");
                args.push_back(application.Icon);
            }
            continue;
        }
        std::string arg;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%' || i + 1 == word.size()) {
                arg.push_back(word[i]);
                continue;
            }
            switch (word[++i]) {
            case 'f':
            case 'u':
                arg += file;
                fileGiven = true;
                break;
            case 'c': arg += application.Name; break;
            case 'k': arg += application.File; break;
            case '%': arg.push_back('%'); break;
            default: break;  // deprecated and unknown codes stand for nothing
            }
        }
        // A word that expands to nothing is dropped, while a word that was already empty is kept
        // as an empty argument.
        if (!arg.empty() || word.empty()) args.push_back(std::move(arg));
    }
    // Appended when no file code appears, so the program still receives the file.
    if (!fileGiven) args.push_back(file);
    return args;
}

MimeDirectories XdgDesktop::SessionDirectories()
{
    MimeDirectories dirs;
    // Qt lists the user's folder before the system ones, which gives the precedence order the
    // lookup relies on.
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        dirs.ConfigDirs.push_back(dir.toStdString());
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        dirs.ApplicationDirs.push_back(dir.toStdString());
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // Names are lower-cased because they form file names such as gnome-mimeapps.list.
    for (const QString& desktop : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs.Desktops.push_back(desktop.toLower().toStdString());
    return dirs;
}

std::optional<DesktopApplication> XdgDesktop::HandlerFor(std::string_view mimeType)
{
    return FindMimeHandler(mimeType, SessionDirectories());
}

std::string XdgDesktop::CacheFolder()
{
    // mkpath creates missing parents and succeeds when the folder already exists.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/TovaliDiff");
    if (!QDir().mkpath(folder)) throw AutomationError("フォルダを作れません: " + folder.toStdString());
    return folder.toStdString() + "/";
}

void XdgDesktop::Open(const DesktopApplication& application, const std::string& file)
{
    const std::vector<std::string> args = ExecArguments(application, file);
    QStringList rest;
    // The first argument is the program, the rest its arguments; an empty list or a failed start
    // throws.
    for (std::size_t i = 1; i < args.size(); ++i) rest << QString::fromStdString(args[i]);
    if (args.empty() || !QProcess::startDetached(QString::fromStdString(args.front()), rest,
                                                 QString::fromStdString(application.WorkingDir)))
        throw AutomationError(application.Name + " を起動できません: " + application.Exec);
}

}  // namespace tovali::automation
