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

namespace detail {

// The largest offset a narrow line table holds. Only tests lower it, so that
// small texts take the wide table's way.
inline std::uint64_t g_narrowOffsetLimit = 0xFFFFFFFFu;

// Converting a large text takes a thread for each part of this many bytes.
// Only tests lower it, so that small texts are converted in parts.
inline std::size_t g_convertPartBytes = std::size_t{32} << 20;

}  // namespace detail

// How a file's bytes come into a list: read into memory of its own, or
// mapped, for a list that is compared and dropped (see WholeFileOptions).
enum class LoadBy {
    Reading,
    Mapping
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

    // Whether the list holds a mapped file that was shortened meanwhile, so
    // that lines past its new end read as zeros instead of the text.
    bool Truncated() const { return bytes_.Truncated(); }

    // Whether the lines, as split from a file or text and not changed since,
    // hold only bytes from 0x08 to 0x7F other than ESC: bytes that tell no
    // code from another, as ASCII text does. False where not known.
    bool QuietOnly() const { return quietOnly_; }

    // Rewrites every line in place, first to last, through a conversion that
    // never makes a line longer. It gets the line's bytes, their count and how
    // many bytes from the line's start may be read (the line and at least
    // kReadSlack more), and returns the line's new length. What it throws is
    // passed on; the lines before stay rewritten.
    static constexpr std::size_t kReadSlack = 64;
    using LineRewriter = std::size_t (*)(char* line, std::size_t length, std::size_t readable);
    void RewriteLines(LineRewriter rewrite);

    // Fills to with every line converted, first to last, packed into one
    // buffer of to's own: for a list over a file's mapping, whose pages a
    // rewrite in place would copy as it writes them. The conversion gets the
    // line's bytes, their count and how many may be read (as RewriteLines
    // gives them) and where to write; it writes at most one byte more than
    // the line's length and returns the new length, at most the old one. An
    // empty line stays empty without a call. What it throws is passed on, to
    // keeping what it held.
    using LineConverter = std::size_t (*)(const char* line, std::size_t length, std::size_t readable, char* out);
    void ConvertLinesInto(StringList& to, LineConverter convert) const;

private:
    // A line's place in the buffer. A buffer under 4 GiB, which nearly every
    // text is, keeps 32-bit offsets, half the table of 64-bit ones; appending
    // past that widens the table once.
    struct NarrowSpan {
        std::uint32_t offset;
        std::uint32_t length;
    };
    struct WideSpan {
        std::uint64_t offset;
        std::uint32_t length;
    };
    friend void LoadStringListFromFile(const std::string& path, StringList& list, LoadBy how, Pipes pipes);

    void AssignBytes(detail::ByteBlock bytes);
    void SplitLines();
    NarrowSpan* Narrow() const { return reinterpret_cast<NarrowSpan*>(spans_.data()); }
    WideSpan* Wide() const { return reinterpret_cast<WideSpan*>(spans_.data()); }
    std::size_t SpanSize() const { return wide_ ? sizeof(WideSpan) : sizeof(NarrowSpan); }
    std::uint64_t OffsetOf(std::size_t index) const { return wide_ ? Wide()[index].offset : Narrow()[index].offset; }
    std::uint32_t LengthOf(std::size_t index) const { return wide_ ? Wide()[index].length : Narrow()[index].length; }
    void PutSpan(std::size_t index, std::uint64_t offset, std::uint32_t length);
    void Widen();
    std::uint64_t ConvertPart(StringList& out, LineConverter convert, std::size_t first, std::size_t last,
                              std::uint64_t at, std::uint64_t roomEnd) const;
    void ResizeSpans(std::size_t count);
    std::uint64_t AppendBytes(std::string_view line);
    void Compact();

    detail::ByteBlock bytes_;
    detail::ByteBlock spans_;
    std::size_t count_ = 0;
    std::size_t wasted_ = 0;  // bytes of the buffer that no line uses
    bool wide_ = false;       // the table holds WideSpans
    bool quietOnly_ = false;  // see QuietOnly
};

inline std::string_view StringList::Line(std::size_t index) const
{
    if (!wide_) {
        const NarrowSpan& s = Narrow()[index];
        return std::string_view(bytes_.data() + s.offset, s.length);
    }
    const WideSpan& s = Wide()[index];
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
void LoadStringListFromFile(const std::string& path, StringList& list, LoadBy how = LoadBy::Reading,
                            Pipes pipes = Pipes::Refused);

// Every line followed by CR LF.
std::string JoinedText(const LineSource& lines);

// Comma text: commas and blanks (any byte up to 0x20) separate fields; a
// field may be enclosed in double quotes, with "" for a quote inside.
std::vector<std::string> SplitCommaText(std::string_view text);

}  // namespace tovali
