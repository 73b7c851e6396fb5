// File services of the engine's result files.
#pragma once

#include <string>

#include "platform/text/filereplace.h"

namespace tovali::fileio {

// An existing path that is not a folder.
bool IsExistingFile(const std::string& path);

// How result files are replaced: whole, so that a write that fails half way
// leaves the old file as it was; a leftover temporary file matches "*.ret*"
// when the path does, so it goes with the other result files. A link in a
// result file's place is replaced, never written through: the folder is the
// program's own, and a link there must not lead it to overwrite a user's file.
FileReplaceOptions ResultFileReplace();

}  // namespace tovali::fileio
