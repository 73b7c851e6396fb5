/*
 * Checks the searches over a difference list: stepping from a line to the neighbouring block up or
 * down, and finding the entry at a line or at a source line, also on a list out of order. LineOf
 * turns a found entry into its line number, or nullopt for none, so the expectations compare as
 * values.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/diffentry.h"

namespace tovali {
namespace {

// The fourth field is the one FindDiffAtSourceLine searches by below; the partner line is always
// 0.
DiffEntry E(std::int32_t line, std::int32_t kind = kDiffAdded, std::int32_t source = 0)
{
    return {line, 0, kind, source};
}

std::optional<std::int32_t> LineOf(const DiffEntry* e)
{
    if (!e) return std::nullopt;
    return e->LineNo;
}

// down is the expected result with the last argument false, up with it true.
struct AdjacentCase {
    const char* name;
    DiffList diffs;
    std::int32_t from;
    std::optional<std::int32_t> down;
    std::optional<std::int32_t> up;
};

TEST(FindAdjacentDiff, MovesToTheNeighbouringBlock)
{
    const DiffList one = {E(5)};
    const DiffList kinds = {E(3), E(4), E(5), E(6, kDiffChanged)};
    const DiffList gap = {E(3), E(4), E(6), E(7)};
    const DiffList apart = {E(10), E(20)};
    const AdjacentCase cases[] = {
        {"empty list", {}, 5, std::nullopt, std::nullopt},
        {"on the only entry", one, 5, std::nullopt, std::nullopt},
        {"before the only entry", one, 2, 5, std::nullopt},
        {"after the only entry", one, 9, std::nullopt, 5},
        {"block start, down past the kind change", kinds, 3, 6, std::nullopt},
        {"changed line, up to the end of the added block", kinds, 6, std::nullopt, 5},
        {"inside the first block, up", kinds, 4, 6, std::nullopt},
        {"gap ends a block, down", gap, 3, 6, std::nullopt},
        {"up gives the previous block's last line", gap, 7, std::nullopt, 4},
        {"between two entries", apart, 15, 20, 10},
        {"before every entry", apart, 0, 10, std::nullopt},
        {"after every entry", apart, 25, std::nullopt, 20},
    };
    for (const AdjacentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineOf(FindAdjacentDiff(c.from, c.diffs, false)), c.down);
        EXPECT_EQ(LineOf(FindAdjacentDiff(c.from, c.diffs, true)), c.up);
    }
}

TEST(FindDiffAtLine, FindsEveryEntryAndNoOtherLine)
{
    for (int size = 0; size <= 9; ++size) {
        DiffList diffs;
        for (int i = 0; i < size; ++i) diffs.push_back(E(3 * i + 1, kDiffAdded, 2 * i));
        for (int line = -1; line <= 3 * size + 1; ++line) {
            SCOPED_TRACE(testing::Message() << "size " << size << " line " << line);
            const DiffEntry* e = FindDiffAtLine(line, diffs);
            // In C++ -1 % 3 is -1, so line -1 never counts as a hit.
            if (line % 3 == 1 && line < 3 * size) {
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e, &diffs[(line - 1) / 3]);
            } else {
                EXPECT_EQ(e, nullptr);
            }
            const DiffEntry* s = FindDiffAtSourceLine(line, diffs);
            if (line >= 0 && line % 2 == 0 && line < 2 * size)
                EXPECT_EQ(s, &diffs[line / 2]);
            else
                EXPECT_EQ(s, nullptr);
        }
    }
}

// A hand-edited result file may be out of order; the search then follows its
// halving and can miss an entry that is there.
TEST(FindDiffAtLine, OnAnUnorderedListFollowsTheSearch)
{
    const DiffList diffs = {E(9), E(1), E(5), E(7), E(2)};
    EXPECT_EQ(LineOf(FindDiffAtLine(5, diffs)), 5);  // the first probe
    EXPECT_EQ(LineOf(FindDiffAtLine(1, diffs)), 1);  // met on the way left
    EXPECT_EQ(FindDiffAtLine(2, diffs), nullptr);    // ends between 1 and 5
    EXPECT_EQ(FindDiffAtLine(9, diffs), nullptr);    // ends between 7 and 2
    // From 3 the search ends between 1 and 5: up gives 1, not the 2 behind.
    EXPECT_EQ(LineOf(FindAdjacentDiff(3, diffs, true)), 1);
    EXPECT_EQ(LineOf(FindAdjacentDiff(3, diffs, false)), 5);
    // From an entry the block walk goes by list order.
    EXPECT_EQ(LineOf(FindAdjacentDiff(1, diffs, false)), 5);
    EXPECT_EQ(LineOf(FindAdjacentDiff(1, diffs, true)), 9);
}

}  // namespace
}  // namespace tovali
