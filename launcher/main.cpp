// The launcher: hands the files it is given to a running main window, or
// starts the main program with them, and ends at once. It opens no window;
// what it cannot do it says on its error output, and ends with status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "launcher/argumentscan.h"
#include "launcher/handover.h"

using namespace tovali::launcher;

namespace {

const char* NotHandedOver(HandedOver outcome)
{
    switch (outcome) {
    case HandedOver::NotTaken:
        return "the main window did not load it (the pane's unsaved edits were kept, or the file could not be read)";
    case HandedOver::Unanswered: return "the main window did not answer within 120 s; the file may not have arrived";
    default:
        return "the main window is running but kept refusing the connection for 10 s; the file was not handed over";
    }
}

}  // namespace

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
    const std::string programPath = OwnFolder(argv[0]) + kMainProgramName;
    DesktopMainProgram program(programPath);
    const HandOverResult result = HandOver(files, program);
    if (result.outcome == HandedOver::Sent || result.outcome == HandedOver::Started) return 0;
    if (result.outcome == HandedOver::NotStarted) {
        std::fprintf(stderr, "tovali_diff_tool: cannot start the main program %s: %s\n", programPath.c_str(),
                     result.reason.c_str());
        return 1;
    }
    for (const std::string* file : {&result.left.A, &result.left.B})
        if (!file->empty())
            std::fprintf(stderr, "tovali_diff_tool: %s: %s\n", file->c_str(), NotHandedOver(result.outcome));
    return 1;
}
