// Whole-file reading and writing for the result files.
#pragma once

#include <string>
#include <string_view>

namespace tovali::fileio {

// An existing path that is not a folder.
bool IsExistingFile(const std::string& path);

// Reads the whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes the bytes into a new file beside path and then puts it in path's
// place, so that path holds either its old contents or all of the new ones:
// a write that fails half way leaves the old file as it was. An existing file
// keeps its permissions and, where allowed, its owner; a link is written
// through; a folder, device or pipe is refused. False, with the reason
// ("<path>: <why>"), on failure.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace tovali::fileio
