// The one crossing between Shift_JIS bytes and the Qt strings of the screen.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/sjisqstring.h"

namespace {

struct Case {
    const char* name;
    std::string sjis;
    QString text;
};

// Spelled out, so that the table does not lean on the converter it tests.
const Case kDecodes[] = {
    {"ascii", "abc", QStringLiteral("abc")},
    {"kana and kanji", "\x82\xa0\x93\xfa", QStringLiteral("あ日")},
    {"backslash trail", "\x83\x5c", QStringLiteral("ソ")},
    {"nul kept", std::string("a\0b", 3), QString::fromUtf16(u"a\0b", 3)},
    {"stray lead byte",
     "\x81"
     "1",
     QStringLiteral("\u30FB1")},
    {"single byte extras", "\x80\xa0", QStringLiteral("\u0080\uF8F0")},
};

TEST(SjisQStringTest, DecodesEveryByteSequence)
{
    for (const Case& c : kDecodes) EXPECT_EQ(tovali::SjisToQString(c.sjis), c.text) << c.name;
}

TEST(SjisQStringTest, EncodesBackWhatItDecoded)
{
    for (const Case& c : kDecodes) {
        if (std::string(c.name) == "stray lead byte") continue;  // U+30FB encodes as its own pair
        bool defaulted = true;
        EXPECT_EQ(tovali::QStringToSjis(c.text, &defaulted), c.sjis) << c.name;
        EXPECT_FALSE(defaulted) << c.name;
    }
}

TEST(SjisQStringTest, WhatTheCodePageLacksBecomesTheDefaultCharacter)
{
    const struct {
        const char* name;
        QString text;
        std::string sjis;
    } cases[] = {
        {"accented letter", QStringLiteral("a\u00E9b"), "a?b"},
        {"lone high surrogate", QString(QChar(0xD800)) + QLatin1Char('x'), "?x"},
        {"character beyond the plane", QStringLiteral("\U0001F600"), "?"},
    };
    for (const auto& c : cases) {
        bool defaulted = false;
        EXPECT_EQ(tovali::QStringToSjis(c.text, &defaulted), c.sjis) << c.name;
        EXPECT_TRUE(defaulted) << c.name;
    }
}

}  // namespace
