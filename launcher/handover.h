// Handing the files over: as path messages to a running main window, or by
// starting the main program with them.
#pragma once

#include <string>
#include <vector>

#include "launcher/argumentscan.h"

namespace tovali::ipc {
class WindowConnection;
}

namespace tovali::launcher {

// The main program, in the launcher's own folder.
inline constexpr const char* kMainProgramName = "TovaliDiff";

// Sends one path for side 1 (TextA) or 2 (TextB): a begin, each byte of the
// path, an end with the side; each message waits until the window has
// handled it. False when the window went away on the way.
bool SendPath(ipc::WindowConnection& window, int side, const std::string& path);

// The main program's argument vector: its path, then "texta=" and "textb="
// with the path for each side that has a file, TextA's first. Each is one
// argument, as its bytes stand: no shell ever splits or unquotes it.
std::vector<std::string> MainProgramArguments(const std::string& program, const LaunchFiles& files);

// Starts the program and does not wait for it; nothing is reported when it
// cannot start.
void StartMainProgram(const std::vector<std::string>& argv);

// A relative path made absolute from the working folder, which the main
// window does not share; an absolute one as it is.
std::string AbsolutePath(const std::string& path);

// The folder of the running program, with a trailing '/'.
std::string OwnFolder(const char* argv0);

}  // namespace tovali::launcher
