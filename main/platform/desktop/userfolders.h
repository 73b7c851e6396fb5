// The user's folders as the freedesktop desktop names them: the desktop
// folder, the applications folder (this platform's Send To folder) and the
// configuration folder.
#pragma once

#include <string>

namespace tovali {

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

// The user's configuration folder: XDG_CONFIG_HOME when it is absolute, else
// the home's ".config"; no trailing '/'; empty when there is no home.
std::string GetConfigDir();

}  // namespace tovali
