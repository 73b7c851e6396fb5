/*
 * Tests CompareLines on in-memory line lists. One table gives both texts, the options and the
 * expected DiffsA and DiffsB as rendered by Show, and always expects an empty message. A second
 * table covers texts that keep no line once the options are applied. It expects the message naming
 * that text, no differences in either list, and a set number of progress steps. The last tests
 * check the step count of a full comparison, a comparison without a progress callback, and that
 * the text name is quoted unchanged.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace tovali {
namespace {

using testing::NoOptions;
using testing::ProgressCount;
using testing::Show;
using testing::VectorLines;

// Value-initialised options, which the cases show ignore trailing blanks and leave blank lines
// out, unlike NoOptions where empty lines take part.
CheckOptions Defaults() { return CheckOptions{}; }

// diffsA and diffsB hold the expected Show output: space-separated triples, or an empty string
// when that side has no difference.
struct CompareCase {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    CheckOptions options;
    std::string diffsA;
    std::string diffsB;
};

// Starts from NoOptions rather than the defaults, so each flag not set here stays off; Blank alone
// therefore still counts trailing blanks.
CheckOptions With(bool trimLR, bool trimR, bool blank, bool text)
{
    CheckOptions o = NoOptions();
    o.TrimLR = trimLR;
    o.TrimR = trimR;
    o.Blank = blank;
    o.Text = text;
    return o;
}

TEST(CompareLines, GivesTheDifferencesOfEachCase)
{
    const CompareCase cases[] = {
        {"changed and added", {"a", "", "b", "c"}, {"a", "x", "y", "c"}, Defaults(), "2,1,2", "1,2,2 2,2,1"},
        {"moved, tie", {"p", "q", "r", "s"}, {"r", "s", "p", "q"}, Defaults(), "2,0,3 3,1,3", "0,2,3 1,3,3"},
        {"moved, k > l", {"y", "x1", "x2", "x3"}, {"x1", "x2", "x3", "y"}, Defaults(), "0,3,3", "3,0,3"},
        {"repeated lines settled by extension",
         {"begin", "}", "k", "}"},
         {"begin", "}", "m", "}"},
         Defaults(),
         "2,2,2",
         "2,2,2"},
        {"repeated on one side only", {"a", "b", "c"}, {"a", "b", "b", "c"}, Defaults(), "1,1,2", "1,1,2 2,1,1"},
        {"repeated on one side only, swapped", {"a", "b", "b", "c"}, {"a", "b", "c"}, Defaults(), "2,1,1", ""},
        {"once in TextA, crossed",
         {"s", "x", "y", "e"},
         {"s", "y", "x", "e", "x", "y"},
         Defaults(),
         "1,2,3",
         "2,1,3 4,3,1 5,3,1"},
        {"last line moved to the front", {"a", "b", "c"}, {"c", "a", "b"}, Defaults(), "2,0,3", "0,2,3"},
        {"first line moved to the end", {"a", "b", "c"}, {"b", "c", "a"}, Defaults(), "0,2,3", "2,0,3"},
        {"identical", {"a", "b", "a"}, {"a", "b", "a"}, Defaults(), "", ""},
        {"trailing blanks ignored by default", {"abc  ", "d"}, {"abc", "d"}, Defaults(), "", ""},
        {"leading blanks count by default", {" abc", "d"}, {"abc", "d"}, Defaults(), "0,0,2", "0,0,2"},
        {"leading blanks ignored with TrimLR", {" abc", "d"}, {"abc\t", "d"}, With(true, false, false, false), "", ""},
        {"Blank alone keeps trailing blanks",
         {"abc ", "", "d"},
         {"abc", "d"},
         With(false, false, true, false),
         "0,0,2",
         "0,0,2"},
        {"no option: empty lines take part", {"", "x", ""}, {"", ""}, NoOptions(), "1,0,1", ""},
        {"letter case ignored with Text", {"Abc", "x"}, {"aBC", "y"}, With(false, true, true, true), "1,1,2", "1,1,2"},
        {"letter case counts without Text", {"Abc", "x"}, {"aBC", "y"}, Defaults(), "0,0,2 1,1,2", "0,0,2 1,1,2"},
        {"full-width letters with Text", {"\x82\x81", "k"}, {"\x82\x60", "k"}, With(false, true, true, true), "", ""},
        {"left-out lines keep their numbers", {"", " ", "q"}, {"z"}, Defaults(), "2,0,2", "0,2,2"},
        {"full-width space is no blank", {"\x81\x40", "a"}, {"a"}, Defaults(), "0,0,1", ""},
    };
    // Every case uses the names "TextA" and "TextB", and none should stop early, so Msg must stay
    // empty.
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CompareResult r = CompareLines(VectorLines(c.a), VectorLines(c.b), c.options, "TextA", "TextB");
        EXPECT_EQ(r.Msg, "");
        EXPECT_EQ(Show(r.DiffsA), c.diffsA);
        EXPECT_EQ(Show(r.DiffsB), c.diffsB);
    }
}

// progress is how many times the callback must have been called by the time the comparison stops.
struct StopCase {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    CheckOptions options;
    std::string msg;
    int progress;
};

TEST(CompareLines, StopsWithTheMessageOfATextThatKeepsNoLine)
{
    // The counts show the order of the checks: a text A that keeps nothing stops after one step,
    // before text B is examined, while an empty text B stops after three.
    const StopCase cases[] = {
        {"TextA blank, TextB examined not at all", {"", " \t"}, {}, Defaults(), "データがありませんTextA", 1},
        {"TextA empty", {}, {"x"}, Defaults(), "データがありませんTextA", 1},
        {"TextB blank", {"x", "y"}, {"  "}, Defaults(), "データがありませんTextB", 3},
        {"blank line left out by TrimR alone",
         {"x"},
         {" "},
         With(false, true, false, false),
         "データがありませんTextB",
         3},
        {"blank line left out by TrimLR alone",
         {"\x01"},
         {"x"},
         With(true, false, false, false),
         "データがありませんTextA",
         1},
        {"full-width space kept", {"\x81\x40"}, {""}, Defaults(), "データがありませんTextB", 3},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressCount progress;
        const CompareResult r =
            CompareLines(VectorLines(c.a), VectorLines(c.b), c.options, "TextA", "TextB", progress.Step());
        EXPECT_EQ(r.Msg, c.msg);
        EXPECT_TRUE(r.DiffsA.empty());
        EXPECT_TRUE(r.DiffsB.empty());
        // The step count pins where the stop happens, not only that it happens.
        EXPECT_EQ(progress.steps, c.progress);
    }
}

// A full comparison of two and three lines calls the callback eleven times; the second call passes
// no callback and must still give its difference.
TEST(CompareLines, StepsElevenTimesWithProgressAndNeverWithout)
{
    ProgressCount progress;
    const CompareResult r =
        CompareLines(VectorLines({"a", "b"}), VectorLines({"a", "c", "d"}), Defaults(), "A", "B", progress.Step());
    EXPECT_EQ(r.Msg, "");
    EXPECT_EQ(r.DiffsA.size(), 1u);
    EXPECT_EQ(r.DiffsB.size(), 2u);
    EXPECT_EQ(progress.steps, 11);

    const CompareResult silent = CompareLines(VectorLines({"a"}), VectorLines({"b"}), Defaults(), "A", "B");
    EXPECT_EQ(silent.DiffsA.size(), 1u);
}

TEST(CompareLines, NamesTheTextInItsMessageAsGiven)
{
    // The message is the fixed prefix followed by the name exactly as passed, with no conversion
    // of its non-ASCII bytes.
    EXPECT_EQ(CompareLines(VectorLines({"x"}), VectorLines({""}), Defaults(), "/tmp/a.txt", "/tmp/ファイル.txt").Msg,
              "データがありません/tmp/ファイル.txt");
}

}  // namespace
}  // namespace tovali
