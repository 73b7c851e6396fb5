// Shell services: the long form of a path, shortcut files, the desktop folder.
// Paths are in the file system's encoding (UTF-8) with '/' separators.
#pragma once

#include <string>

namespace tovali {

// The name under which the file system stores the entry the path names (its
// last element), or empty when there is no such entry. A symbolic link is an
// entry of its own, even when it leads nowhere. The root has no name.
std::string GetLongFileName(const std::string& path);

// The path with every element as the file system stores it, without a trailing
// '/'. A relative path is completed against the current folder. Where an
// element is not found, the path up to it stands as given. "" gives "" and
// "/" gives "/"; repeated separators count as one.
std::string ExpandLongPath(const std::string& path);

// Writes a desktop entry that starts Target with Arguments (split at blanks,
// double quotes grouping) followed by the files it is given; Name is the link
// file's name without ".desktop", Comment is Description, the working folder
// is WorkDir or, when empty, the folder of Target. MimeTypes, when given
// (types each followed by ';'), are the kinds of file the desktop offers the
// entry for in its "Open With" menus. An existing file is replaced only by a
// complete new one. Every text is UTF-8. Returns true when the file could not
// be written, false on success.
bool CreateShortcut(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                    const std::string& Description, const std::string& WorkDir,
                    const std::string& MimeTypes = std::string());

// The user's desktop folder (XDG_DESKTOP_DIR of user-dirs.dirs, else
// $HOME/Desktop) in long form without a trailing '/', or empty when that
// folder does not exist.
std::string GetDesktopDir();

// The user's applications folder, where a desktop entry is offered in the
// file managers' "Open With" menus: XDG_DATA_HOME's "applications" folder, or
// the home's ".local/share/applications", with a trailing '/'; empty when
// there is no home. The folder need not exist.
std::string GetApplicationsDir();

// The same rule on given values: dataHome counts only when it is absolute.
std::string ApplicationsDirOf(const std::string& dataHome, const std::string& home);

}  // namespace tovali
