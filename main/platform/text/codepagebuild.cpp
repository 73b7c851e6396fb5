// Asks the system's conversions for the code-page tables, a character at a
// time. Built into the table maker, which writes the program's copy, and
// into the tests, which hold that copy to it.
#include "platform/text/codepagetables.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <stdexcept>
#include <string>

#include "platform/text/sjisbytes.h"

namespace tovali::codepage::tables {
namespace {

using sjis::IsLeadByte;
using sjis::IsTrailByte;
using sjis::kUndefinedPair;

constexpr char16_t kReplacement = u'\uFFFD';

// Windows' code page 932 maps these single bytes, which iconv rejects.
struct SingleByteExtra {
    unsigned char byte;
    char16_t unit;
};
constexpr SingleByteExtra kSingleByteExtras[] = {
    {0x80, u'\u0080'}, {0xA0, u'\uF8F0'}, {0xFD, u'\uF8F1'}, {0xFE, u'\uF8F2'}, {0xFF, u'\uF8F3'},
};

// The simple upper-case mapping of Unicode, as the C library's UTF-8 locale
// holds it: the upper-casing table is derived from it over every character
// of the code page, so that no script of double-byte letters is left out by
// hand (full-width Latin, Greek, Cyrillic, the small roman numerals).
class UnicodeUpperCase {
public:
    UnicodeUpperCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{}))
    {
        if (!locale_) throw std::runtime_error("the locale C.UTF-8 is missing: no upper-casing of letters");
    }
    ~UnicodeUpperCase() { freelocale(locale_); }
    UnicodeUpperCase(const UnicodeUpperCase&) = delete;
    UnicodeUpperCase& operator=(const UnicodeUpperCase&) = delete;

    char32_t operator()(char32_t u) const { return static_cast<char32_t>(towupper_l(static_cast<wint_t>(u), locale_)); }

private:
    locale_t locale_;
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
        }
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts one whole character; the output's length, or 0 when iconv
    // rejects the input or leaves part of it.
    std::size_t Convert(const char* in, std::size_t inLength, char* out, std::size_t outSize)
    {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in);
        char* op = out;
        std::size_t il = inLength;
        std::size_t ol = outSize;
        if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return 0;
        return outSize - ol;
    }

private:
    iconv_t cd_;
};

void BuildDecodeTables(Tables& t)
{
    Iconv toUtf16("UTF-16LE", "CP932");
    char out[8];
    for (unsigned b = 0; b < 256; ++b) {
        if (IsLeadByte(static_cast<unsigned char>(b))) continue;
        const char in = static_cast<char>(b);
        if (toUtf16.Convert(&in, 1, out, sizeof out) == 2) {
            t.single[b] =
                static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
        } else {
            t.single[b] = kReplacement;
        }
    }
    for (const SingleByteExtra& e : kSingleByteExtras) t.single[e.byte] = e.unit;

    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0; trail < 256; ++trail) {
            char16_t& slot = t.pair[lead << 8 | trail];
            if (!IsTrailByte(static_cast<unsigned char>(trail))) {
                slot = kLeadAlone;
                continue;
            }
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            if (toUtf16.Convert(in, 2, out, sizeof out) == 2) {
                slot =
                    static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
            } else {
                slot = kUndefinedPair;
            }
        }
    }
}

// iconv's own choice among duplicates (NEC row 13 before the IBM rows, JIS
// X 0208 before both, the IBM rows before the NEC-selected ones) is the one
// Windows makes, and its compatibility mappings (U+00A5 to 0x5C, U+301C to
// 0x8160...) stand in for Windows' best-fit conversion under flags 0.
void BuildEncodeTable(Tables& t)
{
    t.encoded.fill(kDefaultEncoded);
    Iconv fromUtf16("CP932", "UTF-16LE");
    char out[8];
    for (unsigned u = 0; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        const std::size_t n = fromUtf16.Convert(in, 2, out, sizeof out);
        if (n == 1) {
            t.encoded[u] = EncodedChar{{out[0], 0}, 1, 0};
        } else if (n == 2) {
            t.encoded[u] = EncodedChar{{out[0], out[1]}, 2, 0};
        }
    }
    for (const SingleByteExtra& e : kSingleByteExtras) {
        t.encoded[e.unit] = EncodedChar{{static_cast<char>(e.byte), 0}, 1, 0};
    }
}

// Every double-byte letter whose upper case is again one double-byte
// character maps to that character; an upper case the code page lacks, or
// holds in one byte, leaves the letter as it is.
void BuildUpperTable(Tables& t)
{
    const UnicodeUpperCase upperCase;
    for (unsigned index = 0x8100; index < 0x10000; ++index) {
        const char16_t u = t.pair[index];
        if (!IsLeadByte(static_cast<unsigned char>(index >> 8)) || u == kLeadAlone) continue;
        const char32_t upper = upperCase(u);
        if (upper == u || upper >= 0x10000) continue;
        const EncodedChar& e = t.encoded[upper];
        if (e.length == 2) {
            t.upperPair[index] = static_cast<std::uint16_t>(static_cast<unsigned char>(e.bytes[0]) << 8 |
                                                            static_cast<unsigned char>(e.bytes[1]));
        }
    }
}

}  // namespace

void BuildFromSystem(Tables& t)
{
    BuildDecodeTables(t);
    BuildEncodeTable(t);
    BuildUpperTable(t);
}

}  // namespace tovali::codepage::tables
