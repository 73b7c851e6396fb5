#include "launcher/handover.h"

#include <spawn.h>
#include <unistd.h>

#include <climits>

#include "platform/ipc/pathmessages.h"
#include "platform/ipc/windowmessages.h"

extern char** environ;

namespace tovali::launcher {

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

void StartMainProgram(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    // A session of its own: the main program lives on when whatever started
    // the launcher (a terminal, a file manager's job) goes.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    posix_spawn(&pid, pointers[0], nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/') return path;
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder)) return path;
    std::string absolute = folder;
    if (absolute.back() != '/') absolute += '/';
    return absolute + path;
}

std::string OwnFolder(const char* argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : AbsolutePath(argv0 ? argv0 : "");
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace tovali::launcher
