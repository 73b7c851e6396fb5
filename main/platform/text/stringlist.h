// Line lists: the byte lines of a text, and the string-list services the
// system relies on (loading a file into lines, the joined text, comma text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovali {

// Read access to a list of byte lines (Shift_JIS, without line ends). The
// engine compares any two of these: a loaded file or an editor pane's lines.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::string_view Line(std::size_t index) const = 0;
};

// A file could not be opened or read; the message names the path and the reason.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A compact line list: every line's bytes in one buffer, so a text of millions
// of lines costs little more than its size.
class StringList : public LineSource {
public:
    std::size_t LineCount() const override { return spans_.size(); }
    std::string_view Line(std::size_t index) const override;
    std::size_t size() const { return spans_.size(); }
    std::string_view operator[](std::size_t index) const { return Line(index); }
    bool empty() const { return spans_.empty(); }

    void Append(std::string_view line);
    // Replaces one line; a line that is not longer is overwritten in place.
    void Set(std::size_t index, std::string_view line);
    void Clear();
    void Reserve(std::size_t lines, std::size_t bytes);

    // Takes the bytes of a whole file: split as LoadStringListFromFile says.
    void AssignText(std::string text);

    std::vector<std::string> ToVector() const;

private:
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };
    std::string bytes_;
    std::vector<Span> spans_;
};

// Loads a file into the list, replacing its contents: lines end at CR LF, a
// lone CR or a lone LF; a last line without line end is kept; a line end at
// the very end adds no empty line; the first NUL byte ends the text. The file
// is opened so that others may read it but not write it. On failure the list
// keeps what it held and FileError is thrown.
void LoadStringListFromFile(const std::string& path, StringList& list);

// Every line followed by CR LF.
std::string JoinedText(const LineSource& lines);

// Comma text: commas and blanks (any byte up to 0x20) separate fields; a
// field may be enclosed in double quotes, with "" for a quote inside.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace tovali
