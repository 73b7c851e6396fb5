// The desktop's side of our spreadsheet application: which installed
// application opens a type of file (the freedesktop MIME associations:
// mimeapps.list files and the MimeType of desktop entries), starting it with
// a file, and the folder where the program keeps files it hands over.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovali::automation {

// An installed desktop entry that can be started.
struct DesktopApplication {
    std::string Id;    // "libreoffice-calc.desktop"
    std::string File;  // the entry's path
    std::string Name;
    std::string Exec;  // the Exec value, key-file escapes undone
    std::string Icon;
    std::string WorkingDir;  // Path=, may be empty
};

// The desktop as the spreadsheet application needs it. Tests put their own
// in place.
class SpreadsheetDesktop {
public:
    virtual ~SpreadsheetDesktop() = default;
    // The application registered for the type, or nothing.
    virtual std::optional<DesktopApplication> HandlerFor(std::string_view mimeType) = 0;
    // The folder for the program's own files, ending in '/'; created when
    // missing. Throws AutomationError when it cannot be.
    virtual std::string CacheFolder() = 0;
    // Starts the application with the file without waiting for it. Throws
    // AutomationError when it cannot be started.
    virtual void Open(const DesktopApplication& application, const std::string& file) = 0;
};

// Where the associations are looked up, in the order of precedence.
struct MimeDirectories {
    std::vector<std::string> ConfigDirs;       // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::string> ApplicationDirs;  // $XDG_DATA_HOME/applications, then those of $XDG_DATA_DIRS
    std::vector<std::string> Desktops;         // $XDG_CURRENT_DESKTOP, lower case
};

// The application the user chose as default for the type, else the most
// preferred one associated with it; only entries that are installed, not
// hidden, and whose program is found count.
std::optional<DesktopApplication> FindMimeHandler(std::string_view mimeType, const MimeDirectories& dirs);

// The entry's command line for one file: the Exec value split by its quoting
// rules with the field codes filled in (the file for %f %F %u %U, appended
// when none of them is given). Empty when the value is malformed.
std::vector<std::string> ExecArguments(const DesktopApplication& application, const std::string& file);

// The desktop of the running session.
class XdgDesktop : public SpreadsheetDesktop {
public:
    std::optional<DesktopApplication> HandlerFor(std::string_view mimeType) override;
    std::string CacheFolder() override;
    void Open(const DesktopApplication& application, const std::string& file) override;

    static MimeDirectories SessionDirectories();
};

}  // namespace tovali::automation
