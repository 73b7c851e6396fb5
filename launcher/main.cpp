// The launcher: hands the files it is given to a running main window, or
// starts the main program with them, and ends at once. It opens no window;
// what it cannot do it says on its error output.
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/argumentscan.h"
#include "launcher/handover.h"

using namespace tovali::launcher;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    LaunchFiles files = ScanArguments(args, IsExistingFile);
    for (std::string* file : {&files.A, &files.B}) {
        std::string reason;
        const std::string absolute = AbsolutePath(*file, &reason);
        if (absolute.empty() && !file->empty()) {
            std::fprintf(stderr, "tovali_diff_tool: %s: %s, so the file cannot be handed on\n", file->c_str(),
                         reason.c_str());
            return 1;
        }
        *file = absolute;
    }

    if (files.Empty()) return 0;
    // A window that goes away on the way and does not come back learns
    // nothing more; neither does the user, as nothing of the launcher shows.
    DesktopMainProgram program(OwnFolder(argv[0]) + kMainProgramName);
    HandOver(files, program);
    return 0;
}
