// The small indexes the passes are built on, against plain counting.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/comparesteps.h"

namespace tovali::compare {
namespace {

// Removing positions in random order: every search finds the first position
// left at or after it, as a walk over the removed ones would.
TEST(SkipIndex, FindsTheFirstPositionLeftWhateverWasRemoved)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        constexpr std::int32_t kCount = 3000;
        SkipIndex index(kCount);
        std::vector<bool> removed(kCount + 1, false);
        for (int step = 0; step < 4 * kCount; ++step) {
            const auto at = static_cast<std::int32_t>(random() % kCount);
            if (step % 2 == 0) {
                index.Remove(at);
                removed[at] = true;
                continue;
            }
            std::int32_t expected = at;
            while (removed[expected]) ++expected;
            ASSERT_EQ(index.Live(at), expected) << "at " << at << ", step " << step;
        }
        EXPECT_EQ(index.Live(kCount), kCount);
    }
}

// A text's counts stop at two, which is all a pass asks. Texts added by a
// later resize start at zero.
TEST(TextCounts, CountEachSideUpToTwo)
{
    struct Case {
        const char* name;
        int linesA, linesB;
        int inA, inB;
    };
    const Case cases[] = {
        {"in neither", 0, 0, 0, 0}, {"once in A", 1, 0, 1, 0},   {"once in each", 1, 1, 1, 1},
        {"twice in B", 1, 2, 1, 2}, {"many in A", 300, 1, 2, 1}, {"many in both", 257, 513, 2, 2},
    };
    TextCounts counts;
    counts.resize(3);
    std::int32_t text = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counts.resize(static_cast<std::size_t>(text) + 1);
        for (int i = 0; i < c.linesA; ++i) counts.CountA(text);
        for (int i = 0; i < c.linesB; ++i) counts.CountB(text);
        EXPECT_EQ(counts.InA(text), c.inA);
        EXPECT_EQ(counts.InB(text), c.inB);
        ++text;
    }
}

// Texts far more distinct than the table was first sized for make its slots
// grow while lines are interned: every text keeps its id, equal texts share
// one, and the ids stay dense in the order of first appearance.
TEST(TextTable, KeepsEveryIdWhenMoreTextsComeThanExpected)
{
    struct Case {
        const char* name;
        std::size_t distinct;
        std::size_t expected;
    };
    const Case cases[] = {{"as expected", 1000, 1000}, {"four times as many", 4000, 1000}, {"all", 5000, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < c.distinct; ++i) texts.push_back("text " + std::to_string(i));
        std::vector<std::string_view> lines;
        for (int round = 0; round < 2; ++round)
            for (const std::string& text : texts) lines.push_back(text);
        TextTable table(lines.size(), c.expected);
        std::vector<std::int32_t> ids(lines.size());
        for (std::size_t at = 0; at < lines.size(); at += 100)
            table.InternBatch(lines.data() + at, std::min<std::size_t>(100, lines.size() - at), ids.data() + at);
        EXPECT_EQ(table.Count(), static_cast<std::int32_t>(c.distinct));
        for (std::size_t i = 0; i < lines.size(); ++i)
            ASSERT_EQ(ids[i], static_cast<std::int32_t>(i % c.distinct)) << lines[i];
    }
}

}  // namespace
}  // namespace tovali::compare
