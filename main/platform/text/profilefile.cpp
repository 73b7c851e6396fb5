#include "platform/text/profilefile.h"

#include "platform/text/filereplace.h"
#include "platform/text/wholefile.h"

#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace tovali {

namespace {

// A new file gets the line ends of the files this format comes from.
constexpr std::string_view kDefaultLineEnd = "\r\n";

using detail::ProfileLine;
using detail::ProfileLines;
using Kind = ProfileLine::Kind;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    t.remove_prefix(1);
    const std::size_t close = t.find(']');
    return Trim(close == std::string_view::npos ? t : t.substr(0, close));
}

// The key of a "key=value" line, or nothing when the line holds no "=".
std::optional<std::string_view> KeyName(std::string_view line)
{
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return Trim(line.substr(0, eq));
}

std::string_view ValueOf(std::string_view line)
{
    std::string_view v = Trim(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
}

// The line's kind and name: a "[name]" line opens a section (also when it
// holds an "="), a line with "=" is a key, anything else is kept as it is.
ProfileLine MakeLine(std::string text, std::string end)
{
    ProfileLine line{std::move(text), std::move(end)};
    const std::string_view view(line.text);
    std::optional<std::string_view> name = SectionName(view);
    if (name) {
        line.kind = Kind::Section;
    } else if ((name = KeyName(view))) {
        line.kind = Kind::Key;
    } else {
        return line;
    }
    line.nameAt = static_cast<std::size_t>(name->data() - view.data());
    line.nameLength = name->size();
    return line;
}

ProfileLines SplitLines(std::string_view bytes)
{
    ProfileLines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back(MakeLine(std::string(bytes.substr(start)), ""));
            break;
        }
        const bool crlf = lf > start && bytes[lf - 1] == '\r';
        const std::size_t textEnd = crlf ? lf - 1 : lf;
        lines.push_back(MakeLine(std::string(bytes.substr(start, textEnd - start)), crlf ? "\r\n" : "\n"));
        start = lf + 1;
    }
    return lines;
}

std::string JoinLines(const ProfileLines& lines)
{
    std::size_t size = 0;
    for (const ProfileLine& line : lines) size += line.text.size() + line.end.size();
    std::string out;
    out.reserve(size);
    for (const ProfileLine& line : lines) out.append(line.text).append(line.end);
    return out;
}

// Where a section's lines lie: its header line and one past its last line.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

std::optional<SectionSpan> FindSection(const ProfileLines& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !SameName(lines[i].Name(), section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Kind::Section) ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const ProfileLines& lines, SectionSpan span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i)
        if (lines[i].kind == Kind::Key && SameName(lines[i].Name(), key)) return i;
    return std::nullopt;
}

std::string LineEndOf(const ProfileLines& lines)
{
    for (const ProfileLine& line : lines)
        if (!line.end.empty()) return line.end;
    return std::string(kDefaultLineEnd);
}

// A new line takes the line end of the lines around it, so a file keeps its
// style even where it mixes them.
std::string LineEndBefore(const ProfileLines& lines, std::size_t at)
{
    for (std::size_t i = at; i > 0; --i)
        if (!lines[i - 1].end.empty()) return lines[i - 1].end;
    return LineEndOf(lines);
}

void InsertLine(ProfileLines& lines, std::size_t at, std::string text)
{
    const std::string end = LineEndBefore(lines, at);
    // The line before the new one may be a last line without a line end. One
    // that ends in a CR takes CR LF: an LF alone would make its CR part of
    // the line end, and its value would lose it.
    if (at > 0 && lines[at - 1].end.empty()) {
        const std::string& text = lines[at - 1].text;
        lines[at - 1].end = !text.empty() && text.back() == '\r' ? std::string("\r\n") : end;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(std::move(text), end));
}

void SetValue(ProfileLines& lines, std::string_view section, std::string_view key, std::string_view value)
{
    std::string entry = std::string(key) + "=" + std::string(value);
    const auto span = FindSection(lines, section);
    if (!span) {
        InsertLine(lines, lines.size(), "[" + std::string(section) + "]");
        InsertLine(lines, lines.size(), std::move(entry));
        return;
    }
    if (const auto at = FindKey(lines, *span, key)) {
        // The key keeps the spelling it has in the file.
        ProfileLine& line = lines[*at];
        line = MakeLine(std::string(line.Name()) + "=" + std::string(value), std::move(line.end));
        return;
    }
    // After the section's last non-blank line, so the blank lines that keep
    // sections apart stay between them.
    std::size_t at = span->end;
    while (at > span->header + 1 && Trim(lines[at - 1].text).empty()) --at;
    InsertLine(lines, at, std::move(entry));
}

// The file's lines, none when it does not exist yet. A file that exists but
// cannot be read is not written either: starting afresh would lose its lines.
ProfileLines LinesToRewrite(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    const auto bytes = ReadOwnFileText(path);
    if (!bytes) throw ProfileWriteError(path, S_ISREG(st.st_mode) ? "the file cannot be read" : "not a regular file");
    return SplitLines(*bytes);
}

// Replaces the file by a complete new one, or leaves it as it was. A link is
// written through; an existing file keeps its mode and owner. A file that
// already holds exactly these bytes is left as it is, once it is known that
// it could be written: the program writes all its settings at every end,
// mostly the same again, and a replacement waits for the disk.
void ReplaceProfile(const std::string& path, const std::string& bytes)
{
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) throw ProfileWriteError(path, "not a regular file");
    if (exists && !MayWrite(path)) throw ProfileWriteError(path, kReadOnlyFile);
    if (exists && ReadOwnFileText(path) == bytes) return;
    const FileReplaceResult result = ReplaceFileContents(path, bytes);
    if (!result.ok()) throw ProfileWriteError(path, result.reason);
}

bool HexDigit(char c, unsigned& digit)
{
    if (c >= '0' && c <= '9')
        digit = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
        digit = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
    else
        return false;
    return true;
}

// Hexadecimal numbers may use all 32 bits: "$FFFFFFFF" is -1.
bool ParseHex(std::string_view digits, std::int64_t& magnitude)
{
    if (digits.empty()) return false;
    std::uint64_t v = 0;
    for (char c : digits) {
        unsigned d = 0;
        if (!HexDigit(c, d)) return false;
        v = v * 16 + d;
        if (v > 0xFFFFFFFFu) return false;
    }
    magnitude = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
}

bool ParseDecimal(std::string_view digits, bool negative, std::int64_t& magnitude)
{
    if (digits.empty()) return false;
    const std::int64_t limit = negative ? std::int64_t{INT_MAX} + 1 : INT_MAX;
    std::int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > limit) return false;
    }
    magnitude = v;
    return true;
}

}  // namespace

ProfileWriteError::ProfileWriteError(const std::string& path, std::string reason)
    : std::runtime_error(path + " に書き込めません"), reason_(std::move(reason))
{}

bool ParseProfileInteger(std::string_view text, int& value)
{
    std::int64_t magnitude = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!ParseHex(text.substr(2), magnitude)) return false;
        value = static_cast<int>(magnitude);
        return true;
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool parsed = (!text.empty() && text.front() == '$') ? ParseHex(text.substr(1), magnitude)
                                                               : ParseDecimal(text, negative, magnitude);
    if (!parsed) return false;
    value = static_cast<int>(static_cast<std::uint32_t>(negative ? -magnitude : magnitude));
    return true;
}

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {}

const ProfileLines* ProfileFile::Contents(std::optional<ProfileLines>& scratch) const
{
    if (held_) return &*held_;
    if (readOnce_) return onceRead_ ? &*onceRead_ : nullptr;
    const auto bytes = ReadOwnFileText(path_);
    if (!bytes) return nullptr;
    scratch = SplitLines(*bytes);
    return &*scratch;
}

std::optional<std::string> ProfileFile::LookUp(std::string_view section, std::string_view key) const
{
    std::optional<ProfileLines> scratch;
    const ProfileLines* lines = Contents(scratch);
    if (!lines) return std::nullopt;
    const auto span = FindSection(*lines, section);
    if (!span) return std::nullopt;
    const auto at = FindKey(*lines, *span, key);
    if (!at) return std::nullopt;
    return std::string(ValueOf((*lines)[*at].text));
}

void ProfileFile::ReadOnce()
{
    const auto bytes = ReadOwnFileText(path_);
    onceRead_.reset();
    if (bytes) onceRead_ = SplitLines(*bytes);
    readOnce_ = true;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    auto value = LookUp(section, key);
    return value ? std::move(*value) : std::string(defaultValue);
}

int ProfileFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const auto text = LookUp(section, key);
    int value = 0;
    return (text && ParseProfileInteger(*text, value)) ? value : defaultValue;
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // A write ends ReadOnce: its own change would not be in what was read.
    readOnce_ = false;
    onceRead_.reset();
    // Held lines are changed where they are; each write costs a look through
    // the lines, not a copy of the file.
    ProfileLines lines = held_ ? std::move(*held_) : LinesToRewrite(path_);
    held_.reset();
    SetValue(lines, section, key, value);
    if (deferred_) {
        held_ = std::move(lines);
        return;
    }
    ReplaceProfile(path_, JoinLines(lines));
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void ProfileFile::DeferWrites() { deferred_ = true; }

void ProfileFile::Flush()
{
    if (held_) ReplaceProfile(path_, JoinLines(*held_));
    held_.reset();
    deferred_ = false;
}

}  // namespace tovali
