// The program's command line as plain values: which files the arguments name.
// Plain C++ over the argument bytes, so that it is tested and fuzzed without
// a window.
#pragma once

#include <string>
#include <vector>

namespace tovali {

// The four values the arguments can set; each starts empty. Bytes as the
// program was given them: a file name need not be valid UTF-8.
struct CommandValues {
    std::string TextA;
    std::string TextB;
    std::string Ret;
    std::string Path;
};

// key=value, split at the first "="; the key is compared after its letters A
// to Z are lowered, and is not trimmed; a later argument with the same key
// wins, also with an empty value; arguments without "=" and unknown keys are
// ignored.
CommandValues ParseCommandArguments(const std::vector<std::string>& args);

// The values as files: path gets its trailing '/', and goes in front of each
// file value unchanged (also before an absolute one); each value is given
// its long form and emptied unless it names an existing file (a folder does
// not count).
CommandValues ExistingCommandFiles(CommandValues values);

// Whether the files make the unattended check: texta, textb and ret all name
// existing files (as ExistingCommandFiles leaves them).
bool IsUnattendedCheck(const CommandValues& files);

}  // namespace tovali
