#include "launcher/handover.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/ipc/pathmessages.h"
#include "platform/text/pathparts.h"

extern char** environ;

namespace tovali::launcher {

namespace {

// A main window comes up in about a second; on a loaded machine, or with
// large files on its command line, in several. Looked for this often, for
// this long at most: a window that holds the lock and never listens (it
// hangs in its start) is given up on, and a second program started; one
// that lives but keeps dropping this launcher (a crowd of other senders
// holds its descriptors) is given up on with a word to the user.
constexpr auto kPause = std::chrono::milliseconds(25);
constexpr auto kMostWaiting = std::chrono::seconds(10);

PathSent Failed(const ipc::WindowConnection& window)
{
    return window.TimedOut() ? PathSent::Unanswered : PathSent::Gone;
}

}  // namespace

PathSent SendPath(ipc::WindowConnection& window, int side, const std::string& path)
{
    if (!window.Send({ipc::kPathCharMessage, 0, 0})) return Failed(window);
    for (const char c : path)
        if (!window.Send({ipc::kPathCharMessage, 0, static_cast<unsigned char>(c)})) return Failed(window);
    std::int64_t reply = ipc::kPathNotTaken;
    if (!window.Send({ipc::kPathCharMessage, side, 0}, &reply)) return Failed(window);
    return reply == ipc::kPathTaken ? PathSent::Taken : PathSent::NotTaken;
}

std::vector<std::string> MainProgramArguments(const std::string& program, const LaunchFiles& files)
{
    std::vector<std::string> argv{program};
    if (!files.A.empty()) argv.push_back("texta=" + files.A);
    if (!files.B.empty()) argv.push_back("textb=" + files.B);
    return argv;
}

std::string StartMainProgram(const std::vector<std::string>& argv, const std::string& environmentEntry)
{
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    if (!environmentEntry.empty()) environment.push_back(const_cast<char*>(environmentEntry.c_str()));
    environment.push_back(nullptr);
    // A session of its own: the main program lives on when whatever started
    // the launcher (a terminal, a file manager's job) goes.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
    return failed ? std::strerror(failed) : std::string();
}

std::string AbsolutePath(const std::string& path, std::string* reason)
{
    if (path.empty() || path.front() == '/') return path;
    // Asked for at any length, so that a folder too deep to be opened by its
    // name is told apart from one that is gone.
    char* folder = ::getcwd(nullptr, 0);
    if (!folder) {
        if (reason) *reason = std::string("the working folder cannot be named (") + std::strerror(errno) + ")";
        return {};
    }
    std::string absolute = folder;
    std::free(folder);
    if (absolute.back() != '/') absolute += '/';
    absolute += path;
    if (absolute.size() >= PATH_MAX) {
        if (reason)
            *reason = std::string("the working folder's name is too long (") + std::strerror(ENAMETOOLONG) + ")";
        return {};
    }
    return absolute;
}

std::string OwnFolder(const char* argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : AbsolutePath(argv0 ? argv0 : "");
    // A bare name stands in the working folder.
    const std::string folder = FolderPart(path);
    return folder.empty() ? std::string("./") : folder;
}

namespace {

// The sides not yet held by a window, TextA's first, until one fails; Taken
// when both are held.
PathSent SendSides(LaunchFiles& left, MainProgram& program)
{
    for (auto [side, path] : {std::pair{1, &left.A}, std::pair{2, &left.B}}) {
        if (path->empty()) continue;
        const PathSent sent = program.Send(side, *path);
        if (sent != PathSent::Taken) return sent;
        path->clear();
    }
    return PathSent::Taken;
}

HandOverResult StartWith(const LaunchFiles& left, MainProgram& program)
{
    std::string reason = program.Start(left);
    if (reason.empty()) return {HandedOver::Started, {}, {}};
    return {HandedOver::NotStarted, left, std::move(reason)};
}

}  // namespace

HandOverResult HandOver(const LaunchFiles& files, MainProgram& program)
{
    LaunchFiles left = files;
    bool reached = false;
    for (;;) {
        if (program.Connect()) {
            reached = true;
            switch (SendSides(left, program)) {
            case PathSent::Taken: return {HandedOver::Sent, {}, {}};
            case PathSent::NotTaken: return {HandedOver::NotTaken, left, {}};
            case PathSent::Unanswered: return {HandedOver::Unanswered, left, {}};
            case PathSent::Gone: break;
            }
        }
        // Without the lock (no runtime folder), no one can be waited for.
        // A window that still holds it lives: it is tried again.
        if (program.TakeLock() != ipc::NameLock::State::Held) return StartWith(left, program);
        if (!program.Pause()) return reached ? HandOverResult{HandedOver::Lost, left, {}} : StartWith(left, program);
    }
}

DesktopMainProgram::DesktopMainProgram(const std::string& programPath)
    : program_(programPath), address_(ipc::WindowAddress(ipc::kMainWindowCaption))
{}

bool DesktopMainProgram::Connect()
{
    window_.SetWaitLimit(ipc::kPathReplyLimit);
    return !address_.empty() && window_.OpenAt(address_);
}

PathSent DesktopMainProgram::Send(int side, const std::string& path) { return SendPath(window_, side, path); }

ipc::NameLock::State DesktopMainProgram::TakeLock()
{
    if (address_.empty()) return ipc::NameLock::State::Failed;
    return lock_.Take(address_);
}

std::string DesktopMainProgram::Start(const LaunchFiles& files)
{
    return StartMainProgram(MainProgramArguments(program_, files), lock_.HandOverEntry());
}

bool DesktopMainProgram::Pause()
{
    const auto now = std::chrono::steady_clock::now();
    if (!waitingSince_) waitingSince_ = now;
    if (now - *waitingSince_ >= kMostWaiting) return false;
    std::this_thread::sleep_for(kPause);
    return true;
}

}  // namespace tovali::launcher
