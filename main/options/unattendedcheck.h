// The unattended check as a program of its own: the settings file read, the
// two texts compared into the report, the settings file written, an exit
// status; no window, no window system and no user. The main program runs it
// before it would start anything of the window.
#pragma once

#include <string>

#include "engine/diffengine.h"
#include "options/commandline.h"

namespace tovali {

// The exit statuses of the unattended check: the report alone cannot tell a
// check that failed from two equal texts.
inline constexpr int kExitCompared = 0;      // compared, report written
inline constexpr int kExitReportFailed = 1;  // the report could not be written
inline constexpr int kExitInputFailed = 2;   // report written, but a text could
                                             // not be read or compared

int ExitStatusOf(CheckReportResult::Outcome outcome);

// The folder of the running program, ending in '/', as the file system names
// it (links resolved); empty when the system does not say.
std::string OwnFolder();

// Runs the check on the files (as ExistingCommandFiles gives them, all three
// set) with the settings file in programDir (ending in '/'): the check
// options and CodeType as the file says, the file written back at the end as
// the main window would write it without having been shown. Failures go to
// the error output; a settings file that cannot be written does not change
// the status. Never waits for anyone.
int RunUnattendedCheck(const std::string& programDir, const CommandValues& files);

// Whether there is no window system to show a window on (no DISPLAY, no
// WAYLAND_DISPLAY, no QT_QPA_PLATFORM naming one).
bool DisplayMissing();
// Says on the error output that only the unattended check runs without a
// display; the status to end with.
int RefuseWithoutDisplay();

}  // namespace tovali
