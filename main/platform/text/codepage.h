// The system's ANSI code page (Shift_JIS, code page 932) and UTF-8, converted
// the way the Windows conversions do it, on top of glibc iconv.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/sjisbytes.h"

namespace tovali::codepage {

// The byte rules live in sjisbytes.h; these names stay for the callers that
// know them from here.
using sjis::IsLeadByte;
using sjis::IsTrailByte;

// The length of the leading run of ASCII bytes (below 0x80).
std::size_t AsciiRunLength(const char* text, std::size_t n);

// MultiByteToWideChar(932, 0): never fails. Single bytes 0x80, 0xA0, 0xFD,
// 0xFE, 0xFF give U+0080, U+F8F0..U+F8F3; an undefined or cut double-byte pair
// gives U+30FB. NUL bytes are converted like any other byte.
std::u16string SjisToUtf16(std::string_view sjis);
// The same into a buffer the caller keeps, so that line after line reuses its room.
void SjisToUtf16Into(std::string_view sjis, std::u16string& out);

// WideCharToMultiByte(932, 0): a character the code page lacks becomes '?'.
// When usedDefault is given it tells whether that happened.
std::string Utf16ToSjis(std::u16string_view text, bool* usedDefault = nullptr);

// Code page 65001 with flags 0: an invalid UTF-8 sequence gives U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);

// Shortcuts for the windows, which hold Qt strings (UTF-16/UTF-8) on screen
// and Shift_JIS bytes in their texts.
std::string Utf8ToSjis(std::string_view utf8, bool* usedDefault = nullptr);
std::string SjisToUtf8(std::string_view sjis);

// The same, appending to out, so that a loop over many lines reuses one buffer.
// The input must not be a view of out.
void Utf8ToSjisAppend(std::string_view utf8, std::string& out, bool* usedDefault = nullptr);
void SjisToUtf8Append(std::string_view sjis, std::string& out);

// Utf8ToSjis over the bytes themselves, which it never makes longer; the new
// length. Readable is how many bytes from text may be read (at least length):
// room past the line lets the conversion read a whole word at a time.
std::size_t Utf8ToSjisInPlace(char* text, std::size_t length, std::size_t readable, bool* usedDefault = nullptr);
// The same from utf8 into out, which has room for length + 1 bytes, or is
// utf8 itself.
std::size_t Utf8ToSjisTo(const char* utf8, std::size_t length, std::size_t readable, char* out,
                         bool* usedDefault = nullptr);

// CharUpperBuffA on code page 932: ASCII letters, and double-byte letters whose
// upper case is again a double-byte character (full-width Latin, Greek,
// Cyrillic, the small roman numerals); a trail byte is never touched.
void UpperCaseInPlace(std::string& sjis);

}  // namespace tovali::codepage
