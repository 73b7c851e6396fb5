#include "platform/text/codepage.h"

#include "platform/text/codepagetables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tovali::codepage {
namespace {

std::string Pair(unsigned lead, unsigned trail)
{
    return std::string{static_cast<char>(lead), static_cast<char>(trail)};
}

std::string Bytes(unsigned value)
{
    return value > 0xFF ? Pair(value >> 8, value & 0xFF) : std::string(1, static_cast<char>(value));
}

struct DecodeCase {
    unsigned bytes;
    char16_t unit;
};

// The characters where code page tables disagree, and the bytes Windows maps
// although iconv rejects them.
const DecodeCase kDecodeCases[] = {
    {0x5C, u'\\'},       {0x7E, u'~'},        {0x815C, u'\u2015'}, {0x815F, u'\uFF3C'}, {0x8160, u'\uFF5E'},
    {0x8161, u'\u2225'}, {0x817C, u'\uFF0D'}, {0x8191, u'\uFFE0'}, {0x8192, u'\uFFE1'}, {0x81CA, u'\uFFE2'},
    {0x8740, u'\u2460'}, {0x8754, u'\u2160'}, {0x8782, u'\u2116'}, {0x878A, u'\u3231'}, {0x8790, u'\u2252'},
    {0x879C, u'\u222A'}, {0xED40, u'\u7E8A'}, {0xEEEF, u'\u2170'}, {0xEEF9, u'\uFFE2'}, {0xEEFC, u'\uFF02'},
    {0xFA40, u'\u2170'}, {0xFA54, u'\uFFE2'}, {0xFA5B, u'\u2235'}, {0xFA5C, u'\u7E8A'}, {0xFC4B, u'\u9ED1'},
    {0xF040, u'\uE000'}, {0xF9FC, u'\uE757'}, {0xA1, u'\uFF61'},   {0xDF, u'\uFF9F'},   {0x80, u'\u0080'},
    {0xA0, u'\uF8F0'},   {0xFD, u'\uF8F1'},   {0xFE, u'\uF8F2'},   {0xFF, u'\uF8F3'},   {0x8145, u'\u30FB'},
};

// The program holds the tables as the system's conversions gave them when it
// was built; this system's conversions give the same.
TEST(CodePage, TheCompiledTablesAreTheSystemsConversions)
{
    auto now = std::make_unique<tables::Tables>();
    tables::BuildFromSystem(*now);
    const tables::Tables& compiled = tables::Compiled();
    EXPECT_EQ(compiled.single, now->single);
    EXPECT_EQ(compiled.pair, now->pair);
    EXPECT_EQ(compiled.upperPair, now->upperPair);
    EXPECT_EQ(std::memcmp(compiled.encoded.data(), now->encoded.data(), sizeof now->encoded), 0);
}

TEST(CodePage, DecodesAsWindowsCodePage932)
{
    for (const DecodeCase& c : kDecodeCases) {
        EXPECT_EQ(SjisToUtf16(Bytes(c.bytes)), std::u16string(1, c.unit)) << std::hex << c.bytes;
    }
}

struct EncodeCase {
    char16_t unit;
    unsigned bytes;
};

const EncodeCase kEncodeCases[] = {
    // Duplicates: JIS X 0208 first, then NEC row 13, then the IBM rows.
    {u'\uFF5E', 0x8160},
    {u'\u2225', 0x8161},
    {u'\uFF0D', 0x817C},
    {u'\uFFE2', 0x81CA},
    {u'\u2252', 0x81E0},
    {u'\u2261', 0x81DF},
    {u'\u221A', 0x81E3},
    {u'\u2235', 0x81E6},
    {u'\u2160', 0x8754},
    {u'\u2116', 0x8782},
    {u'\u3231', 0x878A},
    {u'\u2170', 0xFA40},
    {u'\u7E8A', 0xFA5C},
    {u'\uFF02', 0xFA57},
    {u'\uE000', 0xF040},
    // Windows' own single bytes.
    {u'\u0080', 0x80},
    {u'\uF8F0', 0xA0},
    {u'\uF8F1', 0xFD},
    {u'\uF8F2', 0xFE},
    {u'\uF8F3', 0xFF},
    {u'\\', 0x5C},
    {u'~', 0x7E},
    {u'\uFF61', 0xA1},
    // Characters of other Japanese tables that have a close CP932 character.
    {u'\u00A5', 0x5C},
    {u'\u203E', 0x7E},
    {u'\u301C', 0x8160},
    {u'\u2016', 0x8161},
    {u'\u2212', 0x817C},
    {u'\u00A2', 0x8191},
    {u'\u00A3', 0x8192},
    {u'\u00AC', 0x81CA},
};

TEST(CodePage, EncodesAsWindowsCodePage932)
{
    for (const EncodeCase& c : kEncodeCases) {
        bool defaulted = true;
        EXPECT_EQ(Utf16ToSjis(std::u16string(1, c.unit), &defaulted), Bytes(c.bytes)) << std::hex << int(c.unit);
        EXPECT_FALSE(defaulted);
    }
}

TEST(CodePage, CharacterTheCodePageLacksBecomesQuestionMark)
{
    const std::u16string cases[] = {
        u"\u00E9", u"\u4E02", u"\uFFFD", u"\U0001F600", std::u16string(1, u'\xD800'), std::u16string(1, u'\xDC00'),
    };
    for (const std::u16string& text : cases) {
        bool defaulted = false;
        EXPECT_EQ(Utf16ToSjis(text, &defaulted), "?");
        EXPECT_TRUE(defaulted);
    }
    EXPECT_EQ(Utf16ToSjis(u"a\u00E9b"), "a?b");
}

TEST(CodePage, BrokenDoubleByteCharacters)
{
    struct Case {
        std::string sjis;
        std::u16string text;
    } cases[] = {
        {"\x82", u"\u30FB"},  // lead byte cut at the end
        {"A\x82", u"A\u30FB"},
        {"\x82 a", u"\u30FB a"},  // no trail byte: the blank stays
        {std::string("\x82\0", 2), std::u16string(u"\u30FB\0", 2)},
        {"\x85\x40", u"\u30FB"},  // undefined pair: one character
        {"\xEB\x40x", u"\u30FBx"},
        {"\x82\xFD", u"\u30FB\uF8F1"},
        {"\x82\x7F", u"\u30FB\x7F"},
    };
    for (const Case& c : cases) EXPECT_EQ(SjisToUtf16(c.sjis), c.text) << c.sjis;
}

// Every pair decodes to something that encodes back to bytes giving the same
// character, and the round trip lands on the pair Windows prefers.
TEST(CodePage, EveryDoubleByteCharacterRoundTrips)
{
    int defined = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
            const std::string bytes = Pair(lead, trail);
            const std::u16string text = SjisToUtf16(bytes);
            ASSERT_EQ(text.size(), 1u);
            if (text == u"\u30FB" && bytes != "\x81\x45") continue;
            ++defined;
            bool defaulted = true;
            const std::string back = Utf16ToSjis(text, &defaulted);
            EXPECT_FALSE(defaulted) << std::hex << lead << trail;
            EXPECT_EQ(SjisToUtf16(back), text);
            const bool duplicateRow = lead == 0x87 || lead == 0xED || lead == 0xEE || lead == 0xFA;
            if (!duplicateRow) {
                EXPECT_EQ(back, bytes) << std::hex << lead << trail;
            }
        }
    }
    // JIS X 0208, NEC row 13, both IBM extensions and the user-defined area.
    EXPECT_GT(defined, 9000);
}

TEST(CodePage, InvalidUtf8GivesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::u16string text;
    } cases[] = {
        {"\xC3", u"\uFFFD"},
        {"\x80z", u"\uFFFDz"},
        {"\xE3\x81"
         "A",
         u"\uFFFDA"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xFF", u"\uFFFD"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xE3\x81\x82", u"\u3042"},
        {"\xC3\xA9", u"\u00E9"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.text) << c.utf8;
}

TEST(CodePage, Utf16ToUtf8)
{
    EXPECT_EQ(Utf16ToUtf8(u"a\u3042\U0001F600"), "a\xE3\x81\x82\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(u""), "");
}

// The direct conversions must agree with the two steps through UTF-16.
TEST(CodePage, DirectConversionsAgreeWithUtf16Steps)
{
    std::string sjis;
    for (unsigned b = 0; b < 0x100; ++b) {
        if (!IsLeadByte(static_cast<unsigned char>(b))) sjis.push_back(static_cast<char>(b));
    }
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0; trail < 0x100; ++trail) sjis += Pair(lead, trail);
    }
    sjis += "\x82";
    const std::string utf8 = SjisToUtf8(sjis);
    EXPECT_EQ(utf8, Utf16ToUtf8(SjisToUtf16(sjis)));

    const std::string mixed = utf8 + "\xC3\xA9\xF0\x9F\x98\x80\xE3\x81\xFF\xED\xA0\x80\xC3";
    bool directDefaulted = false;
    bool stepDefaulted = false;
    EXPECT_EQ(Utf8ToSjis(mixed, &directDefaulted), Utf16ToSjis(Utf8ToUtf16(mixed), &stepDefaulted));
    EXPECT_EQ(directDefaulted, stepDefaulted);
    EXPECT_TRUE(directDefaulted);

    std::string appended = "x";
    Utf8ToSjisAppend("\xE3\x81\x82", appended);
    SjisToUtf8Append("\x82\xA0", appended);
    EXPECT_EQ(appended, "x\x82\xA0\xE3\x81\x82");
}

TEST(CodePage, UpperCaseNeverTouchesATrailByte)
{
    struct Case {
        std::string in;
        std::string out;
    } cases[] = {
        {"abc xyz ABC 09", "ABC XYZ ABC 09"},
        {"\x82\x81\x82\x9A", "\x82\x60\x82\x79"},                  // full-width a, z
        {"\x83\xBF\x83\xD6", "\x83\x9F\x83\xB6"},                  // alpha, omega
        {"\x84\x70\x84\x76\x84\x91", "\x84\x40\x84\x46\x84\x60"},  // a, yo, ya in Cyrillic
        {"\xFA\x40\xEE\xEF\xFA\x49", "\x87\x54\x87\x54\x87\x5D"},  // small roman one (both), ten
        {"\x8A\x61\x8C\x7A\x91\x61", "\x8A\x61\x8C\x7A\x91\x61"},  // kanji whose trail is a..z
        {"\x82\x60", "\x82\x60"},
        {"\xB1\xB2", "\xB1\xB2"},  // half-width katakana
        {"\x82", "\x82"},
        {"\x82 a", "\x82 A"},  // no trail byte after the lead
        {"a\x88\x9F"
         "b",
         "A\x88\x9F"
         "B"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        UpperCaseInPlace(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(CodePage, LeadAndTrailBytes)
{
    const std::vector<unsigned> leads = {0x81, 0x9F, 0xE0, 0xFC};
    const std::vector<unsigned> notLeads = {0x00, 0x7F, 0x80, 0xA0, 0xA1, 0xDF, 0xFD, 0xFF};
    for (unsigned c : leads) EXPECT_TRUE(IsLeadByte(static_cast<unsigned char>(c))) << c;
    for (unsigned c : notLeads) EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(c))) << c;
    for (unsigned c : {0x40u, 0x7Eu, 0x80u, 0xFCu}) EXPECT_TRUE(IsTrailByte(static_cast<unsigned char>(c))) << c;
    for (unsigned c : {0x00u, 0x3Fu, 0x7Fu, 0xFDu}) EXPECT_FALSE(IsTrailByte(static_cast<unsigned char>(c))) << c;
}

// The double-byte letters that have an upper case in the code page: full-width
// a-z, Greek, Cyrillic in its two runs around the gap at 0x847F, and the small
// roman numerals one to ten, held twice (IBM's and NEC-selected IBM's rows),
// whose upper case is the NEC row's.
unsigned ExpectedUpperPair(unsigned pair)
{
    if (pair >= 0xFA40 && pair <= 0xFA49) return pair - 0xFA40 + 0x8754;
    if (pair >= 0xEEEF && pair <= 0xEEF8) return pair - 0xEEEF + 0x8754;
    if (pair >= 0x8281 && pair <= 0x829A) return pair - 0x21;
    if (pair >= 0x83BF && pair <= 0x83D6) return pair - 0x20;
    if (pair >= 0x8470 && pair <= 0x847E) return pair - 0x30;
    if (pair >= 0x8480 && pair <= 0x8491) return pair - 0x31;
    return pair;
}

// One folding rule for the comparison's upper-casing and the panes' search,
// over every pair of bytes. Where they part is only the question of what makes
// a character: upper-casing leaves a lead byte before a byte that is no trail
// byte alone and upper-cases that byte on its own, while the panes' grid (and
// so their search) takes the two bytes as one character that folds to itself.
TEST(CodePage, UpperCasingOfEveryPairOfBytes)
{
    for (unsigned pair = 0; pair < 0x10000; ++pair) {
        const auto b0 = static_cast<unsigned char>(pair >> 8);
        const auto b1 = static_cast<unsigned char>(pair & 0xFF);
        const bool isPair = IsLeadByte(b0) && IsTrailByte(b1);
        const unsigned folded = sjis::UpperPair(b0, b1);
        ASSERT_EQ(folded, isPair ? ExpectedUpperPair(pair) : pair) << std::hex << pair;

        std::string upper = Pair(b0, b1);
        UpperCaseInPlace(upper);
        const auto single = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 0x20u : c; };
        const unsigned expected = isPair ? folded : (IsLeadByte(b0) ? b0 : single(b0)) << 8 | single(b1);
        ASSERT_EQ(upper, Pair(expected >> 8, expected & 0xFF)) << std::hex << pair;
    }
}

// Decoding goes by the same byte rules: a lead byte before a trail byte is one
// character, anything else is read a byte at a time.
TEST(CodePage, CharacterLengthAndPairDecoding)
{
    EXPECT_EQ(sjis::CharLength("\x82\xa0", 0), 2u);
    EXPECT_EQ(sjis::CharLength("\x82"
                               "a",
                               0),
              2u);
    EXPECT_EQ(sjis::CharLength("\x82\x3f", 0), 1u);
    EXPECT_EQ(sjis::CharLength("\x82", 0), 1u);
    EXPECT_EQ(sjis::CharLength("a\x82", 0), 1u);
    EXPECT_EQ(sjis::DecodePair(0x82, 0xA0), u'\u3042');
    EXPECT_EQ(sjis::DecodePair(0x82, 0x3F), sjis::kUndefinedPair);
    EXPECT_EQ(sjis::DecodePair(0x41, 0x41), sjis::kUndefinedPair);
    EXPECT_EQ(sjis::DecodeSingle(0x82), sjis::kUndefinedPair);
    EXPECT_EQ(sjis::DecodeSingle(0xB1), u'\uFF71');
    EXPECT_EQ(sjis::DecodeSingle(0xA0), u'\uF8F0');
    for (unsigned pair = 0x8100; pair < 0x10000; ++pair) {
        const std::string bytes = Pair(pair >> 8, pair & 0xFF);
        if (sjis::CharLength(bytes, 0) != 2) continue;
        ASSERT_EQ(sjis::DecodePair(bytes[0], bytes[1]), SjisToUtf16(bytes).front()) << std::hex << pair;
    }
}

}  // namespace
}  // namespace tovali::codepage
