// The main program as it is started: the unattended check runs here, in a
// process that loads nothing of the window system; everything else is the
// window program beside it, which this program becomes.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options/commandline.h"
#include "options/unattendedcheck.h"
#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"

namespace {

// Beside this program, and only there: a window program found anywhere
// else (a search path, the working folder) could be anybody's.
const char* const kWindowProgram = "TovaliDiffWindow";

// Replaces this process by the window program with the same arguments, its
// own name among them as it was started (what a caller that looks at the
// process sees), so that whoever waits for this process (the launcher does
// not) waits for the window. Returns only when that fails.
int StartWindowProgram(char** argv)
{
    const std::string folder = tovali::OwnFolder();
    const std::string program = folder + kWindowProgram;
    if (!folder.empty()) ::execv(program.c_str(), argv);
    std::fprintf(stderr, "TovaliDiff: cannot start the window program %s: %s\n", program.c_str(),
                 folder.empty() ? "the program's own folder is unknown" : std::strerror(errno));
    return tovali::kExitReportFailed;
}

}  // namespace

int main(int argc, char** argv)
{
    // A report written into a pipe whose reader has gone fails with a reason
    // and a status, instead of ending the program unannounced.
    std::signal(SIGPIPE, SIG_IGN);
    // A report or settings file beyond the caller's file-size limit fails
    // with a reason and status 1, instead of the signal ending the program
    // with half a report and no word.
    std::signal(SIGXFSZ, SIG_IGN);

    // The program's own arguments, as the bytes they are (a file name need
    // not be valid UTF-8).
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const tovali::CommandValues files = tovali::ExistingCommandFiles(tovali::ParseCommandArguments(arguments));
    if (tovali::IsUnattendedCheck(files)) return tovali::RunUnattendedCheck(tovali::OwnFolder(), files);
    // A window is wanted: the name is this program's from now on, and the
    // window program it becomes keeps it.
    tovali::ipc::HoldWindowName(tovali::ipc::kMainWindowCaption);

    // A window shown where nobody can see it would wait for a user for ever.
    if (tovali::DisplayMissing()) return tovali::RefuseWithoutDisplay();
    return StartWindowProgram(argv);
}
