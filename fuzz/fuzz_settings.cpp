// The settings-file reader and writer on an arbitrary file: never a crash;
// after the program's keys are written, each reads back as written and every
// other key of the file reads as it did before.
#include <utility>

#include "fuzz_support.h"
#include "platform/text/profilefile.h"

namespace {

// A section and key to look up; both are compared with ASCII letter case folded wherever they are
// matched against the program's keys.
struct Name {
    std::string section;
    std::string key;
};

// The keys the program writes, in its order.
const Name kWritten[] = {
    {"Editor", "FontName"}, {"Editor", "FontSize"}, {"Editor", "TabIndent"}, {"Editor", "CodeType"},
    {"Check", "TrimLR"},    {"Check", "Blank"},     {"Excel", "AddRow"},     {"Form", "Maximized"},
    {"Form", "Top"},        {"Form", "H"},
};

// Equal when the sizes match and every byte matches after 'A' to 'Z' are lowered by 32. Other
// bytes, UTF-8 included, must match exactly, so "editor" matches "Editor" but "Édit" matches only
// itself.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// True for a probe naming one of kWritten's keys in any ASCII case; the writer changes such a key,
// so it is left out of the survival check.
bool IsWritten(const Name& n)
{
    for (const Name& w : kWritten)
        if (SameName(w.section, n.section) && SameName(w.key, n.key)) return true;
    return false;
}

// CR is stripped only at the end, so a line ended by CR LF loses its CR once it is split at the
// LF.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Names to look up: roughly the section and key of every line with "=",
// plus the program's own. Only candidates: the property holds for any name.
std::vector<Name> Probes(std::string_view text)
{
    std::vector<Name> probes(std::begin(kWritten), std::end(kWritten));
    probes.push_back({"Editor", "FindColor"});
    probes.push_back({"Form", "EditTate"});
    std::string section;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::string_view line = Trim(text.substr(0, lf));
        // Without a further LF the rest is the last line, and the text is used up.
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            // The name runs from after '[' to before ']', or to the line's end when no ']'
            // follows: "[Form]" gives "Form".
            section = std::string(Trim(line.substr(1, close == std::string_view::npos ? close : close - 1)));
        } else if (const std::size_t eq = line.find('='); eq != std::string_view::npos) {
            // A key before any section header is looked up with an empty section.
            probes.push_back({section, std::string(Trim(line.substr(0, eq)))});
        }
    }
    return probes;
}

// The default for every read, so an absent key reads the same before and after instead of failing
// the comparison.
const char* const kMissing = "\x01missing";

std::vector<std::string> ReadAll(const tovali::ProfileFile& ini, const std::vector<Name>& probes)
{
    std::vector<std::string> values;
    for (const Name& p : probes) values.push_back(ini.ReadString(p.section, p.key, kMissing));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    fuzz::Input in(data, size);
    // Bit 1 makes the reader use ReadOnce and bit 2 makes the writer defer its writes; for
    // example, mode 3 does both.
    const unsigned mode = in.Byte();
    const std::string path = fuzz::WriteScratch("TovaliDiff.INI", in.Rest());
    const std::vector<Name> probes = Probes(in.Rest());

    ProfileFile reader(path);
    if (mode & 1) reader.ReadOnce();
    const std::vector<std::string> before = ReadAll(reader, probes);
    // The results are discarded: these reads only have to run without a crash.
    for (const Name& p : probes) {
        int number = 0;
        reader.ReadInteger(p.section, p.key, 7);
        ParseProfileInteger(reader.ReadString(p.section, p.key, ""), number);
    }

    ProfileFile writer(path);
    if (mode & 2) writer.DeferWrites();
    int value = 0;
    // Writes 0 to 9 in kWritten's order, and the check below expects them in that same order.
    for (const Name& w : kWritten) writer.WriteInteger(w.section, w.key, value++);
    // Flush is called before the file is opened again, so writes the writer deferred are on disk
    // by then.
    writer.Flush();

    const ProfileFile again(path);
    const std::vector<std::string> after = ReadAll(again, probes);
    // before and after come from the same probes, so index i names the same key in both.
    for (std::size_t i = 0; i < probes.size(); ++i)
        if (!IsWritten(probes[i])) fuzz::Check(after[i] == before[i], "a key the program does not write survives");
    value = 0;
    for (const Name& w : kWritten)
        fuzz::Check(again.ReadInteger(w.section, w.key, -1) == value++, "a key written reads back as written");
    return 0;
}
