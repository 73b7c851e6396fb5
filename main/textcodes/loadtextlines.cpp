#include "textcodes/loadtextlines.h"

#include <string_view>

#include "platform/text/wholefile.h"
#include "textcodes/utilconvcode.h"

namespace tovali {
namespace {

TextCode ChooseCode(int code, const StringList& lines)
{
    switch (code) {
    case kCodeEuc:
    case kCodeUtf8: return static_cast<TextCode>(code);
    case kCodeAuto: return CodeForDetected(DetectTextCode(lines));
    default:
        // Shift_JIS, and a code no loader knows (a damaged settings file):
        // the lines are kept as read.
        return kCodeSjis;
    }
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

bool StartsWithUtf8Mark(const StringList& lines) { return !lines.empty() && lines.Line(0).starts_with(kUtf8Mark); }

// A UTF-8 byte-order mark is no part of the first line: converted, it would
// become a '?' of the code page at the text's start.
void DropUtf8Mark(StringList& lines)
{
    if (StartsWithUtf8Mark(lines)) lines.Set(0, lines.Line(0).substr(kUtf8Mark.size()));
}

// Every line over its own bytes: neither conversion makes a line longer, so
// the file is never held twice. A line read from a file holds no NUL: the
// first one ends the text. False at the first line that does not convert; the
// lines before it are converted by then.
bool ConvertToSjis(StringList& lines, TextCode code)
{
    if (code == kCodeUtf8) DropUtf8Mark(lines);
    try {
        if (code == kCodeEuc) lines.RewriteLines(EucToSjisInPlace);
        if (code == kCodeUtf8) lines.RewriteLines(Utf8ToSjisInPlaceNulFree);
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

// A text in another code, converted from the lines of its mapping into
// memory of its own; false, with converted untouched, at the first line that
// does not convert. The lines as read stay as the file holds them, a mark
// included, for a conversion that fails.
bool ConvertedFromMapping(const StringList& asRead, TextCode code, StringList& converted)
{
    try {
        asRead.ConvertLinesInto(converted, code == kCodeEuc ? EucToSjisTo : Utf8ToSjisNulFreeTo);
    } catch (const ConversionError&) {
        return false;
    }
    // The mark, one whole character, became the first line's first byte.
    if (code == kCodeUtf8 && StartsWithUtf8Mark(asRead)) converted.Set(0, converted.Line(0).substr(1));
    return true;
}

}  // namespace

// The file is mapped and split once. Shift_JIS lines are compared as the
// file holds them, straight from its mapping; a text in another code is
// converted from the mapping into one block of its own (written in place, the
// mapping would copy every page on its first write, which costs more than
// fresh memory), and the mapping goes when the conversion is done.
TextCode LoadTextLines(int code, StringList& lines, const std::string& path, Pipes pipes)
{
    // A pipe gives its bytes once: a copy of them stands in for a second
    // reading.
    if (pipes == Pipes::ReadToEnd && IsPipe(path)) {
        WholeFileOptions options;
        options.pipes = pipes;
        const std::string bytes = ReadWholeFileText(path, options);
        lines.AssignText(bytes);
        const TextCode chosen = ChooseCode(code, lines);
        if (!ConvertToSjis(lines, chosen)) lines.AssignText(bytes);
        return chosen;
    }
    StringList asRead;
    LoadStringListFromFile(path, asRead, LoadBy::Mapping);
    const TextCode chosen = ChooseCode(code, asRead);
    StringList converted;
    // A failed conversion keeps the lines as read, also those before the
    // line that failed.
    const bool isConverted = chosen != kCodeSjis && ConvertedFromMapping(asRead, chosen, converted);
    CheckNotShortened(asRead, path);
    lines = std::move(isConverted ? converted : asRead);
    return chosen;
}

void CheckNotShortened(const StringList& lines, const std::string& path)
{
    if (lines.Truncated()) throw FileError(ReadFailureText(path, kShortenedWhileRead));
}

PaneText LoadPaneText(int code, const std::string& path)
{
    PaneText text;
    LoadStringListFromFile(path, text.lines);
    text.used = ChooseCode(code, text.lines);
    text.converted = ConvertToSjis(text.lines, text.used);
    if (!text.converted) text.lines.Clear();
    return text;
}

bool EncodeLines(const LineSource& lines, TextCode code, std::string& bytes)
{
    const auto convert = code == kCodeEuc ? SjisToEucInto : SjisToUtf8Into;
    const std::size_t count = lines.LineCount();
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) size += lines.Line(i).size() + 1;
    bytes.clear();
    bytes.reserve(size + size / 2);
    std::string line;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            convert(lines.Line(i), line);
            bytes += line;
            bytes += '\n';
        }
    } catch (const ConversionError&) {
        return false;
    }
    return true;
}

}  // namespace tovali
