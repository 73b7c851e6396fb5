// Handing the files over: as path messages to a running main window, or by
// starting the main program with them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "launcher/argumentscan.h"
#include "platform/ipc/windowmessages.h"

namespace tovali::launcher {

// The main program, in the launcher's own folder.
inline constexpr const char* kMainProgramName = "TovaliDiff";

// What became of one path sent to a window.
enum class PathSent {
    Taken,       // the pane holds the file now
    NotTaken,    // the window answered that it did not load it
    Gone,        // the window went away, or dropped this launcher, on the way
    Unanswered,  // the window is there but did not answer in the time
};

// Sends one path for side 1 (TextA) or 2 (TextB): a begin, each byte of the
// path, an end with the side; each message waits until the window has
// handled it, the end until the pane holds the file or the window says no.
PathSent SendPath(ipc::WindowConnection& window, int side, const std::string& path);

// The main program's argument vector: its path, then "texta=" and "textb="
// with the path for each side that has a file, TextA's first. Each is one
// argument, as its bytes stand: no shell ever splits or unquotes it.
std::vector<std::string> MainProgramArguments(const std::string& program, const LaunchFiles& files);

// Starts the program and does not wait for it. environmentEntry, when not
// empty, is added to the program's environment. An empty string when it
// started, else the system's reason.
std::string StartMainProgram(const std::vector<std::string>& argv, const std::string& environmentEntry = {});

// A relative path made absolute from the working folder, which the main
// window does not share; an absolute one as it is. Empty, with the reason,
// when the working folder cannot be named (gone, or longer than any path
// the system opens) or the absolute path would be too long to open: the
// name as it stands would make the window open a file of that name in its
// own folder.
std::string AbsolutePath(const std::string& path, std::string* reason = nullptr);

// The folder of the running program, with a trailing '/'.
std::string OwnFolder(const char* argv0);

// What the launcher does to reach the main program, apart from the choice
// between them, so that a test can play a window that is still starting.
class MainProgram {
public:
    virtual ~MainProgram() = default;
    // Connects to the window listening under the name; false when none does.
    virtual bool Connect() = 0;
    // Sends a path over that connection.
    virtual PathSent Send(int side, const std::string& path) = 0;
    // Takes the name's lock, held while a window listens or starts.
    virtual ipc::NameLock::State TakeLock() = 0;
    // Starts the program with the files, handing it the lock when held;
    // empty when it started, else the reason.
    virtual std::string Start(const LaunchFiles& files) = 0;
    // Waits a little before looking for the window again; false when the
    // window has been waited for long enough.
    virtual bool Pause() = 0;
};

enum class HandedOver {
    Sent,        // a window holds every file now
    Started,     // the program was started with the files not yet sent
    NotTaken,    // the window said it did not load a file
    Lost,        // the window lived on but dropped this launcher until the time was up
    Unanswered,  // the window did not answer in the time
    NotStarted,  // the program could not be started (reason)
};

struct HandOverResult {
    HandedOver outcome = HandedOver::Sent;
    LaunchFiles left;    // the files no window holds (all of them but for Sent and Started)
    std::string reason;  // why the program did not start
};

// A window that listens gets the paths. With none, the launcher that takes
// the name's lock starts the program and hands the lock to it; a launcher
// that finds the lock held (a window is starting, or one lives that dropped
// this launcher) waits and tries again, within the time Pause allows, and
// starts a program itself only when it never reached a window. A window that
// goes away before it has handled a path gets no credit for it: the path
// goes again, to whichever window is there then.
HandOverResult HandOver(const LaunchFiles& files, MainProgram& program);

// The real thing: the window under the main window's caption and the
// program in the launcher's folder.
class DesktopMainProgram : public MainProgram {
public:
    explicit DesktopMainProgram(const std::string& programPath);
    bool Connect() override;
    PathSent Send(int side, const std::string& path) override;
    ipc::NameLock::State TakeLock() override;
    std::string Start(const LaunchFiles& files) override;
    bool Pause() override;

private:
    std::string program_;
    std::string address_;
    ipc::WindowConnection window_;
    ipc::NameLock lock_;
    std::optional<std::chrono::steady_clock::time_point> waitingSince_;
};

}  // namespace tovali::launcher
