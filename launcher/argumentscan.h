// Which files the launcher's command line hands to TextA and TextB.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tovali::launcher {

struct LaunchFiles {
    std::string A;  // empty: no file for TextA
    std::string B;
    bool Empty() const { return A.empty() && B.empty(); }
};

// "-a" and "-b" (exactly so) choose the side for the files that follow,
// TextA at first; a file for a side that has one already goes to the other
// side, replacing what that held, and ends the scan. Anything that is
// neither a switch nor an existing file (isFile) is skipped.
LaunchFiles ScanArguments(const std::vector<std::string>& args, const std::function<bool(const std::string&)>& isFile);

// An existing path that is not a folder.
bool IsExistingFile(const std::string& path);

}  // namespace tovali::launcher
