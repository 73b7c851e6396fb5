/*
 * Runs the comparison without any window: the settings are read from the program's folder, the
 * report is written under their code type and check options, the same settings are written back,
 * and the report's outcome becomes the exit status. DisplayMissing and RefuseWithoutDisplay let
 * the caller stop with a message when no window system is named.
 */
#include "options/unattendedcheck.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "options/settingsfile.h"
#include "platform/text/pathparts.h"

namespace tovali {

namespace {

void SayError(const std::string& what) { std::fprintf(stderr, "TovaliDiff: %s\n", what.c_str()); }

// An empty value counts the same as an absent variable, so an empty DISPLAY counts as no display.
bool Unset(const char* name)
{
    const char* value = std::getenv(name);
    return !value || !*value;
}

}  // namespace

int ExitStatusOf(CheckReportResult::Outcome outcome)
{
    switch (outcome) {
    case CheckReportResult::Outcome::Compared: return kExitCompared;
    case CheckReportResult::Outcome::ReportFailed: return kExitReportFailed;
    case CheckReportResult::Outcome::InputFailed: return kExitInputFailed;
    }
    return kExitReportFailed;
}

std::string OwnFolder()
{
    std::string path(4096, '\0');
    // readlink neither terminates nor reports a truncated path, so a result that fills the whole
    // buffer may be cut off; the buffer doubles and the call repeats until the path is strictly
    // shorter than it.
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            break;
        }
        path.resize(path.size() * 2);
    }
    return FolderPart(path);
}

int RunUnattendedCheck(const std::string& programDir, const CommandValues& files)
{
    // As the window reads it at its start and writes it at its end; nothing
    // changes it in between.
    const std::string ini = programDir + options::kSettingsFileName;
    const options::Settings settings = options::ReadSettings(ini, options::kScreenWithoutDisplay);

    // Stays 1 when WriteCheckReport throws, so an exception never ends in success.
    int status = kExitReportFailed;
    try {
        const CheckReportResult result =
            WriteCheckReport(files.TextA, files.TextB, files.Ret, settings.CodeType, settings.Check);
        if (!result.reason.empty()) SayError(result.reason);
        status = ExitStatusOf(result.outcome);
    } catch (const std::bad_alloc&) {
        SayError("not enough memory to write the report");
    } catch (const std::exception& e) {
        SayError(e.what());
    }
    // Written back even after a failed check; a failure here is only reported and leaves the
    // status as the check set it.
    try {
        options::WriteSettings(ini, settings);
    } catch (const std::exception& e) {
        SayError(e.what());
    }
    return status;
}

bool DisplayMissing() { return Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("QT_QPA_PLATFORM"); }

int RefuseWithoutDisplay()
{
    std::fputs("TovaliDiff: there is no display to show the window on; without one only the unattended "
               "check runs, for which texta=, textb= and ret= name three existing files (the report "
               "file is created by the caller beforehand)\n",
               stderr);
    return kExitReportFailed;
}

}  // namespace tovali
