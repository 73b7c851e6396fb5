// Shortcut files, which are freedesktop desktop entries here.
#pragma once

#include <string>

namespace tovali {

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

}  // namespace tovali
