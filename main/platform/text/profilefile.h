// Profile files ("INI" files): sections of key=value lines, read and written
// by the rules programs written for Windows profile files rely on.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovali {

namespace detail {

// One line of a profile file, its kind and name found once when it is read,
// so that looking a key up costs a comparison per line however long the
// lines are.
struct ProfileLine {
    enum class Kind : unsigned char {
        Other,
        Section,
        Key
    };

    std::string text;
    std::string end;  // "\r\n", "\n" or empty for a last line without one
    Kind kind = Kind::Other;
    std::size_t nameAt = 0;  // the section's or key's name within text
    std::size_t nameLength = 0;

    std::string_view Name() const { return std::string_view(text).substr(nameAt, nameLength); }
};

using ProfileLines = std::vector<ProfileLine>;

}  // namespace detail

// A write was refused (read-only file, missing or unwritable folder...).
// what() is "<path> に書き込めません"; reason() holds the system's reason.
class ProfileWriteError : public std::runtime_error {
public:
    ProfileWriteError(const std::string& path, std::string reason);
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

// One profile file. Creating the object does not touch the file; every read
// takes the file as it stands and every write replaces it at once, so a
// refused write leaves the keys written before it in the file. Writes made
// after DeferWrites are held by the object (and seen by its reads) until
// Flush puts them all into the file in one replacement. After ReadOnce, and
// while writes are held, the file is read and split once: reading and
// writing the program's few dozen keys costs time in proportion to the
// file's size, however large it is or however long its lines.
//
// Rules: section and key names match without regard to ASCII letter case; the
// first matching section and key count; a value is read without the blanks
// around it and without one pair of enclosing double quotes. Writing replaces
// an existing key's value where it stands, appends a missing key after the
// last line of its section, appends a missing section at the end of the file
// and creates a missing file; every other line stays as it was. Bytes are
// taken as they are (the file's code page is the caller's business).
class ProfileFile {
public:
    explicit ProfileFile(std::string path);

    const std::string& Path() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$" or (in a text of more than two
    // characters) "0x"/"0X"; a missing key or a text that is no 32-bit number
    // gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // Read as an integer with the default 1 or 0; any non-zero number is true.
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

    // Each throws ProfileWriteError when the file cannot be replaced; the file
    // then keeps its previous contents.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // Reads that follow take the file as it stands now, read once, instead
    // of reading it again for every key; for a series of reads at one moment.
    // The next write ends it.
    void ReadOnce();

    // Holds the writes that follow until Flush; writes held when the object
    // goes are lost. A file that cannot be read is still refused at the
    // first write.
    void DeferWrites();
    // Replaces the file with the writes held since DeferWrites, if any, and
    // writes at once again from then on. Throws ProfileWriteError when the
    // file cannot be replaced; the file then keeps its previous contents and
    // the writes stay held.
    void Flush();

private:
    // The file's lines as this object sees them (the held writes, if any);
    // null when there is no file. Read now into scratch unless they are held.
    const detail::ProfileLines* Contents(std::optional<detail::ProfileLines>& scratch) const;
    std::optional<std::string> LookUp(std::string_view section, std::string_view key) const;

    std::string path_;
    bool deferred_ = false;
    std::optional<detail::ProfileLines> held_;  // the whole file with the held writes
    bool readOnce_ = false;
    std::optional<detail::ProfileLines> onceRead_;  // the file as ReadOnce found it; none when unreadable
};

// The integer reading of ReadInteger, for a value already taken from a file.
bool ParseProfileInteger(std::string_view text, int& value);

}  // namespace tovali
