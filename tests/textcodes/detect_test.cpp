/*
 * Pins the rules of DetectTextCode and DetectCode with a table of short texts. The table covers
 * byte order marks, the UTF-8 probe, control bytes that mean binary, JIS escapes and the bytes
 * that tell Shift_JIS from EUC-JP. Further tests place deciding bytes after ASCII runs of many
 * lengths. They also check that detection over a StringList's lines, whether appended, edited or
 * split from text, matches detection over the joined text.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/text/stringlist.h"
#include "textcodes/utilconvcode.h"

namespace tovali {
namespace {

struct DetectCase {
    const char* name;
    std::string text;
    DetectedCode expected;
};

std::string Ascii(std::size_t n) { return std::string(n, 'a'); }

// UTF-8 is probed only where it starts in the first 1024 bytes. After 1023 'a's the first sequence
// starts at index 1023 and decides UTF-8; after 1024 it starts at 1024 and the bytes read as
// Shift_JIS. A two-byte or four-byte sequence rules UTF-8 out. A control byte or 0xFF means binary
// except as the last byte, and 0x08 counts as text. An empty text is binary.
const DetectCase kDetectCases[] = {
    {"empty text", "", kDetectBinary},
    {"utf-16 le mark alone", "\xFF\xFE", kDetectUtf16LE},
    {"utf-16 le text",
     std::string("\xFF\xFE"
                 "A\0B\0\r\0\n\0",
                 10),
     kDetectUtf16LE},
    {"utf-16 be mark alone", "\xFE\xFF", kDetectUtf16BE},
    {"utf-8 mark and line end", "\xEF\xBB\xBF\r\n", kDetectUtf8Bom},
    {"utf-8 mark needs four bytes",
     "\xEF\xBB\xBF"
     "A",
     kDetectUtf8Bom},
    {"utf-8 mark alone is no mark", "\xEF\xBB\xBF", kDetectEucOrSjis},
    {"ascii", "ABC\r\n", kDetectUndecided},
    {"one utf-8 character is not probed", "\xE3\x81\x82\r\n", kDetectSjis},
    {"two utf-8 characters", "\xE3\x81\x82\xE3\x81\x84\r\n", kDetectUtf8},
    {"utf-8 at position 1023 is probed", Ascii(1023) + "\xE3\x81\x82\xE3\x81\x84\r\n", kDetectUtf8},
    {"utf-8 at position 1024 is not", Ascii(1024) + "\xE3\x81\x82\xE3\x81\x84\r\n", kDetectSjis},
    {"e0 sequence", "\xE0\xA4\xB9\xE0\xA4\xBF\r\n", kDetectUtf8},
    {"e0 needs a0 or above", "\xE0\x9F\xB9\xE0\xA4\xBF\r\n", kDetectSjis},
    {"two-byte sequence rules utf-8 out", "caf\xC3\xA9 au lait\r\n", kDetectEucOrSjis},
    {"two-byte sequence after a good one", "\xE3\x81\x82\xC3\xA9xx\r\n", kDetectSjis},
    {"four-byte sequence rules utf-8 out", "\xF0\x9F\x98\x80\xE3\x81\x82\r\n", kDetectEuc},
    {"control byte in the first 1024",
     "ab\x05"
     "cd\r\n",
     kDetectBinary},
    {"control byte at 2000 found by the scan",
     Ascii(2000) + "\x05"
                   "bbb\r\n",
     kDetectBinary},
    {"0x08 is text",
     "\x08"
     "abc\r\n",
     kDetectUndecided},
    {"ff near the start",
     "a\xFF"
     "bc\r\n",
     kDetectBinary},
    {"ff as the last byte", "abc\xFF", kDetectUndecided},
    {"control as the last byte", "abc\x01", kDetectUndecided},
    {"one ff alone", "\xFF", kDetectUndecided},
    {"one half-width kana", "\xB1\r\n", kDetectSjis},
    {"two half-width kana", "\xB1\xB2\r\n", kDetectEucOrSjis},
    {"three half-width kana", "\xB1\xB2\xB3\r\n", kDetectSjis},
    {"euc kana", "\x8E\xB1\x8E\xB2\x8E\xB3\r\n", kDetectEucOrSjis},
    {"8e then sjis second byte", "\x8E\x40\r\n", kDetectSjis},
    {"8e then nothing decides", "\x8E\x3F\r\n", kDetectUndecided},
    {"8e then fd", "\x8E\xFD\r\n", kDetectUndecided},
    {"follow-up scan finds 9c",
     "\xB1\xE5"
     "AB\x9C\r\n",
     kDetectSjis},
    {"follow-up scan ignores 9d",
     "\xB1\xE5"
     "AB\x9D\r\n",
     kDetectEucOrSjis},
    {"follow-up scan finds fd",
     "\xB1\xE5"
     "AB\xFD\r\n",
     kDetectEuc},
    {"escape that ends a follow-up scan is passed over",
     "\xB1\xE5"
     "AB\x1B$B\r\n",
     kDetectEucOrSjis},
    {"follow-up scan stops below 0x40", "\xB1\xE5 \x9C\r\n", kDetectSjis},
    {"follow-up scan to the end",
     "\xB1\xE5"
     "AB",
     kDetectEucOrSjis},
    {"jis escape b", "x\x1B$Bx\r\n", kDetectJisB},
    {"jis escape at", "\x1B$@\r\n", kDetectJisAt},
    {"ascii escape decides nothing", "\x1B(B\r\n", kDetectUndecided},
    {"byte after escape is not classified", "\x1B\x83\x40\r\n", kDetectUndecided},
    {"escape after a deciding byte", "\x83\x65\x1B$B\r\n", kDetectSjis},
    {"escape after ambiguous bytes", "\xA5\xC6\x1B$B\r\n", kDetectJisB},
    {"escape cut at the end", "ab\x1B$", kDetectUndecided},
    {"escape alone", "\x1B$", kDetectUndecided},
    {"sjis word", "\x83\x65\x83\x58\x83\x67\r\n", kDetectSjis},
    {"euc word stays ambiguous", "\xA5\xC6\xA5\xB9\xA5\xC8\r\n", kDetectEucOrSjis},
    {"euc second byte f0-fe", "\xC6\xFC\r\n", kDetectEuc},
    {"kana then a0", "\xB1\xA0\r\n", kDetectUndecided},
    {"e0-ef then sjis trail", "\xE0\x40\r\n", kDetectSjis},
    {"e0-ef then fd", "\xEA\xFD\r\n", kDetectEuc},
    {"e0-ef then euc trail", "\xEA\xA1\r\n", kDetectEucOrSjis},
    {"e0-ef then nothing decides", "\xE0\x3F\r\n", kDetectUndecided},
    {"f0-fe first byte", "\xF0\x40\r\n", kDetectEuc},
    {"80 and a0 decide nothing", "\x80\xA0\r\n", kDetectUndecided},
};

// The case name is streamed with each failure, so the failing row can be identified.
TEST(DetectTextCode, EdgeCases)
{
    for (const DetectCase& c : kDetectCases) EXPECT_EQ(DetectTextCode(c.text), c.expected) << c.name;
}

// A deciding byte after runs of ASCII of every length around the word sizes,
// and past the binary test's reach, in one text and over lines.
TEST(DetectTextCode, DecidingByteAfterAsciiOfAnyLength)
{
    // The last entry holds bytes that decide nothing: 0x7F, 0x08 and an escape whose following
    // byte selects no JIS set.
    const struct {
        std::string bytes;
        DetectedCode expected;
    } deciders[] = {
        {"\x05", kDetectBinary},
        {"\x1B$B", kDetectJisB},
        {"\x83\x40", kDetectSjis},
        {"\xF0\x40", kDetectEuc},
        {"\x7F\x08\x1B(", kDetectUndecided},
    };
    // A prefix of 1100 puts the deciding bytes past the first 1024 bytes, so they must be found by
    // the scan over the rest of the text.
    for (std::size_t prefix : {std::size_t{0}, std::size_t{1100}}) {
        for (std::size_t n = 0; n <= 40; ++n) {
            for (const auto& d : deciders) {
                const std::string line = std::string(prefix, '\t') + std::string(n, 'a') + d.bytes + "bc";
                EXPECT_EQ(DetectTextCode(line + "\r\n"), d.expected) << n << " " << d.bytes;
                // Here the prefix is a line of its own, so the decider sits in the second line
                // after n ASCII bytes.
                StringList list;
                list.Append(std::string(prefix, ' '));
                list.Append(std::string(n, 'a') + d.bytes + "bc");
                const DetectedCode overLines = DetectTextCode(list);
                EXPECT_EQ(overLines, d.expected) << n << " " << d.bytes;
                // As split from a file's bytes, which tells quiet texts.
                StringList split;
                // AssignText splits at both "\n" and "\r\n", giving the same two lines from
                // file-like bytes.
                split.AssignText(std::string(prefix, ' ') + "\n" + std::string(n, 'a') + d.bytes + "bc\r\n");
                EXPECT_EQ(DetectTextCode(split), d.expected) << n << " " << d.bytes;
            }
        }
    }
}

// No byte order mark or UTF-8 result ever comes back: EF BB BF is read as ordinary bytes, two
// UTF-8 characters read as Shift_JIS, and FF FE followed by text is binary. An empty text is
// undecided, where DetectTextCode calls it binary.
TEST(DetectCode, GivesNoMarksOrUtf8)
{
    EXPECT_EQ(DetectCode(""), kDetectUndecided);
    EXPECT_EQ(DetectCode("\xEF\xBB\xBF"), kDetectEucOrSjis);
    EXPECT_EQ(DetectCode("\xEF\xBB\xBF\r\n"), kDetectSjis);  // 0xBF pairs with CR
    EXPECT_EQ(DetectCode("\xE3\x81\x82\xE3\x81\x84\r\n"), kDetectSjis);
    EXPECT_EQ(DetectCode("\xFF\xFE"
                         "A"),
              kDetectBinary);
}

StringList ListOf(const std::vector<std::string>& lines)
{
    StringList list;
    for (const std::string& line : lines) list.Append(line);
    return list;
}

// The lines of a list must detect as their joined text would.
TEST(DetectTextCode, OverLinesEqualsOverJoinedText)
{
    // An empty list is binary like an empty text, while one empty line is undecided. A lone mark
    // line counts as a UTF-8 mark, unlike the same three bytes as a bare text.
    EXPECT_EQ(DetectTextCode(ListOf({})), kDetectBinary);
    EXPECT_EQ(DetectTextCode(ListOf({""})), kDetectUndecided);
    EXPECT_EQ(DetectTextCode(ListOf({"\xEF\xBB\xBF"})), kDetectUtf8Bom);
    // The line end stops the follow-up scan; 0x9C then starts a pair.
    EXPECT_EQ(DetectTextCode(ListOf({"\xB1\xE5", "\x9C"})), kDetectSjis);

    // Each byte here reaches some rule of the table: escapes and JIS set bytes, kana, lead and
    // trail bytes, 0x9C and 0xFD, mark bytes, 0xFF and a control byte.
    const char alphabet[] = {'a',    ' ',    '\x1B', '$',    'B',    '@',    '(',    '\x8E', '\xB1', '\xE5',
                             '\x9C', '\xFD', '\x83', '\xE3', '\x81', '\x82', '\xC3', '\xFF', '\x05', '\xEF',
                             '\xBB', '\xBF', '\xFE', '\xA5', '\xF0', '\xA0', '\x80', '\xE0'};
    std::mt19937 random(3);
    for (int round = 0; round < 3000; ++round) {
        // Up to five lines. Every 50th round allows lines up to 599 bytes, so the joined text runs
        // past the 1024-byte probe.
        std::vector<std::string> lines(random() % 6);
        const bool longText = round % 50 == 0;
        for (std::string& line : lines) {
            line.resize(random() % (longText ? 600 : 5));
            // Mostly ASCII, so that scans run far before a byte decides.
            for (char& c : line) c = random() % 3 ? 'a' : alphabet[random() % sizeof alphabet];
        }
        StringList list = ListOf(lines);
        // Every third round edits four random lines. Each keeps the first half of its old content
        // and sometimes gains up to 299 'a's and one alphabet byte.
        if (round % 3 == 0 && !lines.empty()) {
            // Edited lines: shorter ones leave old bytes behind them, longer
            // ones move to the end of the buffer.
            for (int edit = 0; edit < 4; ++edit) {
                const std::size_t index = random() % lines.size();
                std::string line(list[index].substr(0, list[index].size() / 2));
                if (random() % 2) line += std::string(random() % 300, 'a') + alphabet[random() % sizeof alphabet];
                list.Set(index, line);
            }
        }
        // The joined text is the reference, both for the edited list and for a list split back
        // from that text.
        ASSERT_EQ(DetectTextCode(list), DetectTextCode(JoinedText(list))) << round;
        StringList split;
        split.AssignText(JoinedText(list));
        ASSERT_EQ(DetectTextCode(split), DetectTextCode(JoinedText(list))) << round;
    }
}

}  // namespace
}  // namespace tovali
