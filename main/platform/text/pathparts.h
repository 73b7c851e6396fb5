// Splitting a path ('/' separators) into its folder and its name.
#pragma once

#include <string>

namespace tovali {

// The folder part with its closing '/', empty for a bare name.
inline std::string FolderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What follows the last '/': the whole path for a bare name.
inline std::string NamePart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tovali
