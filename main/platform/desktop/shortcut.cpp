#include "platform/desktop/shortcut.h"

#include <string_view>
#include <vector>

#include "platform/desktop/keyfile.h"
#include "platform/text/filereplace.h"
#include "platform/text/pathparts.h"

namespace tovali {
namespace {

// A command-line argument string as a shortcut holds it: blanks separate,
// double quotes group.
std::vector<std::string> SplitArguments(std::string_view arguments)
{
    std::vector<std::string> args;
    std::string current;
    bool inQuotes = false;
    bool any = false;
    for (char c : arguments) {
        if (c == '"') {
            inQuotes = !inQuotes;
            any = true;
        } else if ((c == ' ' || c == '\t') && !inQuotes) {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current.push_back(c);
            any = true;
        }
    }
    if (any) args.push_back(current);
    return args;
}

// The Exec value. GLib looks for the program under its name as the value
// spells it, before "%%" is read as '%', so a program whose path holds a
// '%' would never be found and the entry not loaded: such a program is
// started through env, which GLib finds, and which gets the path with the
// field codes read.
std::string ExecValue(const std::string& target, const std::string& arguments)
{
    std::string exec = target.find('%') == std::string::npos ? "" : "env ";
    exec += desktop::ExecArgument(target);
    for (const std::string& arg : SplitArguments(arguments)) exec += " " + desktop::ExecArgument(arg);
    // The files the shortcut is given are passed on after its arguments.
    return exec + " %F";
}

std::string DesktopEntry(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                         const std::string& Description, const std::string& workDir, const std::string& mimeTypes)
{
    std::string name = NamePart(LinkFile);
    static constexpr std::string_view kSuffix = ".desktop";
    if (name.size() > kSuffix.size() && name.ends_with(kSuffix)) name.resize(name.size() - kSuffix.size());

    constexpr std::string_view group = desktop::kEntryGroup;
    desktop::KeyFile entry;
    entry.SetRaw(group, "Type", "Application");
    entry.SetRaw(group, "Version", "1.0");
    entry.SetString(group, "Name", name);
    if (!Description.empty()) entry.SetString(group, "Comment", Description);
    entry.SetString(group, "Exec", ExecValue(Target, Arguments));
    if (!workDir.empty()) entry.SetString(group, "Path", workDir);
    if (!mimeTypes.empty()) entry.SetRaw(group, "MimeType", mimeTypes);
    entry.SetRaw(group, "Terminal", "false");
    return entry.Text();
}

}  // namespace

bool CreateShortcut(const std::string& LinkFile, const std::string& Target, const std::string& Arguments,
                    const std::string& Description, const std::string& WorkDir, const std::string& MimeTypes)
{
    const std::string workDir = WorkDir.empty() ? FolderPart(Target) : WorkDir;
    // Written beside the target and renamed, so a reader never sees half a
    // file and an old shortcut survives a failed write. Desktops start only
    // launchers that are marked executable.
    FileReplaceOptions options;
    options.mode = 0755;
    return !ReplaceFile(LinkFile, DesktopEntry(LinkFile, Target, Arguments, Description, workDir, MimeTypes), options);
}

}  // namespace tovali
