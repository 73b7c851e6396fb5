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
#include <fstream>
#include <map>
#include <set>

#include "platform/automation/automation.h"

namespace tovali::automation {

namespace {

// The groups of a freedesktop key file, each a map of its keys (no locale
// variants: "Name[ja]" is a key of its own, and only the plain ones are read).
using KeyGroup = std::map<std::string, std::string, std::less<>>;
using KeyFile = std::map<std::string, KeyGroup, std::less<>>;

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

KeyFile ReadKeyFile(const std::string& path)
{
    KeyFile groups;
    std::ifstream in(path);
    KeyGroup* group = nullptr;
    for (std::string line; std::getline(in, line);) {
        const std::string_view text = Trimmed(line);
        if (text.empty() || text.front() == '#') continue;
        if (text.front() == '[' && text.back() == ']') {
            group = &groups[std::string(text.substr(1, text.size() - 2))];
            continue;
        }
        const std::size_t eq = text.find('=');
        if (!group || eq == std::string_view::npos) continue;
        // The first occurrence of a key counts.
        group->emplace(std::string(Trimmed(text.substr(0, eq))), std::string(Trimmed(text.substr(eq + 1))));
    }
    return groups;
}

std::string_view Value(const KeyFile& file, std::string_view group, std::string_view key)
{
    const auto g = file.find(group);
    if (g == file.end()) return {};
    const auto k = g->second.find(key);
    return k == g->second.end() ? std::string_view() : std::string_view(k->second);
}

// The string escapes of key-file values: \s \n \t \r \\.
std::string Unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
        case 's': out.push_back(' '); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        default:
            out.push_back('\\');
            out.push_back(value[i]);
            break;
        }
    }
    return out;
}

// A list value: items ended (or separated) by ';'.
std::vector<std::string> Items(std::string_view value)
{
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item.push_back(';');
            ++i;
        } else if (value[i] == ';') {
            if (!item.empty()) items.push_back(std::move(item));
            item.clear();
        } else {
            item.push_back(value[i]);
        }
    }
    if (!item.empty()) items.push_back(std::move(item));
    return items;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A program named by an entry: an absolute path, or a name looked up in PATH.
bool ProgramFound(const std::string& program)
{
    if (program.empty()) return false;
    if (program.find('/') != std::string::npos) return program.front() == '/' && IsExecutableFile(program);
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (!dir.empty() && IsExecutableFile(std::string(dir) + "/" + program)) return true;
        if (colon == std::string_view::npos) return false;
        dirs.remove_prefix(colon + 1);
    }
}

// The Exec value split into words: blanks separate them, double quotes group
// them, and inside quotes a backslash takes the next character as it is.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            inWord = true;
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                word.push_back(exec[i]);
            }
            if (i == exec.size()) return std::nullopt;  // no closing quote
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// The entry of id, looked up in the application folders in order; an id's
// dashes may stand for subfolders ("kde4-foo.desktop" is kde4/foo.desktop).
std::optional<DesktopApplication> LoadEntry(const std::string& id, const MimeDirectories& dirs)
{
    for (const std::string& dir : dirs.ApplicationDirs) {
        std::string relative = id;
        for (std::size_t dash = 0;; ++dash) {
            const std::string path = dir + "/" + relative;
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                const KeyFile file = ReadKeyFile(path);
                constexpr std::string_view kGroup = "Desktop Entry";
                if (Value(file, kGroup, "Type") != "Application" || Value(file, kGroup, "Hidden") == "true")
                    return std::nullopt;
                DesktopApplication app{id,
                                       path,
                                       Unescaped(Value(file, kGroup, "Name")),
                                       Unescaped(Value(file, kGroup, "Exec")),
                                       Unescaped(Value(file, kGroup, "Icon")),
                                       Unescaped(Value(file, kGroup, "Path"))};
                const std::string tryExec = Unescaped(Value(file, kGroup, "TryExec"));
                const std::optional<std::vector<std::string>> words = SplitExec(app.Exec);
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
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found.push_back(it.next().toStdString());
        std::sort(found.begin(), found.end());
        for (const std::string& path : found) {
            std::string id = path.substr(dir.size() + 1);
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.insert(id).second) continue;  // a higher folder's entry of that id counts
            const std::vector<std::string> types = Items(Value(ReadKeyFile(path), "Desktop Entry", "MimeType"));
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
        for (const std::string& id : Items(Value(list, "Default Applications", mimeType)))
            if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
    }
    // Else the associations: added ones first, each file's removals hiding
    // what lower files and the entries themselves associate.
    std::set<std::string> removed;
    for (const KeyFile& list : lists) {
        for (const std::string& id : Items(Value(list, "Added Associations", mimeType)))
            if (!removed.count(id))
                if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
        for (const std::string& id : Items(Value(list, "Removed Associations", mimeType))) removed.insert(id);
    }
    for (const std::string& id : EntriesListing(mimeType, dirs))
        if (!removed.count(id))
            if (std::optional<DesktopApplication> app = LoadEntry(id, dirs)) return app;
    return std::nullopt;
}

std::vector<std::string> ExecArguments(const DesktopApplication& application, const std::string& file)
{
    const std::optional<std::vector<std::string>> words = SplitExec(application.Exec);
    if (!words || words->empty()) return {};
    std::vector<std::string> args;
    bool fileGiven = false;
    for (const std::string& word : *words) {
        if (word == "%F" || word == "%U") {
            args.push_back(file);
            fileGiven = true;
            continue;
        }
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
        if (!arg.empty() || word.empty()) args.push_back(std::move(arg));
    }
    if (!fileGiven) args.push_back(file);
    return args;
}

MimeDirectories XdgDesktop::SessionDirectories()
{
    MimeDirectories dirs;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        dirs.ConfigDirs.push_back(dir.toStdString());
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        dirs.ApplicationDirs.push_back(dir.toStdString());
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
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
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/TovaliDiff");
    if (!QDir().mkpath(folder)) throw AutomationError("フォルダを作れません: " + folder.toStdString());
    return folder.toStdString() + "/";
}

void XdgDesktop::Open(const DesktopApplication& application, const std::string& file)
{
    const std::vector<std::string> args = ExecArguments(application, file);
    QStringList rest;
    for (std::size_t i = 1; i < args.size(); ++i) rest << QString::fromStdString(args[i]);
    if (args.empty() || !QProcess::startDetached(QString::fromStdString(args.front()), rest,
                                                 QString::fromStdString(application.WorkingDir)))
        throw AutomationError(application.Name + " を起動できません: " + application.Exec);
}

}  // namespace tovali::automation
