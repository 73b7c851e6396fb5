#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace tovali {
namespace {

using testing::NoOptions;
using testing::RecordingWindow;
using testing::Show;
using testing::VectorLines;

CheckOptions Defaults() { return CheckOptions{}; }

struct CompareCase {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    CheckOptions options;
    std::string diffsA;
    std::string diffsB;
};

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
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow window;
        DiffEngine engine(window);
        engine.Options = c.options;
        EXPECT_EQ(engine.CompareLines(VectorLines(c.a), VectorLines(c.b), "TextA", "TextB", false), "");
        EXPECT_EQ(Show(engine.DiffsA), c.diffsA);
        EXPECT_EQ(Show(engine.DiffsB), c.diffsB);
        EXPECT_EQ(window.panels[3], std::to_string(engine.DiffsA.size()) + "行");
        EXPECT_EQ(window.panels[5], std::to_string(engine.DiffsB.size()) + "行");
    }
}

struct StopCase {
    const char* name;
    std::vector<std::string> a;
    std::vector<std::string> b;
    CheckOptions options;
    std::string msg;
    int progress;
    std::size_t workLinesA;
};

TEST(CompareLines, StopsWithTheMessageOfATextThatKeepsNoLine)
{
    const StopCase cases[] = {
        {"TextA blank, TextB examined not at all", {"", " \t"}, {}, Defaults(), "データがありませんTextA", 1, 0},
        {"TextA empty", {}, {"x"}, Defaults(), "データがありませんTextA", 1, 0},
        {"TextB blank", {"x", "y"}, {"  "}, Defaults(), "データがありませんTextB", 3, 2},
        {"blank line left out by TrimR alone",
         {"x"},
         {" "},
         With(false, true, false, false),
         "データがありませんTextB",
         3,
         1},
        {"blank line left out by TrimLR alone",
         {"\x01"},
         {"x"},
         With(true, false, false, false),
         "データがありませんTextA",
         1,
         0},
        {"full-width space kept", {"\x81\x40"}, {""}, Defaults(), "データがありませんTextB", 3, 1},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow window;
        DiffEngine engine(window);
        engine.Options = c.options;
        engine.DiffsA = {{1, 1, kDiffAdded, 0}};
        EXPECT_EQ(engine.CompareLines(VectorLines(c.a), VectorLines(c.b), "TextA", "TextB", true), c.msg);
        EXPECT_TRUE(engine.DiffsA.empty());
        EXPECT_TRUE(engine.DiffsB.empty());
        EXPECT_EQ(window.progress, c.progress);
        EXPECT_EQ(window.panels[3], "");
        EXPECT_EQ(window.panels[5], "");
        // The clearing repainted the old result away; nothing more is painted.
        EXPECT_EQ(window.Count("repaint"), 1);
        EXPECT_EQ(engine.WorkLinesA.size(), c.workLinesA);
        EXPECT_TRUE(engine.WorkLinesB.empty());
        engine.ClearResults();
        EXPECT_TRUE(engine.WorkLinesA.empty());
    }
}

TEST(CompareLines, ClearsFirstAndEndsWithCountsAndRepaint)
{
    RecordingWindow window;
    DiffEngine engine(window);
    EXPECT_EQ(engine.CompareLines(VectorLines({"a", "b"}), VectorLines({"a", "c", "d"}), "A", "B", true), "");
    ASSERT_GE(window.log.size(), 5u);
    EXPECT_EQ(window.log.front(), "clearModified");
    const std::vector<std::string> tail(window.log.end() - 4, window.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"progress", "panel3=1行", "panel5=2行", "repaint"}));
    EXPECT_EQ(window.progress, 11);
    EXPECT_TRUE(engine.WorkLinesA.empty());
    EXPECT_TRUE(engine.WorkLinesB.empty());

    RecordingWindow quiet;
    DiffEngine silent(quiet);
    silent.CompareLines(VectorLines({"a"}), VectorLines({"b"}), "A", "B", false);
    EXPECT_EQ(quiet.progress, 0);
}

TEST(CompareLines, NamesTheTextInItsMessageAsGiven)
{
    RecordingWindow window;
    DiffEngine engine(window);
    EXPECT_EQ(engine.CompareLines(VectorLines({"x"}), VectorLines({""}), "/tmp/a.txt", "/tmp/ファイル.txt", false),
              "データがありません/tmp/ファイル.txt");
}

TEST(ClearResults, ResetsTheViewInOrderAndRepaintsOnlyAResult)
{
    RecordingWindow window;
    DiffEngine engine(window);
    engine.ClearResults();
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"clearModified", "uncheckNoColouring", "forgetLine", "panel3=", "panel5="}));

    window.log.clear();
    engine.DiffsB = {{0, 0, kDiffAdded, 0}};
    engine.SavedDiffsA = {{4, 0, kDiffAdded, 0}};
    engine.PendingA = {1, 2};
    engine.ClearResults();
    EXPECT_EQ(window.log, (std::vector<std::string>{"clearModified", "uncheckNoColouring", "forgetLine",
                                                    "panel3=", "panel5=", "repaint"}));
    EXPECT_TRUE(engine.DiffsB.empty());
    EXPECT_TRUE(engine.SavedDiffsA.empty());
    EXPECT_TRUE(engine.PendingA.empty());
}

// Whether a result existed is decided after the view was left, which brings
// the full lists back.
TEST(ClearResults, LeavesTheHideIdenticalViewFirst)
{
    RecordingWindow window;
    DiffEngine engine(window);
    window.hideIdentical = true;
    engine.SavedDiffsA = {{7, 3, kDiffChanged, 0}};
    window.onLeave = [&] {
        engine.DiffsA = engine.SavedDiffsA;
        engine.SavedDiffsA.clear();
    };
    engine.ClearResults();
    EXPECT_EQ(window.log, (std::vector<std::string>{"clearModified", "leaveHideIdentical", "uncheckNoColouring",
                                                    "forgetLine", "panel3=", "panel5=", "repaint"}));
    EXPECT_TRUE(engine.DiffsA.empty());

    window.log.clear();
    window.hideIdentical = true;
    engine.DiffsA = {{0, 0, kDiffAdded, 0}};
    window.onLeave = [&] { engine.DiffsA.clear(); };
    engine.ClearResults();
    EXPECT_EQ(window.Count("repaint"), 0);
}

}  // namespace
}  // namespace tovali
