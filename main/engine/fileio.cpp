#include "engine/fileio.h"

#include <filesystem>

namespace tovali::fileio {

bool IsExistingFile(const std::string& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

FileReplaceOptions ResultFileReplace()
{
    FileReplaceOptions options;
    options.visibleTemporary = true;
    options.replaceLinks = true;
    // The folder is emptied at the next start, so a result file is never
    // read after a crash: syncing each one would only make a run wait.
    options.sync = false;
    return options;
}

}  // namespace tovali::fileio
