// Starting a program as a calling program does: exactly the given argument
// bytes, no display, and a wait for its end with a time limit; and the main
// program copied into a folder of its own for it.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace tovali::test {

struct Finished {
    bool ended = false;  // by itself, within the time, not by a signal
    int status = -1;     // its exit status when it ended
    long peakKb = 0;     // its largest resident size
};

inline Finished RunProgram(const std::string& exe, const std::vector<std::string>& args,
                           std::chrono::seconds timeout = std::chrono::seconds(60))
{
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // The program starts with the signals' own actions, as from a shell,
    // whatever this test process ignores.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, exe.c_str(), nullptr, &attributes, argv.data(), envp.data());
    ::posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!WIFEXITED(status)) return {};
    return {true, WEXITSTATUS(status), usage.ru_maxrss};
}

// The main program into a folder, with the window program it starts from
// its own folder; false when a copy failed.
inline bool CopyMainProgram(const std::string& folder)
{
    std::error_code failed;
    const std::filesystem::path window(TOVALI_WINDOW_EXE);
    return std::filesystem::copy_file(TOVALI_MAIN_EXE, folder + "/TovaliDiff", failed) &&
           std::filesystem::copy_file(window, folder + "/" + window.filename().string(), failed);
}

// The main program in a fresh folder, so that its settings file is the
// test's; the test's files go beside it. The folder goes with everything in
// it, whatever permissions a test left.
class ProgramCopy {
public:
    ProgramCopy()
    {
        char pattern[] = "/tmp/tovali_program_XXXXXX";
        EXPECT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        EXPECT_TRUE(CopyMainProgram(dir_));
    }
    ~ProgramCopy()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    void Write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // In one read, as some files are large; "<missing>" when there is none.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary | std::ios::ate);
        if (!in) return "<missing>";
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

    Finished Run(const std::vector<std::string>& args, std::chrono::seconds timeout = std::chrono::seconds(60)) const
    {
        return RunProgram(Path("TovaliDiff"), args, timeout);
    }

private:
    std::string dir_;
};

}  // namespace tovali::test
