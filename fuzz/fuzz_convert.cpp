// The line converters on arbitrary bytes: each either converts or throws
// ConversionError; the in-place forms, and those that write into a block of
// their own, agree with the copying ones; Shift_JIS
// that EUC-JP can hold converts there and back unchanged.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/text/stringlist.h"
#include "textcodes/utilconvcode.h"

namespace {

using Convert = std::string (*)(std::string_view);
using InPlace = std::size_t (*)(char*, std::size_t, std::size_t);
using Into = std::size_t (*)(const char*, std::size_t, std::size_t, char*);

// The conversion, or nothing when it refuses the line.
bool Converted(Convert convert, std::string_view line, std::string& out)
{
    try {
        out = convert(line);
        return true;
    } catch (const tovali::ConversionError&) {
        return false;
    }
}

// Over a copy of the line with room to read past its end, as a line list gives.
bool ConvertedInPlace(InPlace convert, std::string_view line, std::string& out)
{
    std::string buffer(line.size() + tovali::StringList::kReadSlack, '\0');
    std::memcpy(buffer.data(), line.data(), line.size());
    try {
        const std::size_t length = convert(buffer.data(), line.size(), buffer.size());
        tovali::fuzz::Check(length <= line.size(), "an in-place conversion never makes a line longer");
        out.assign(buffer.data(), length);
        return true;
    } catch (const tovali::ConversionError&) {
        return false;
    }
}

// From a copy with room to read past its end into a block of exactly the
// room the conversion may write, so that a write past it is caught.
bool ConvertedInto(Into convert, std::string_view line, std::string& out)
{
    std::string buffer(line.size() + tovali::StringList::kReadSlack, '\0');
    std::memcpy(buffer.data(), line.data(), line.size());
    std::vector<char> block(line.size() + 1);
    try {
        const std::size_t length = convert(buffer.data(), line.size(), buffer.size(), block.data());
        tovali::fuzz::Check(length <= line.size(), "a conversion into a block never makes a line longer");
        out.assign(block.data(), length);
        return true;
    } catch (const tovali::ConversionError&) {
        return false;
    }
}

void AgreeInto(Convert copying, Into into, std::string_view line, const char* what)
{
    std::string a;
    std::string b;
    const bool convertedA = Converted(copying, line, a);
    const bool convertedB = ConvertedInto(into, line, b);
    tovali::fuzz::Check(convertedA == convertedB && (!convertedA || a == b), what);
}

void Agree(Convert copying, InPlace inPlace, std::string_view line, const char* what)
{
    std::string a;
    std::string b;
    const bool convertedA = Converted(copying, line, a);
    const bool convertedB = ConvertedInPlace(inPlace, line, b);
    tovali::fuzz::Check(convertedA == convertedB && (!convertedA || a == b), what);
}

// ASCII, half-width katakana and double-byte characters of the JIS X 0208
// rows (lead bytes 81..9F and E0..EF): what EUC-JP can hold. Other bytes go
// through the conversion's arithmetic into bytes no EUC-JP reader takes.
bool IsPlainSjis(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(line[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF)) || i + 1 == line.size()) return false;
        const unsigned t = static_cast<unsigned char>(line[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tovali;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    Agree(EucToSjis, EucToSjisInPlace, line, "EUC-JP in place agrees with the copy");
    Agree(Utf8ToSjis, Utf8ToSjisInPlace, line, "UTF-8 in place agrees with the copy");
    AgreeInto(EucToSjis, EucToSjisTo, line, "EUC-JP into a block agrees with the copy");
    if (line.find('\0') == std::string_view::npos) {
        Agree(Utf8ToSjis, Utf8ToSjisInPlaceNulFree, line, "UTF-8 in place without NUL agrees with the copy");
        AgreeInto(Utf8ToSjis, Utf8ToSjisNulFreeTo, line, "UTF-8 into a block without NUL agrees with the copy");
    }

    std::string utf8 = SjisToUtf8(line);
    std::string back;
    Converted(Utf8ToSjis, utf8, back);
    if (IsPlainSjis(line)) {
        std::string euc;
        std::string sjis;
        fuzz::Check(Converted(SjisToEuc, line, euc) && Converted(EucToSjis, euc, sjis) && sjis == line,
                    "Shift_JIS of the JIS X 0208 rows goes to EUC-JP and back unchanged");
    }
    return 0;
}
