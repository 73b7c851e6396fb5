// The byte rules of Shift_JIS (code page 932): which bytes begin and end a
// double-byte character, how long a character is, and what a pair decodes
// and upper-cases to. The code page, the panes' cell grid, their painter and
// their search all go by these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tovali::sjis {

// Lead bytes of a double-byte character: 0x81-0x9F, 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes that can follow a lead byte as its second byte: 0x40-0x7E, 0x80-0xFC.
constexpr bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The bytes of the character at pos as the code page decodes it: 2 for a lead
// byte followed by a trail byte; a lead byte followed by any other byte, or by
// nothing, stands alone and the next byte is read on its own.
constexpr std::size_t CharLength(std::string_view text, std::size_t pos)
{
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                   IsTrailByte(static_cast<unsigned char>(text[pos + 1]))
               ? 2
               : 1;
}

// The bytes of the character at pos on the panes' cell grid: 2 for a lead
// byte with any byte after it. Unlike the decoder, the grid never splits a
// lead byte from the byte after it, so that a damaged pair keeps its two
// cells and the caret and the selection never stand between them.
constexpr std::size_t CellCharLength(std::string_view text, std::size_t pos)
{
    return IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// What a stray lead byte, an undefined pair or a cut pair decodes to.
inline constexpr char16_t kUndefinedPair = u'\u30FB';

// The character of one byte that is not a lead byte; a lead byte on its own
// gives kUndefinedPair.
char16_t DecodeSingle(unsigned char c);

// The character of a lead byte and the byte after it: kUndefinedPair for a
// pair the code page does not define, or whose second byte is no trail byte.
char16_t DecodePair(unsigned char lead, unsigned char trail);

// The upper case of a double-byte letter (full-width Latin, Greek, Cyrillic,
// the small roman numerals) whose upper case is again a double-byte character, as lead << 8 | trail;
// every other pair gives itself.
std::uint16_t UpperPair(unsigned char lead, unsigned char trail);

}  // namespace tovali::sjis
