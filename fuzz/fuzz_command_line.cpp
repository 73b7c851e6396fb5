// The command-line parser on arbitrary arguments (the input cut at NUL
// bytes): never a crash, and each value is what the last argument with its
// key said.
#include "fuzz_support.h"
#include "options/commandline.h"

namespace {

// The value the last argument with this key (any letter case of A to Z) set.
std::string LastValue(const std::vector<std::string>& args, std::string_view key)
{
    std::string value;
    for (const std::string& arg : args) {
        const std::size_t eq = arg.find('=');
        if (eq != key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < eq && same; ++i) {
            const char c = arg[i];
            same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == key[i];
        }
        if (same) value = arg.substr(eq + 1);
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    const std::vector<std::string> args = fuzz::Input(data, size).Pieces('\0');
    const CommandValues values = ParseCommandArguments(args);
    fuzz::Check(values.TextA == LastValue(args, "texta"), "texta is the last texta");
    fuzz::Check(values.TextB == LastValue(args, "textb"), "textb is the last textb");
    fuzz::Check(values.Ret == LastValue(args, "ret"), "ret is the last ret");
    fuzz::Check(values.Path == LastValue(args, "path"), "path is the last path");
    // Only short inputs ask the file system, which the values then name.
    if (size < 256) ExistingCommandFiles(values);
    return 0;
}
