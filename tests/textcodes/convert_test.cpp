#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "textcodes/utilconvcode.h"

namespace tovali {
namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct LineCase {
    const char* name;
    std::string sjis;
    std::string euc;
};

const LineCase kBothWays[] = {
    {"katakana word", "\x83\x65\x83\x58\x83\x67", "\xA5\xC6\xA5\xB9\xA5\xC8"},
    {"half-width katakana", "\xB1\xB2\xB3", "\x8E\xB1\x8E\xB2\x8E\xB3"},
    {"ascii", "abc 123 ~\\", "abc 123 ~\\"},
    {"empty", "", ""},
    {"mixed",
     "A\x93\xFA\xB1"
     "b",
     "A\xC6\xFC\x8E\xB1"
     "b"},
    {"nec row 13 by the same arithmetic", "\x87\x40", "\xAD\xA1"},
};

TEST(EucConversion, BothWays)
{
    for (const LineCase& c : kBothWays) {
        EXPECT_EQ(SjisToEuc(c.sjis), c.euc) << c.name;
        EXPECT_EQ(EucToSjis(c.euc), c.sjis) << c.name;
    }
}

TEST(EucConversion, OneWayCases)
{
    EXPECT_EQ(EucToSjis("\x80\xFF"), "\x80\xFF");
    EXPECT_EQ(EucToSjis("\xA4\x41"), "\x82\xBF");  // a first byte takes an ASCII byte too
    EXPECT_EQ(SjisToEuc("\x82\x1F"), "\xA3\x80");
    EXPECT_EQ(EucToSjis(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(EucConversion, Failures)
{
    const std::string eucFailures[] = {"\xA4", "ab\xA4", "\x8E", "x\x8E"};
    for (const std::string& line : eucFailures) EXPECT_THROW(EucToSjis(line), ConversionError) << line;
    const std::string sjisFailures[] = {"\x82", "ab\x82", "\xA0\x40", "\x82\t", std::string("\x82\0", 2), "\xE0"};
    for (const std::string& line : sjisFailures) EXPECT_THROW(SjisToEuc(line), ConversionError) << line;
}

TEST(JisArithmetic, StandardBytes)
{
    EXPECT_EQ(JisToSjis(0x21, 0x21), (BytePair{0x81, 0x40}));
    EXPECT_EQ(JisToSjis(0x24, 0x22), (BytePair{0x82, 0xA0}));
    EXPECT_EQ(JisToSjis(0x30, 0x21), (BytePair{0x88, 0x9F}));
    EXPECT_EQ(JisToSjis(0x74, 0x26), (BytePair{0xEA, 0xA4}));
    EXPECT_EQ(JisToSjis(0x7E, 0x7F), (BytePair{0xEF, 0xFD}));
    EXPECT_EQ(JisToSjis(0x7F, 0x7F), (BytePair{0xF0, 0x9F}));
    EXPECT_EQ(SjisToJis(0x82, 0x1F), (BytePair{0x23, 0x00}));
    EXPECT_EQ(SjisToJis(0xFF, 0xFF), (BytePair{0x9E, 0x81}));
}

TEST(JisArithmetic, InverseOverEveryRowAndCell)
{
    for (unsigned row = 0x21; row <= 0x7E; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            const BytePair s = JisToSjis(static_cast<unsigned char>(row), static_cast<unsigned char>(cell));
            ASSERT_TRUE(codepage::IsLeadByte(s.first)) << row << " " << cell;
            ASSERT_TRUE(codepage::IsTrailByte(s.second)) << row << " " << cell;
            ASSERT_EQ(SjisToJis(s.first, s.second),
                      (BytePair{static_cast<unsigned char>(row), static_cast<unsigned char>(cell)}));
        }
    }
}

TEST(JisArithmetic, Failures)
{
    const BytePair failures[] = {{0xA0, 0x40}, {0x50, 0x40}, {0xA5, 0x40}, {0x82, 0x1E}, {0x82, 0x09}, {0x70, 0x40}};
    for (const BytePair& p : failures) EXPECT_THROW(SjisToJis(p.first, p.second), ConversionError) << int(p.first);
}

// Every JIS X 0208 character the code page defines, through EUC-JP and
// through UTF-8 and back.
TEST(LineConversion, EveryJisCharacterRoundTrips)
{
    int characters = 0;
    for (unsigned row = 0x21; row <= 0x74; ++row) {
        for (unsigned cell = 0x21; cell <= 0x7E; ++cell) {
            const BytePair pair = JisToSjis(static_cast<unsigned char>(row), static_cast<unsigned char>(cell));
            const std::string sjis{static_cast<char>(pair.first), static_cast<char>(pair.second)};
            const std::u16string text = codepage::SjisToUtf16(sjis);
            if (text == u"\u30FB" && sjis != "\x81\x45") continue;
            ++characters;
            const std::string euc = SjisToEuc(sjis);
            ASSERT_EQ(euc, (std::string{static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)}));
            ASSERT_EQ(EucToSjis(euc), sjis);
            const std::string utf8 = SjisToUtf8(sjis);
            ASSERT_EQ(codepage::Utf8ToUtf16(utf8), text);
            // Row 13 holds duplicates of row 2 characters, which come back
            // as their row 2 bytes.
            if (row == 0x2D) {
                ASSERT_EQ(codepage::SjisToUtf16(Utf8ToSjis(utf8)), text);
            } else {
                ASSERT_EQ(Utf8ToSjis(utf8), sjis) << std::hex << row << " " << cell;
            }
        }
    }
    // JIS X 0208 holds 6879 characters; the code page adds the 83 of row 13.
    EXPECT_EQ(characters, 6879 + 83);
}

TEST(Utf8Conversion, Lines)
{
    EXPECT_EQ(Utf8ToSjis("\xE6\x97\xA5\xE6\x9C\xAC"), "\x93\xFA\x96\x7B");
    EXPECT_EQ(Utf8ToSjis("caf\xC3\xA9"), "caf?");
    EXPECT_EQ(Utf8ToSjis("a\xFF"
                         "b"),
              "a?b");
    EXPECT_EQ(Utf8ToSjis(""), "");
    EXPECT_EQ(SjisToUtf8(""), "");
    EXPECT_EQ(SjisToUtf8("abc"), "abc");
    EXPECT_EQ(SjisToUtf8(Repeat("\xB1", 10)).size(), 30u);
    EXPECT_EQ(SjisToUtf8(Repeat("\x93\xFA", 10)).size(), 30u);
    EXPECT_EQ(SjisToUtf8("\x82"), "\xE3\x83\xBB");
}

TEST(Utf8Conversion, StopsAtTheFirstNul)
{
    EXPECT_EQ(Utf8ToSjis(std::string("\xE6\x97\xA5\0\xE6\x9C\xAC", 7)), "\x93\xFA");
    EXPECT_EQ(SjisToUtf8(std::string("\x93\xFA\0\x96\x7B", 5)), "\xE6\x97\xA5");
    EXPECT_EQ(Utf8ToSjis(std::string("\0abc", 4)), "");
    // In place too, with the rest of the line readable.
    std::string line("\xE6\x97\xA5\0\xE6\x9C\xAC", 7);
    ASSERT_EQ(Utf8ToSjisInPlace(line.data(), line.size(), line.size()), 2u);
    EXPECT_EQ(line.substr(0, 2), "\x93\xFA");
    // A lead byte before the NUL is cut there.
    EXPECT_EQ(SjisToUtf8(std::string("\x82\0"
                                     "A",
                                     3)),
              "\xE3\x83\xBB");
}

TEST(LineConversion, IntoReplacesTheBuffer)
{
    std::string out = "old contents";
    EucToSjisInto("\xA4\xA2", out);
    EXPECT_EQ(out, "\x82\xA0");
    SjisToEucInto("\x82\xA0", out);
    EXPECT_EQ(out, "\xA4\xA2");
    Utf8ToSjisInto("\xE3\x81\x82", out);
    EXPECT_EQ(out, "\x82\xA0");
    SjisToUtf8Into("\x82\xA0", out);
    EXPECT_EQ(out, "\xE3\x81\x82");
}

}  // namespace
}  // namespace tovali

namespace tovali {
namespace {

// The line converters step by step as the rules read, to hold the word-wise
// conversions against.
std::string LiteralEucToSjis(std::string_view euc)
{
    std::string out;
    for (std::size_t i = 0; i < euc.size(); ++i) {
        const unsigned c = static_cast<unsigned char>(euc[i]);
        if (c <= 0x80 || c == 0xFF) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (i + 1 == euc.size()) throw ConversionError("cut");
        const unsigned d = static_cast<unsigned char>(euc[++i]);
        if (c == 0x8E) {
            out.push_back(static_cast<char>(d));
            continue;
        }
        const unsigned j1 = c & 0x7F;
        const unsigned j2 = d & 0x7F;
        out.push_back(static_cast<char>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0)));
        out.push_back(static_cast<char>(j1 % 2 == 0 ? j2 + 0x7E : (j2 > 0x5F ? j2 + 0x20 : j2 + 0x1F)));
    }
    return out;
}

std::string LiteralUtf8ToSjis(std::string_view utf8)
{
    return codepage::Utf16ToSjis(codepage::Utf8ToUtf16(utf8.substr(0, utf8.find('\0'))));
}

// Random lines from pieces that meet every case of the conversions, with
// lengths around the word and chunk sizes.
std::vector<std::string> RandomLines(std::mt19937& random, const std::vector<std::string>& pieces, int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line;
        const std::size_t length = random() % 4 == 0 ? 60 + random() % 10 : random() % 200;
        while (line.size() < length) line += pieces[random() % pieces.size()];
        lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string> kEucPieces = {
    "a",        "b",
    " ",        "\x80",
    "\xFF",     "\x8E\xB1",
    "\x8E\xDF", "\xA4\xA2",
    "\xC6\xFC", "\xA1\xA1",
    "\xF4\xA6", "\xFE\xFE",
    "\xA4",     "\x8E",
    "\x81",     "\xD0\x41",
    "\x8F",     std::string("\0", 1),
    "\r",       "ABCDEFGHIJKLMNOP",
};

const std::vector<std::string> kUtf8Pieces = {
    "a",
    " ",
    "xyz0123456789",
    "\xE3\x81\x82",
    "\xE6\x97\xA5",
    "\xEF\xBD\xB1",
    "\xE0\xA4\xB9",
    "\xED\x9F\xBF",
    "\xED\xA0\x80",
    "\xEF\xBF\xBF",
    "\xC3\xA9",
    "\xF0\x9F\x98\x80",
    "\xE3\x81",
    "\xE3",
    "\x80",
    "\xBF",
    "\xFF",
    "\xC0\xAF",
    "\xE0\x80\x80",
    "\xE2\x80\x95",
    "\xE2\x88\xA5",
    "\xEF\xBC\x8D",
    "\xE3\x80\x9C",
    "\xC2\xA5",
};

TEST(LineConversion, WordWiseConversionsAgreeWithTheRules)
{
    std::mt19937 random(17);
    for (const std::string& line : RandomLines(random, kEucPieces, 3000)) {
        std::string expected;
        bool fails = false;
        try {
            expected = LiteralEucToSjis(line);
        } catch (const ConversionError&) {
            fails = true;
        }
        if (fails) {
            EXPECT_THROW(EucToSjis(line), ConversionError);
        } else {
            ASSERT_EQ(EucToSjis(line), expected);
        }
    }
    for (const std::string& line : RandomLines(random, kUtf8Pieces, 3000)) {
        ASSERT_EQ(Utf8ToSjis(line), LiteralUtf8ToSjis(line));
    }
}

// Random lines appended to list that all convert: a line that ends in the
// middle of a pair would fail the whole list, so the byte after the pair
// completes it. Their conversions by the rules.
std::vector<std::string> RandomList(std::mt19937& random, const std::vector<std::string>& pieces, int count,
                                    std::string (*literal)(std::string_view), StringList& list)
{
    std::vector<std::string> expected;
    for (std::string line : RandomLines(random, pieces, count)) {
        try {
            literal(line);
        } catch (const ConversionError&) {
            line += 'x';
        }
        list.Append(line);
        expected.push_back(literal(line));
    }
    return expected;
}

// In place over a loaded list, where a conversion may read past a line into
// the next ones and the slack after the last.
TEST(LineConversion, InPlaceOverAListAgreesWithTheRules)
{
    std::mt19937 random(19);
    struct Case {
        const std::vector<std::string>* pieces;
        StringList::LineRewriter rewrite;
        std::string (*literal)(std::string_view);
    } cases[] = {
        {&kEucPieces, EucToSjisInPlace, LiteralEucToSjis},
        {&kUtf8Pieces, Utf8ToSjisInPlace, LiteralUtf8ToSjis},
        {&kUtf8Pieces, Utf8ToSjisInPlaceNulFree, LiteralUtf8ToSjis},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            StringList list;
            const std::vector<std::string> expected = RandomList(random, *c.pieces, 100, c.literal, list);
            list.RewriteLines(c.rewrite);
            ASSERT_EQ(list.ToVector(), expected) << round;
        }
    }
}

// From a list into a block of another list's own, as the loader converts a
// file's mapping: the lines agree with the rules, the source stays as it was,
// and a failure leaves the target as it was. Large lists take blocks mapped
// alone, whose pages are made present ahead of the writes. A large text is
// converted in parts on threads of their own: the parameter is the part size,
// as the program has it and small enough for many parts.
class LineConversionInParts : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override { detail::g_convertPartBytes = GetParam(); }
    void TearDown() override { detail::g_convertPartBytes = kRealPart; }

    static inline const std::size_t kRealPart = detail::g_convertPartBytes;
};

TEST_P(LineConversionInParts, IntoABlockOfItsOwnAgreesWithTheRules)
{
    std::mt19937 random(23);
    struct Case {
        const std::vector<std::string>* pieces;
        StringList::LineConverter convert;
        std::string (*literal)(std::string_view);
    } cases[] = {
        {&kEucPieces, EucToSjisTo, LiteralEucToSjis},
        {&kUtf8Pieces, Utf8ToSjisNulFreeTo, LiteralUtf8ToSjis},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            StringList list;
            const int lines = round % 5 == 0 ? 30000 : 100;
            const std::vector<std::string> expected = RandomList(random, *c.pieces, lines, c.literal, list);
            const std::vector<std::string> source = list.ToVector();
            StringList converted;
            list.ConvertLinesInto(converted, c.convert);
            ASSERT_EQ(converted.ToVector(), expected) << round;
            ASSERT_EQ(list.ToVector(), source) << round;
            // Lines that grow later move past the parts' gaps, which count as
            // room no line uses.
            for (std::size_t i = 0; i < converted.size(); i += 7) converted.Set(i, std::string(converted[i]) + "++");
            for (std::size_t i = 0; i < converted.size(); ++i)
                ASSERT_EQ(converted[i], i % 7 ? expected[i] : expected[i] + "++") << round << " line " << i;
        }
    }
}

// A conversion may store one byte past a line: where a line that keeps its
// length ends a part, that byte must not reach the next part's first line.
TEST_P(LineConversionInParts, TheBytePastAPartsLastLineStaysInItsPart)
{
    const StringList::LineConverter copyAndScribble = [](const char* line, std::size_t length, std::size_t, char* out) {
        std::memcpy(out, line, length);
        out[length] = '#';
        return length;
    };
    StringList list;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = i % 3 ? "line " + std::to_string(i) : std::string(i % 11, 'x');
        list.Append(line);
        expected.push_back(line);
    }
    StringList converted;
    list.ConvertLinesInto(converted, copyAndScribble);
    EXPECT_EQ(converted.ToVector(), expected);
}

// A line that does not convert, first or last: the target keeps what it held
// however many parts were converted meanwhile.
TEST_P(LineConversionInParts, AFailureInAnyPartLeavesTheTargetAsItWas)
{
    for (const bool last : {false, true}) {
        StringList list;
        for (int i = 0; i < 20000; ++i) list.Append("\xA4\xA2\xA4\xA4");
        list.Set(last ? list.size() - 1 : 0, "\xA4");
        StringList kept;
        kept.Append("kept");
        EXPECT_THROW(list.ConvertLinesInto(kept, EucToSjisTo), ConversionError) << last;
        EXPECT_EQ(kept.ToVector(), std::vector<std::string>{"kept"}) << last;
    }
}

INSTANTIATE_TEST_SUITE_P(PartSizes, LineConversionInParts, ::testing::Values(detail::g_convertPartBytes, 997));

}  // namespace
}  // namespace tovali
