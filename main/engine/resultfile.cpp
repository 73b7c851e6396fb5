// The result file of a batch pair, and the comparison of two files by path.
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "engine/diffengine.h"
#include "engine/enginetexts.h"
#include "engine/fileio.h"
#include "platform/text/filerewrite.h"
#include "platform/text/wholefile.h"
#include "textcodes/loadtextlines.h"

namespace tovali {
namespace {

constexpr std::string_view kHeaderA = "[TextA]";
constexpr std::string_view kHeaderB = "[TextB]";
constexpr std::string_view kLineEnd = "\r\n";

void AppendNumber(std::string& out, std::int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendEntries(std::string& out, const DiffList& diffs)
{
    for (const DiffEntry& e : diffs) {
        AppendNumber(out, e.LineNo);
        out += ',';
        AppendNumber(out, e.PartnerLineNo);
        out += ',';
        AppendNumber(out, e.Kind);
        out += kLineEnd;
    }
}

std::string ResultFileText(const DiffList& diffsA, const DiffList& diffsB)
{
    std::string out;
    out.reserve(16 * (diffsA.size() + diffsB.size()) + 32);
    out.append(kHeaderA).append(kLineEnd);
    AppendEntries(out, diffsA);
    out.append(kHeaderB).append(kLineEnd);
    AppendEntries(out, diffsB);
    return out;
}

// A decimal 32-bit integer, with an optional sign: from_chars itself takes
// a leading '-' only, and fails on an empty field.
bool ParseInt32(std::string_view field, std::int32_t& value)
{
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

// One data line: at least three integer fields, of which the first three count.
bool ParseEntry(std::string_view line, DiffEntry& entry)
{
    const std::vector<std::string> fields = SplitCommaText(line);
    return fields.size() >= 3 && ParseInt32(fields[0], entry.LineNo) && ParseInt32(fields[1], entry.PartnerLineNo) &&
           ParseInt32(fields[2], entry.Kind);
}

// Splits at LF, dropping the CR of a CR LF; a line end at the very end adds
// no empty line. Stops at the first line that does not parse.
bool ParseResultText(std::string_view text, DiffList& diffsA, DiffList& diffsB)
{
    DiffList* side = &diffsA;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line == kHeaderA) {
            side = &diffsA;
        } else if (line == kHeaderB) {
            side = &diffsB;
        } else {
            DiffEntry entry;
            if (!ParseEntry(line, entry)) return false;
            side->push_back(entry);
        }
    }
    return true;
}

// Only the program's own result file, under its one name: never a link, nor
// a file that another name would show changed.
bool IsOwnPlainFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid();
}

// A result file that exists is rewritten where it stands, room for the new
// bytes reserved first: a replaced file frees its old one, and on a disk
// that discards freed blocks every free waits for the device, which made a
// second run over many pairs several times slower than the first. Only the
// program reads these files, and never while one is written. False, with
// rewritten telling whether any old byte was overwritten, when it could not
// be done.
bool RewriteResultFile(const std::string& path, std::string_view text, bool& rewritten)
{
    rewritten = false;
    if (!IsOwnPlainFile(path)) return false;
    FileRewriter file;
    RewriteOptions options;
    options.length = text.size();
    options.regularOnly = true;
    if (!file.Open(path, options)) return false;
    file.Write(text);
    if (file.Close()) return true;
    rewritten = file.failure() == FileRewriter::Failure::Write;
    return false;
}

}  // namespace

std::string LoadFilePair(int CodeType, const std::string& PathA, const std::string& PathB, StringList& LinesA,
                         StringList& LinesB)
{
    for (const std::string* path : {&PathA, &PathB})
        if (!fileio::IsExistingFile(*path)) return texts::kFileMissing + *path;
    LoadTextLines(CodeType, LinesA, PathA);
    LoadTextLines(CodeType, LinesB, PathB);
    return {};
}

bool PairShortened(const StringList& LinesA, const StringList& LinesB)
{
    return LinesA.Truncated() || LinesB.Truncated();
}

void CheckPairNotShortened(const StringList& LinesA, const StringList& LinesB, const std::string& PathA,
                           const std::string& PathB)
{
    CheckNotShortened(LinesA, PathA);
    CheckNotShortened(LinesB, PathB);
}

// Where the file cannot be rewritten it is replaced as a whole. A rewrite
// that failed half way has left old and new lines mixed, which would read
// as a result of neither run: when the replace fails as well, the file goes,
// and the pair opens without marks rather than with wrong ones.
std::string WriteResultFile(const std::string& Path, const DiffList& DiffsA, const DiffList& DiffsB)
{
    const std::string text = ResultFileText(DiffsA, DiffsB);
    bool rewritten = false;
    if (RewriteResultFile(Path, text, rewritten)) return {};
    if (ReplaceFile(Path, text, fileio::ResultFileReplace())) return {};
    if (rewritten) ::unlink(Path.c_str());
    return texts::kResultWriteFailed;
}

CompareResult ReadResultFile(const std::string& Path)
{
    CompareResult result;
    if (!fileio::IsExistingFile(Path)) {
        result.Msg = texts::kResultMissing;
        return result;
    }
    const std::optional<std::string> text = ReadOwnFileText(Path);
    if (!text || !ParseResultText(*text, result.DiffsA, result.DiffsB)) result.Msg = texts::kResultDamaged;
    return result;
}

}  // namespace tovali
