#include "launcher/argumentscan.h"

#include <sys/stat.h>

namespace tovali::launcher {

LaunchFiles ScanArguments(const std::vector<std::string>& args, const std::function<bool(const std::string&)>& isFile)
{
    LaunchFiles files;
    bool sideA = true;
    for (const std::string& arg : args) {
        if (arg == "-a") {
            sideA = true;
        } else if (arg == "-b") {
            sideA = false;
        } else if (isFile(arg)) {
            std::string& own = sideA ? files.A : files.B;
            std::string& other = sideA ? files.B : files.A;
            if (own.empty()) {
                own = arg;
            } else {
                // At most two files: this one takes the other side and the
                // rest of the line is not looked at.
                other = arg;
                break;
            }
        }
    }
    return files;
}

bool IsExistingFile(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

}  // namespace tovali::launcher
