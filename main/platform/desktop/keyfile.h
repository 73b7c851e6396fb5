// The key files of the freedesktop desktop (desktop entries, mimeapps.list,
// mimeinfo.cache): groups of "key=value" lines, their string, list and Exec
// values. The one reader and writer of the format: what it writes it reads
// back as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovali::desktop {

// The group every desktop entry holds.
inline constexpr std::string_view kEntryGroup = "Desktop Entry";

// A key file as lines, kept as they were read, so that a file edited here
// keeps every line it was not asked to change (its comments, its order,
// other programs' groups). Keys are not localised here: "Name[ja]" is a key
// of its own. The first occurrence of a key in a group counts.
class KeyFile {
public:
    KeyFile() = default;
    // Lines end at LF; a CR before it, and blanks around keys and values,
    // are not part of them.
    static KeyFile Parse(std::string_view text);

    // The text, every line ended by LF.
    std::string Text() const;

    // The value as it stands in the file, or none.
    std::optional<std::string> Raw(std::string_view group, std::string_view key) const;
    // A string value with its escapes undone; empty when missing.
    std::string String(std::string_view group, std::string_view key) const;
    // The items of a list value; none when missing.
    std::vector<std::string> List(std::string_view group, std::string_view key) const;
    // The keys of the group in file order.
    std::vector<std::string> Keys(std::string_view group) const;
    bool HasGroup(std::string_view group) const;
    // No key in any group (comments count as content too).
    bool Empty() const;

    // Sets the key's value as given (already escaped): in its place when
    // the group holds it, else at the end of the group, which is added at the
    // end of the file when missing.
    void SetRaw(std::string_view group, std::string_view key, std::string_view value);
    // The same with a string value, escaped.
    void SetString(std::string_view group, std::string_view key, std::string_view value);
    // Removes the key; false when the group did not hold it.
    bool Remove(std::string_view group, std::string_view key);
    // Removes the group with its keys.
    void RemoveGroup(std::string_view group);

private:
    struct Line {
        enum class Kind {
            Other,
            Comment,
            Group,
            Entry
        };
        Kind kind = Kind::Other;
        std::string text;   // the line as it stands, without its line end
        std::string group;  // the group it belongs to (a header: its own)
        std::string key;    // for entries
        std::string value;  // for entries, as it stands
    };

    const Line* Find(std::string_view group, std::string_view key) const;
    std::vector<Line> lines_;
};

// The escapes of a string value: backslash, line break, tab, carriage return,
// and a blank at either end (which readers would drop).
std::string EscapeString(std::string_view value);
std::string UnescapeString(std::string_view value);

// A list value: each item a string value followed by ';', a ';' in an
// item escaped.
std::string ListValue(const std::vector<std::string>& items);
std::vector<std::string> ListItems(std::string_view value);

// One argument of an Exec value (before string escaping): quoted when it
// holds a character the key reserves, with '"', '`', '$' and '\' escaped in
// the quotes; '%' doubled, as it starts a field code.
std::string ExecArgument(std::string_view arg);

// An Exec value (string escapes already undone) split into its arguments by
// the quoting rules; '%%' and the field codes are left as they are. None when
// a quote is not closed.
std::optional<std::vector<std::string>> SplitExec(std::string_view exec);

}  // namespace tovali::desktop
