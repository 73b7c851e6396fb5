// The launcher: hands the files it is given to a running main window, or
// starts the main program with them, and ends at once. It opens no window.
#include <string>
#include <vector>

#include "launcher/argumentscan.h"
#include "launcher/handover.h"
#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"

using namespace tovali::launcher;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    LaunchFiles files = ScanArguments(args, IsExistingFile);
    files.A = AbsolutePath(files.A);
    files.B = AbsolutePath(files.B);

    if (files.Empty()) return 0;
    tovali::ipc::WindowConnection window;
    if (window.Open(tovali::ipc::kMainWindowCaption)) {
        // A window that goes away on the way learns nothing more; neither
        // does the user, as nothing of the launcher shows.
        if (!files.A.empty() && !SendPath(window, 1, files.A)) return 0;
        if (!files.B.empty()) SendPath(window, 2, files.B);
        return 0;
    }
    StartMainProgram(MainProgramArguments(OwnFolder(argv[0]) + kMainProgramName, files));
    return 0;
}
