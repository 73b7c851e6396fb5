// Code detection of a byte text and the line converters between Shift_JIS,
// EUC-JP, 7-bit JIS and UTF-8.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/text/stringlist.h"
#include "textcodes/textcode.h"

namespace tovali {

// A line that cannot be converted. The callers treat every such failure
// alike, so the message matters only where one is shown.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message of a failed conversion from UTF-8.
inline constexpr const char* kUtf8ConversionFailed = "UTF8の文字列変換に失敗しました.";

// Byte-order marks, a probe for UTF-8 in the first 1024 bytes, then DetectCode.
DetectedCode DetectTextCode(std::string_view text);
// The same over the lines as if each were followed by CR LF, without joining
// them: equals DetectTextCode(JoinedText(lines)).
DetectedCode DetectTextCode(const LineSource& lines);
// The byte-class scan that tells binary, JIS, EUC-JP and Shift_JIS apart.
DetectedCode DetectCode(std::string_view text);

struct BytePair {
    unsigned char first;
    unsigned char second;
    bool operator==(const BytePair&) const = default;
};

// One JIS X 0208 character (row and cell byte, 7-bit) as Shift_JIS bytes.
BytePair JisToSjis(unsigned char row, unsigned char cell);
// One Shift_JIS double-byte character as JIS bytes. Throws ConversionError for
// a first byte outside the double-byte ranges' arithmetic (0xA0, below 0x71
// or 0xA1..0xAF) or a second byte below 0x1F.
BytePair SjisToJis(unsigned char first, unsigned char second);

// Whole lines (without line end). Each throws ConversionError where noted.
std::string EucToSjis(std::string_view euc);    // the last byte is a first byte or 0x8E
std::string SjisToEuc(std::string_view sjis);   // the last byte is a lead byte; SjisToJis fails
std::string Utf8ToSjis(std::string_view utf8);  // up to the first NUL; kUtf8ConversionFailed
std::string SjisToUtf8(std::string_view sjis);  // up to the first NUL; never fails

// The same, replacing the contents of out, so a loop over many lines reuses
// one buffer. On failure out holds no useful bytes.
void EucToSjisInto(std::string_view euc, std::string& out);
void SjisToEucInto(std::string_view sjis, std::string& out);
void Utf8ToSjisInto(std::string_view utf8, std::string& out);
void SjisToUtf8Into(std::string_view sjis, std::string& out);

// The loader's two conversions over a line's own bytes, which they never make
// longer: the new length. Readable (at least length) is how many bytes from
// the line's start may be read; more than the line lets them scan whole
// words. They fail as EucToSjis and Utf8ToSjis do, leaving the bytes partly
// converted.
std::size_t EucToSjisInPlace(char* line, std::size_t length, std::size_t readable);
std::size_t Utf8ToSjisInPlace(char* line, std::size_t length, std::size_t readable);
// Utf8ToSjisInPlace for a line that holds no NUL, as no line of a list read
// from a file does: it does not look for one.
std::size_t Utf8ToSjisInPlaceNulFree(char* line, std::size_t length, std::size_t readable);
// The same two from a line's bytes into out, apart from them, with room for
// one byte more than the line: the loader converts a file's mapping into
// memory of its own. The UTF-8 one for a line that holds no NUL.
std::size_t EucToSjisTo(const char* line, std::size_t length, std::size_t readable, char* out);
std::size_t Utf8ToSjisNulFreeTo(const char* line, std::size_t length, std::size_t readable, char* out);

}  // namespace tovali
