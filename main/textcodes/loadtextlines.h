// Reading a text file into Shift_JIS lines for a comparison by path.
#pragma once

#include <string>

#include "platform/text/stringlist.h"
#include "textcodes/textcode.h"

namespace tovali {

// Loads the file into the list (replacing its contents) and converts every
// line to Shift_JIS from the given code, or from the detected one when code is
// kCodeAuto. A failed conversion leaves the lines as read. Returns the code
// used (1, 2 or 3). Throws FileError when the file cannot be opened or read.
TextCode LoadTextLines(int code, StringList& lines, const std::string& path);

}  // namespace tovali
