#include "launcher/handover.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/ipc/pathmessages.h"

extern char** environ;

namespace tovali::launcher {

namespace {

// A main window comes up in about a second; on a loaded machine, or with
// large files on its command line, in several. Looked for this often, for
// this long at most: a window that holds the lock and never listens (it
// hangs in its start) is given up on, and a second program started.
constexpr auto kPause = std::chrono::milliseconds(25);
constexpr int kMostPauses = 400;  // 10 s
// A window that goes away while the paths go (it closed, or dropped this
// launcher among a crowd of others) is tried again this often.
constexpr int kMostLosses = 3;

}  // namespace

bool SendPath(ipc::WindowConnection& window, int side, const std::string& path)
{
    if (!window.Send({ipc::kPathCharMessage, 0, 0})) return false;
    for (const char c : path)
        if (!window.Send({ipc::kPathCharMessage, 0, static_cast<unsigned char>(c)})) return false;
    return window.Send({ipc::kPathCharMessage, side, 0});
}

std::vector<std::string> MainProgramArguments(const std::string& program, const LaunchFiles& files)
{
    std::vector<std::string> argv{program};
    if (!files.A.empty()) argv.push_back("texta=" + files.A);
    if (!files.B.empty()) argv.push_back("textb=" + files.B);
    return argv;
}

void StartMainProgram(const std::vector<std::string>& argv, const std::string& environmentEntry)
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
    posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environment.data());
    posix_spawnattr_destroy(&attributes);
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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string OwnFolder(const char* argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : AbsolutePath(argv0 ? argv0 : "");
    // A bare name stands in the working folder.
    const std::string folder = FolderOf(path);
    return folder.empty() ? std::string("./") : folder;
}

HandedOver HandOver(const LaunchFiles& files, MainProgram& program)
{
    LaunchFiles left = files;
    for (int losses = 0;;) {
        if (program.Connect()) {
            if (!left.A.empty() && program.Send(1, left.A)) left.A.clear();
            if (left.A.empty() && !left.B.empty() && program.Send(2, left.B)) left.B.clear();
            if (left.Empty()) return HandedOver::Sent;
            if (++losses >= kMostLosses) return HandedOver::Lost;
            continue;
        }
        // Without the lock (no runtime folder), no one can be waited for.
        if (program.TakeLock() != ipc::NameLock::State::Held || !program.Pause()) {
            program.Start(left);
            return HandedOver::Started;
        }
    }
}

DesktopMainProgram::DesktopMainProgram(const std::string& programPath)
    : program_(programPath), address_(ipc::WindowAddress(ipc::kMainWindowCaption))
{}

bool DesktopMainProgram::Connect() { return !address_.empty() && window_.OpenAt(address_); }

bool DesktopMainProgram::Send(int side, const std::string& path) { return SendPath(window_, side, path); }

ipc::NameLock::State DesktopMainProgram::TakeLock()
{
    if (address_.empty()) return ipc::NameLock::State::Failed;
    return lock_.Take(address_);
}

void DesktopMainProgram::Start(const LaunchFiles& files)
{
    StartMainProgram(MainProgramArguments(program_, files), lock_.HandOverEntry());
}

bool DesktopMainProgram::Pause()
{
    if (++pauses_ > kMostPauses) return false;
    std::this_thread::sleep_for(kPause);
    return true;
}

}  // namespace tovali::launcher
