// Line lists: the byte lines of a text, and the string-list services the
// system relies on (loading a file into lines, the joined text, comma text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/byteblock.h"
#include "platform/text/wholefile.h"

namespace tovali {

// Read access to a list of byte lines (Shift_JIS, without line ends). The
// engine compares any two of these: a loaded file or an editor pane's lines.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::string_view Line(std::size_t index) const = 0;
};

// A compact line list: every line's bytes in one buffer, so a text of millions
// of lines costs little more than its size.
class StringList final : public LineSource {
public:
    std::size_t LineCount() const override { return count_; }
    std::string_view Line(std::size_t index) const override;
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const { return Line(index); }
    bool empty() const { return count_ == 0; }

    void Append(std::string_view line);
    // Replaces one line; a line that is not longer is overwritten in place.
    // Appending or growing a line may move the buffer: views of lines taken
    // before are then no longer valid. Line may be a view of this list.
    void Set(std::size_t index, std::string_view line);
    void Clear();
    void Reserve(std::size_t lines, std::size_t bytes);

    // Takes the bytes of a whole file: split as LoadStringListFromFile says.
    void AssignText(std::string text);

    std::vector<std::string> ToVector() const;

    // Rewrites every line in place, first to last, through a conversion that
    // never makes a line longer. It gets the line's bytes, their count and how
    // many bytes from the line's start may be read (the line and at least
    // kReadSlack more), and returns the line's new length. What it throws is
    // passed on; the lines before stay rewritten.
    static constexpr std::size_t kReadSlack = 64;
    using LineRewriter = std::size_t (*)(char* line, std::size_t length, std::size_t readable);
    void RewriteLines(LineRewriter rewrite);

private:
    struct Span {
        std::uint64_t offset;
        std::uint32_t length;
    };
    friend void LoadStringListFromFile(const std::string& path, StringList& list, Pipes pipes);

    void AssignBytes(detail::ByteBlock bytes);
    void SplitLines();
    Span* Spans() const { return reinterpret_cast<Span*>(spans_.data()); }
    void ResizeSpans(std::size_t count);
    std::uint64_t AppendBytes(std::string_view line);
    void Compact();

    detail::ByteBlock bytes_;
    detail::ByteBlock spans_;
    std::size_t count_ = 0;
    std::size_t wasted_ = 0;  // bytes of the buffer that no line uses
};

inline std::string_view StringList::Line(std::size_t index) const {
    const Span& s = Spans()[index];
    return std::string_view(bytes_.data() + s.offset, s.length);
}

// Loads a file into the list, replacing its contents: lines end at CR LF, a
// lone CR or a lone LF; a last line without line end is kept; a line end at
// the very end adds no empty line; the first NUL byte ends the text. The file
// is read whole, and others may read it meanwhile but not write it (as far as
// they lock it: a file that a writer holds locked is not read). A pipe is read
// to its end or refused, as pipes says. A folder, a device, a missing,
// unreadable or locked file: the list keeps what it held and FileError is
// thrown.
void LoadStringListFromFile(const std::string& path, StringList& list, Pipes pipes = Pipes::Refused);

// Every line followed by CR LF.
std::string JoinedText(const LineSource& lines);

// Comma text: commas and blanks (any byte up to 0x20) separate fields; a
// field may be enclosed in double quotes, with "" for a quote inside.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace tovali
