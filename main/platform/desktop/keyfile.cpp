/*
 * Reads a key file into one record per line and keeps each line's text, so Text() writes untouched
 * lines back as they were read and edits change only the lines they touch. Lookups scan the lines
 * in file order and take the first entry whose group and key match. Values are stored escaped.
 * String and List undo the escapes, SetString adds them, and the free functions also quote and
 * split the arguments of an Exec value.
 */
#include "platform/desktop/keyfile.h"

#include <algorithm>

namespace tovali::desktop {

namespace {

// Strips blanks and tabs from both ends, and CRs from the end too; an all-blank text comes back
// empty.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// An entry written here is "key=value" with no blanks around '=', whatever spacing the line it
// replaces had.
std::string EntryLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line += '=';
    line += value;
    return line;
}

}  // namespace

KeyFile KeyFile::Parse(std::string_view text)
{
    KeyFile file;
    std::string group;
    // A text ending in LF yields no extra empty line, and a last line without LF is still kept;
    // Text() adds the LF back, so "a\nb" comes back as "a\nb\n".
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view raw = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        // One CR right before the LF is dropped from the stored text, so a CRLF file is written
        // back with LF line ends.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.text = std::string(raw);
        const std::string_view trimmed = Trimmed(raw);
        // A '#' after leading blanks makes a comment, inside a group or not.
        if (!trimmed.empty() && trimmed.front() == '#') {
            line.kind = Line::Kind::Comment;
        } else if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
            line.kind = Line::Kind::Group;
            // The group name is the text between the brackets as it stands: "[ A ]" names " A ".
            group = std::string(trimmed.substr(1, trimmed.size() - 2));
        } else if (const std::size_t eq = trimmed.find('='); eq != std::string_view::npos && !group.empty()) {
            // A line with '=' is an entry only once a group header has been seen; before that it
            // stays Other, so Find, Keys and Empty never see it.
            line.kind = Line::Kind::Entry;
            line.key = std::string(Trimmed(trimmed.substr(0, eq)));
            line.value = std::string(Trimmed(trimmed.substr(eq + 1)));
        }
        // Every line records the group it falls under (the empty group before the first header),
        // which SetRaw and RemoveGroup match on.
        line.group = group;
        file.lines_.push_back(std::move(line));
    }
    return file;
}

std::string KeyFile::Text() const
{
    std::string text;
    for (const Line& line : lines_) text += line.text + '\n';
    return text;
}

const KeyFile::Line* KeyFile::Find(std::string_view group, std::string_view key) const
{
    // Scans every line, so a key repeated in a group, or under a second header of the same name,
    // resolves to its first occurrence in the file.
    for (const Line& line : lines_)
        if (line.kind == Line::Kind::Entry && line.group == group && line.key == key) return &line;
    return nullptr;
}

std::optional<std::string> KeyFile::Raw(std::string_view group, std::string_view key) const
{
    const Line* line = Find(group, key);
    return line ? std::optional<std::string>(line->value) : std::nullopt;
}

std::string KeyFile::String(std::string_view group, std::string_view key) const
{
    const Line* line = Find(group, key);
    // A missing key and an empty value both give an empty string.
    return line ? UnescapeString(line->value) : std::string();
}

std::vector<std::string> KeyFile::List(std::string_view group, std::string_view key) const
{
    const Line* line = Find(group, key);
    return line ? ListItems(line->value) : std::vector<std::string>();
}

std::vector<std::string> KeyFile::Keys(std::string_view group) const
{
    std::vector<std::string> keys;
    // A key repeated in the group is listed once, at its first place; the linear search makes this
    // quadratic in the number of keys.
    for (const Line& line : lines_)
        if (line.kind == Line::Kind::Entry && line.group == group &&
            std::find(keys.begin(), keys.end(), line.key) == keys.end())
            keys.push_back(line.key);
    return keys;
}

bool KeyFile::HasGroup(std::string_view group) const
{
    // True for a header alone, even one with no entries under it.
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& line) { return line.kind == Line::Kind::Group && line.group == group; });
}

bool KeyFile::Empty() const
{
    // Headers and blank or unrecognised lines don't count, so a file left with only headers is
    // empty.
    return std::none_of(lines_.begin(), lines_.end(), [](const Line& line) {
        return line.kind == Line::Kind::Entry || line.kind == Line::Kind::Comment;
    });
}

void KeyFile::SetRaw(std::string_view group, std::string_view key, std::string_view value)
{
    for (Line& line : lines_) {
        if (line.kind == Line::Kind::Entry && line.group == group && line.key == key) {
            line.value = std::string(value);
            line.text = EntryLine(key, value);
            // Only the first matching entry changes; later duplicates of the key keep their
            // values.
            return;
        }
    }
    Line entry;
    entry.kind = Line::Kind::Entry;
    entry.group = std::string(group);
    entry.key = std::string(key);
    entry.value = std::string(value);
    entry.text = EntryLine(key, value);
    // After the group's last entry, so that the blank lines and comments
    // that lead to the next group stay where they are.
    auto at = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        if (it->group != group) continue;
        // For "[A]", "x=1", "", "[B]", the blank line belongs to A but is Other, so at ends right
        // after x=1 and the new entry goes before the blank line.
        if (it->kind == Line::Kind::Group || it->kind == Line::Kind::Entry) at = it + 1;
    }
    // at stays at the end both when the group is missing and when its last entry is the file's
    // last line; HasGroup tells the two apart.
    if (at == lines_.end() && !HasGroup(group)) {
        Line header;
        header.kind = Line::Kind::Group;
        header.group = std::string(group);
        header.text = "[" + header.group + "]";
        lines_.push_back(std::move(header));
        // push_back may reallocate and invalidate at, so it is taken again; the entry then goes
        // right after the new header.
        at = lines_.end();
    }
    lines_.insert(at, std::move(entry));
}

void KeyFile::SetString(std::string_view group, std::string_view key, std::string_view value)
{
    SetRaw(group, key, EscapeString(value));
}

bool KeyFile::Remove(std::string_view group, std::string_view key)
{
    const auto before = lines_.size();
    // Every entry of the key in the group goes, duplicates included.
    std::erase_if(lines_, [&](const Line& line) {
        return line.kind == Line::Kind::Entry && line.group == group && line.key == key;
    });
    return lines_.size() != before;
}

void KeyFile::RemoveGroup(std::string_view group)
{
    // Takes the group's headers, entries and comments, including those under a second header of
    // the same name; blank and other lines stay.
    std::erase_if(lines_, [&](const Line& line) { return line.group == group && line.kind != Line::Kind::Other; });
}

std::string EscapeString(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a blank at the first or last position becomes \s, as those are the ones Trimmed
        // drops on reading: "a b " becomes "a b\s".
        case ' ': out += i == 0 || i + 1 == value.size() ? "\\s" : " "; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string UnescapeString(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.push_back(value[i]);
            continue;
        }
        switch (value[++i]) {
        case 's': out.push_back(' '); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case '\\': out.push_back('\\'); break;
        default:
            // Not a string escape: a list's "\;" is undone by the list.
            out.push_back('\\');
            out.push_back(value[i]);
            break;
        }
    }
    return out;
}

std::string ListValue(const std::vector<std::string>& items)
{
    std::string value;
    for (const std::string& item : items) {
        for (char c : EscapeString(item)) {
            // Items are string-escaped first, then each ';' gets a backslash: {"a;b", "c"} becomes
            // "a\;b;c;".
            if (c == ';') value.push_back('\\');
            value.push_back(c);
        }
        value.push_back(';');
    }
    return value;
}

std::vector<std::string> ListItems(std::string_view value)
{
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // An escaped separator is part of the item; any other escape is
            // the string's, undone with the item.
            if (value[i + 1] != ';') item.push_back('\\');
            item.push_back(value[++i]);
        } else if (value[i] == ';') {
            // Empty items, as between two ';', are dropped; "a\;b;c\sd" gives "a;b" and "c d", the
            // last one ended by the end of the value without a ';'.
            if (!item.empty()) items.push_back(UnescapeString(item));
            item.clear();
        } else {
            item.push_back(value[i]);
        }
    }
    if (!item.empty()) items.push_back(UnescapeString(item));
    return items;
}

std::string ExecArgument(std::string_view arg)
{
    static constexpr std::string_view kReserved = " \t\n\r\"'\\><~|&;$*?#()`";
    // An empty argument is quoted so it still counts as one word; "a b" is written in quotes,
    // while 50% needs none and becomes 50%%.
    const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote) out.push_back('"');
    for (char c : arg) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out.push_back('\\');
        out.push_back(c);
        // '%' is doubled whether the argument is quoted or not.
        if (c == '%') out.push_back('%');
    }
    if (quote) out.push_back('"');
    return out;
}

std::optional<std::vector<std::string>> SplitExec(std::string_view exec)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            // A quoted part joins the text next to it into one word, so ab"c d" gives abc d, and a
            // bare pair of quotes gives one empty word because inWord is set.
            inWord = true;
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                // Inside quotes a backslash takes the next character as it is; outside quotes a
                // backslash is kept as an ordinary character.
                if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                word.push_back(exec[i]);
            }
            if (i == exec.size()) return std::nullopt;  // no closing quote
        } else if (c == ' ' || c == '\t') {
            // Runs of blanks give no empty words.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

}  // namespace tovali::desktop
