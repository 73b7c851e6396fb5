// The pane sort's order against QCollator's, the collation it stands for,
// sorted the plain way: a key per line and a stable sort of the keys.
#include <gtest/gtest.h>

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "platform/text/codepage.h"
#include "platform/ui/japanesesort.h"
#include "platform/ui/sjisqstring.h"

namespace {

using Lines = std::vector<std::string>;

// Appends the lines in order, so the indexes JapaneseSortOrder returns index straight into lines.
tovali::StringList ListOf(const Lines& lines)
{
    tovali::StringList list;
    for (const std::string& line : lines) list.Append(line);
    return list;
}

// JapaneseSortOrder gives a permutation of line indexes; they are mapped back to the lines
// themselves.
Lines Sorted(const Lines& lines)
{
    Lines sorted;
    for (std::uint32_t line : tovali::JapaneseSortOrder(ListOf(lines))) sorted.push_back(lines[line]);
    return sorted;
}

// The reference order: a case-insensitive Japanese collator, one key per line, and a stable sort
// of indexes. Lines whose keys tie keep their input order, and the sort under test must match that
// tie order too.
Lines SortedByQCollator(const Lines& lines)
{
    QCollator collator{QLocale(QLocale::Japanese, QLocale::Japan)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    // Test lines are Shift_JIS bytes, so they are converted before keying, as the pane's text
    // would be.
    for (const std::string& line : lines) keys.push_back(collator.sortKey(tovali::SjisToQString(line)));
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t x, std::size_t y) { return keys[x].compare(keys[y]) < 0; });
    Lines sorted;
    for (std::size_t i : order) sorted.push_back(lines[i]);
    return sorted;
}

// Converts a UTF-8 literal to the Shift_JIS bytes a pane line would hold.
std::string Sjis(const char* utf8) { return tovali::codepage::Utf8ToSjis(utf8); }

TEST(JapaneseSortTest, OrdersAsQCollatorDoes)
{
    const struct {
        const char* name;
        Lines lines;
    } cases[] = {
        {"none", {}},
        {"one", {"only"}},
        {"ASCII", {"pear", "apple", "fig", "Fig", "FIG", "apple"}},
        {"case ignored, order kept among equals", {"b", "ABC", "a", "abc", "Abc", "aBc", "B"}},
        {"digits one by one", {"x1", "10", "2", "1", "01", "x10", "x2"}},
        {"punctuation and blanks", {"a b", "a-b", "a_b", "a.b", "ab", " ab", "\tab", "a,b", "", ""}},
        {"kana", {Sjis("う"), Sjis("あ"), Sjis("い"), Sjis("ア"), Sjis("ｱ"), Sjis("ぁ"), Sjis("が"), Sjis("か")}},
        {"kanji", {Sjis("日本"), Sjis("本日"), Sjis("漢字"), Sjis("日"), Sjis("一"), Sjis("二"), Sjis("三")}},
        {"full-width and half-width",
         {Sjis("ＡＢＣ"), "abc", Sjis("ａｂｃ"), "ABC", Sjis("１２３"), "123", Sjis("ⅰ"), Sjis("Ⅰ")}},
        {"mixed lines",
         {Sjis("value = 日本語 // コメント"), Sjis("Value = にほんご"), Sjis("VALUE = ニホンゴ"),
          Sjis("value = 日本語 // こめんと"), "value = nihongo", Sjis("　全角の空白"), Sjis("ーのばす"), Sjis("〜波"),
          "#endif", "}", "    }", "{", "        return;"}},
        {"damaged bytes",
         {"\x81"
          "1b",
          "\x81"
          "2b",
          "\x80", "\xa0", "\xfd", "\x85\x40", std::string("a\0b", 3), "a"}},
        {"a repeated long line", Lines(40, std::string(300, 'x') + Sjis("あ"))},
        {"long beginnings shared, ends apart",
         {std::string(500, 'x') + "b", std::string(500, 'x') + "A", std::string(500, 'x') + "a",
          std::string(500, 'x') + Sjis("あ"), std::string(500, 'x'), std::string(499, 'x') + "B",
          std::string(500, 'x') + "a", std::string(300, 'x') + Sjis("ア") + std::string(200, 'x')}},
    };
    // The case name goes with any failure, so a mismatch names its kind of text.
    for (const auto& c : cases) EXPECT_EQ(Sorted(c.lines), SortedByQCollator(c.lines)) << c.name;
}

// Random lines from a pool of every kind of character a text holds, many of
// them sharing long beginnings, so that the sort goes deep into the keys.
TEST(JapaneseSortTest, OrdersRandomLinesAsQCollatorDoes)
{
    const std::vector<std::string> pool = {
        "a",        "A",        "b",        "B",        "z",        "0",        "1",        "9",
        " ",        "\t",       "-",        "_",        ".",        ",",        "(",        "~",
        Sjis("あ"), Sjis("ア"), Sjis("ｱ"),  Sjis("が"), Sjis("ぱ"), Sjis("ー"), Sjis("っ"), Sjis("ッ"),
        Sjis("日"), Sjis("本"), Sjis("語"), Sjis("漢"), Sjis("ａ"), Sjis("Ａ"), Sjis("１"), Sjis("　"),
        Sjis("、"), Sjis("。"), Sjis("「"), Sjis("α"),  Sjis("Α"),  Sjis("я"),  Sjis("Я"),  Sjis("①"),
    };
    const std::vector<std::string> prefixes = {"", "value", "    value = ", Sjis("日本語の"), "Value"};
    // The fixed seed makes every round's lines the same on every run.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        Lines lines;
        for (int i = 0; i < 300; ++i) {
            std::string line = prefixes[rng() % prefixes.size()];
            // Zero to eleven pieces follow the prefix, so a line can be the bare prefix, even the
            // empty one.
            for (unsigned n = rng() % 12; n > 0; --n) line += pool[rng() % pool.size()];
            lines.push_back(line);
        }
        // The round number is printed on failure to tell which round's lines differ.
        const unsigned seed = unsigned(round);
        ASSERT_EQ(Sorted(lines), SortedByQCollator(lines)) << "round " << seed;
    }
}

// A text long enough to be sorted on several threads, its long runs of tied
// lines parted on all of them at once: lines that share long beginnings,
// copies of one line and lines that differ only in case, spread all over.
TEST(JapaneseSortTest, OrdersALongTextAsQCollatorDoes)
{
    const std::vector<std::string> tails = {"a", "A", "b", "0", " ", Sjis("あ"), Sjis("ア"), Sjis("日本"), Sjis("ａ")};
    std::mt19937 rng(99);
    Lines lines;
    // The 200000 lines come from four generators, each drawn about a quarter of the time. Case 0
    // repeats one exact line, case 1 differs only in "V" against "v" and a number below 500, and
    // case 2 pairs two tails, so long runs of ties occur.
    for (int i = 0; i < 200000; ++i) {
        switch (rng() % 4) {
        case 0: lines.push_back("    value = table[0];"); break;
        case 1:
            lines.push_back(std::string(rng() % 2 ? "    Value" : "    value") + std::to_string(rng() % 500));
            break;
        case 2: lines.push_back("    value" + tails[rng() % tails.size()] + tails[rng() % tails.size()]); break;
        default: lines.push_back(Sjis("日本語の") + std::to_string(rng()));
        }
    }
    EXPECT_EQ(Sorted(lines), SortedByQCollator(lines));
}

}  // namespace
