// The line-list loader on an arbitrary file in each code: never a crash, a
// file read as Shift_JIS splits exactly as the plain rules say, and one read
// in another code holds those lines each converted, or, when one of them does
// not convert, all of them as read.
#include "fuzz_support.h"
#include "platform/text/stringlist.h"
#include "textcodes/loadtextlines.h"
#include "textcodes/utilconvcode.h"

namespace {

// The splitting rules said as plainly as possible: the text ends at its first
// NUL; CR LF, a lone CR and a lone LF each end a line; a line end at the very
// end adds no empty line.
std::vector<std::string> PlainLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The plain lines each converted line by line; a UTF-8 byte-order mark is no
// part of the first line. The lines as read when one does not convert.
std::vector<std::string> PlainConverted(const std::vector<std::string>& plain, tovali::TextCode code)
{
    std::vector<std::string> lines;
    try {
        for (const std::string& line : plain) {
            std::string_view from = line;
            if (code == tovali::kCodeUtf8 && lines.empty() && from.starts_with("\xEF\xBB\xBF")) from.remove_prefix(3);
            lines.push_back(code == tovali::kCodeEuc ? tovali::EucToSjis(from) : tovali::Utf8ToSjis(from));
        }
    } catch (const tovali::ConversionError&) {
        return plain;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    fuzz::Input in(data, size);
    const int code = static_cast<int>(in.Byte() % 4);
    const std::string path = fuzz::WriteScratch("text.txt", in.Rest());
    StringList lines;
    const TextCode chosen = LoadTextLines(code, lines, path);
    fuzz::Check(chosen == kCodeSjis || chosen == kCodeEuc || chosen == kCodeUtf8, "the code used is one of three");
    fuzz::Check(code == kCodeAuto || code == chosen, "a code given is the code used");
    if (chosen == kCodeSjis)
        fuzz::Check(lines.ToVector() == PlainLines(in.Rest()), "Shift_JIS lines are the file's lines unchanged");
    else
        fuzz::Check(lines.ToVector() == PlainConverted(PlainLines(in.Rest()), chosen),
                    "converted lines are the file's lines converted one by one");
    return 0;
}
