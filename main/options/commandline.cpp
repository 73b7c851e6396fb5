/*
 * Turns the raw arguments into CommandValues, then into files that exist. ParseCommandArguments
 * keeps the last value given for each of the four keys. ExistingCommandFiles joins Path to each
 * file value and empties any that names no existing file. IsUnattendedCheck reads only that
 * result, so it is called after ExistingCommandFiles.
 */
#include "options/commandline.h"

#include "engine/fileio.h"
#include "platform/text/longpath.h"

namespace tovali {

namespace {

// Only A to Z: a key is matched byte for byte otherwise, as callers have
// always written it.
std::string LowerAsciiLetters(std::string key)
{
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string ExistingFile(const std::string& path, const std::string& value)
{
    // An unset value stays empty with no lookup, rather than testing the Path folder alone.
    if (value.empty()) return {};
    std::string full = ExpandLongPath(path + value);
    return fileio::IsExistingFile(full) ? full : std::string();
}

}  // namespace

CommandValues ParseCommandArguments(const std::vector<std::string>& args)
{
    CommandValues values;
    for (const std::string& arg : args) {
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) continue;
        // Only the first '=' splits: "TextA=a=b" gives key "texta" and value "a=b".
        const std::string key = LowerAsciiLetters(arg.substr(0, eq));
        std::string value = arg.substr(eq + 1);
        if (key == "texta")
            values.TextA = std::move(value);
        else if (key == "textb")
            values.TextB = std::move(value);
        else if (key == "ret")
            values.Ret = std::move(value);
        else if (key == "path")
            values.Path = std::move(value);
    }
    return values;
}

CommandValues ExistingCommandFiles(CommandValues values)
{
    // An empty Path stays empty, so each value is looked up as it was given.
    if (!values.Path.empty() && values.Path.back() != '/') values.Path += '/';
    values.TextA = ExistingFile(values.Path, values.TextA);
    values.TextB = ExistingFile(values.Path, values.TextB);
    values.Ret = ExistingFile(values.Path, values.Ret);
    return values;
}

bool IsUnattendedCheck(const CommandValues& files)
{
    return !files.TextA.empty() && !files.TextB.empty() && !files.Ret.empty();
}

}  // namespace tovali
