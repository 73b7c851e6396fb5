// The tables behind the Shift_JIS conversions: every pair of bytes decoded,
// every UTF-16 unit encoded, and the upper case of every double-byte letter.
// They are the system's conversions (iconv's CP932, the C library's
// upper-casing) asked one character at a time, which takes several
// milliseconds: more than a check of two small files takes in all. So they
// are asked once, when the program is built, and the program holds the
// answers as constant data (Compiled); tests hold that copy to the system's.
#pragma once

#include <array>
#include <cstdint>

namespace tovali::codepage::tables {

// In the pair table: the second byte cannot be a trail byte, so the lead byte
// stands alone (as kUndefinedPair) and the next byte is read on its own. This
// keeps an ASCII byte after a stray lead byte visible.
constexpr char16_t kLeadAlone = 0;
constexpr char kDefaultChar = '?';

// The code page's bytes for one character, ready to be stored as they are:
// two bytes (the second unused when length is 1), their count, and whether
// they are the default character.
struct EncodedChar {
    char bytes[2];
    std::uint8_t length;
    std::uint8_t defaulted;
};

// What a character the code page has no bytes for is stored as.
constexpr EncodedChar kDefaultEncoded{{kDefaultChar, 0}, 1, 1};

struct Tables {
    std::array<char16_t, 256> single{};            // bytes that are no lead byte
    std::array<char16_t, 65536> pair{};            // lead << 8 | trail
    std::array<std::uint16_t, 65536> upperPair{};  // pair -> its upper-case pair, or 0
    std::array<EncodedChar, 65536> encoded{};      // UTF-16 unit -> its bytes
};

// The tables as the system's conversions give them now.
void BuildFromSystem(Tables& t);

// The tables as they were given when the program was built.
const Tables& Compiled();

}  // namespace tovali::codepage::tables
