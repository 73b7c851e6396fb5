#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/bigvector.h"

namespace tovali {
namespace {

struct Block {
    std::uint32_t* data;
    std::size_t count;
    std::uint32_t tag;
};

bool Intact(const Block& b)
{
    for (std::size_t i = 0; i < b.count; ++i)
        if (b.data[i] != b.tag + i) return false;
    return true;
}

// Blocks of every size class, heap, shared and mapped, allocated and freed
// in random order: each keeps what was written into it, whichever pages it
// shares with others and whenever those are given back.
TEST(BigMemory, KeepsEveryBlockApartWhateverTheOrderOfFreeing)
{
    std::mt19937_64 rng(7);
    const std::size_t sizes[] = {16,
                                 bigmemory::kSharedFrom,
                                 bigmemory::kSharedFrom * 3 + 8,
                                 bigmemory::kSharedUpTo / 2,
                                 bigmemory::kSharedUpTo,
                                 bigmemory::kSharedUpTo + 4};
    std::vector<Block> live;
    std::uint32_t tag = 1;
    for (int round = 0; round < 300; ++round) {
        if (live.empty() || rng() % 3 != 0) {
            const std::size_t bytes = sizes[rng() % std::size(sizes)];
            Block b{static_cast<std::uint32_t*>(bigmemory::Allocate(bytes)), bytes / 4, tag};
            tag += 1 << 22;
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b.data) % alignof(std::max_align_t), 0u);
            for (std::size_t i = 0; i < b.count; ++i) b.data[i] = b.tag + static_cast<std::uint32_t>(i);
            live.push_back(b);
        } else {
            const std::size_t at = rng() % live.size();
            ASSERT_TRUE(Intact(live[at])) << "round " << round;
            bigmemory::Free(live[at].data, live[at].count * 4);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    for (const Block& b : live) {
        EXPECT_TRUE(Intact(b));
        bigmemory::Free(b.data, b.count * 4);
    }
}

// Resizing between every two size classes keeps the bytes asked for, and
// the new block can be used up to its usable size.
TEST(BigMemory, ResizeKeepsTheBytesAcrossEverySizeClass)
{
    struct Case {
        std::size_t from, to, kept;
    };
    const std::size_t shared = bigmemory::kSharedFrom * 2;
    const std::size_t mapped = bigmemory::kSharedUpTo + 4096;
    const std::size_t unit = bigmemory::kUnit;
    const Case cases[] = {
        {0, 4096, 0},                        // none yet
        {64, 4096, 64},                      // heap to heap
        {4096, shared, 4096},                // heap to shared
        {shared, shared * 4, shared},        // shared to shared
        {shared * 4, mapped, shared * 4},    // shared to mapped
        {mapped, unit - 64, mapped},         // mapped, the same units
        {mapped, 3 * unit + 8, mapped},      // mapped, remapped larger
        {3 * unit + 8, shared, shared},      // mapped to shared
        {3 * unit + 8, unit + 1, unit + 1},  // mapped, remapped smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        auto* block = static_cast<unsigned char*>(c.from ? bigmemory::Allocate(c.from) : nullptr);
        for (std::size_t i = 0; i < c.from; ++i) block[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* resized = static_cast<unsigned char*>(bigmemory::Resize(block, c.from, c.to, c.kept));
        ASSERT_NE(resized, nullptr);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < c.kept; ++i) wrong += resized[i] != static_cast<unsigned char>(i * 7 + 1);
        EXPECT_EQ(wrong, 0u);
        const std::size_t usable = bigmemory::UsableSize(c.to);
        EXPECT_GE(usable, c.to);
        std::fill(resized, resized + usable, 0xee);
        bigmemory::Free(resized, c.to);
    }
}

TEST(BigMemory, BigVectorGrowsAndKeepsItsContents)
{
    BigVector<std::int32_t> v;
    for (std::int32_t i = 0; i < 1'000'000; ++i) v.push_back(i);
    BigVector<std::int32_t> copy = v;
    v.clear();
    v.shrink_to_fit();
    EXPECT_EQ(copy.size(), 1'000'000u);
    EXPECT_TRUE(std::all_of(copy.begin(), copy.end(), [i = 0](std::int32_t x) mutable { return x == i++; }));
}

// Growing a zeroed block from every size class to every larger one keeps
// its bytes and gives zero bytes after them, whether the new block was
// written with zeros or is a fresh mapping.
TEST(BigMemory, GrowZeroedKeepsTheBytesAndZeroesTheRest)
{
    const std::size_t shared = bigmemory::kSharedFrom * 2;
    const std::size_t mapped = bigmemory::kSharedUpTo + 4096;
    const std::size_t unit = bigmemory::kUnit;
    const std::size_t sizes[] = {0, 64, 4096, shared, shared * 4, mapped, unit - 64, 3 * unit + 8};
    for (const std::size_t from : sizes) {
        for (const std::size_t to : sizes) {
            if (to < from) continue;
            SCOPED_TRACE(testing::Message() << from << " to " << to);
            auto* block = static_cast<unsigned char*>(from ? bigmemory::AllocateZeroed(from) : nullptr);
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < from; ++i) {
                wrong += block[i] != 0;
                block[i] = static_cast<unsigned char>(i * 7 + 1);
            }
            auto* grown = static_cast<unsigned char*>(bigmemory::GrowZeroed(block, from, to));
            for (std::size_t i = 0; i < to; ++i)
                wrong += grown[i] != (i < from ? static_cast<unsigned char>(i * 7 + 1) : 0);
            EXPECT_EQ(wrong, 0u);
            bigmemory::Free(grown, to);
        }
    }
}

// Blocks given back and taken again (heap and shared chunks reuse memory)
// still start zeroed.
TEST(BigMemory, ZeroedTableStartsAndGrowsZeroAfterReusedMemory)
{
    for (const std::size_t count : {std::size_t{10}, std::size_t{5000}, std::size_t{200000}, std::size_t{1000000}}) {
        SCOPED_TRACE(count);
        {
            BigVector<std::int32_t> dirty(count, -1);
        }
        ZeroedTable<std::int32_t> table(count / 2);
        EXPECT_EQ(table.size(), count / 2);
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::int32_t>(i + 1);
        table.resize(count);
        table.resize(count / 4);  // never shrinks
        ASSERT_EQ(table.size(), count);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < count; ++i)
            wrong += table[i] != (i < count / 2 ? static_cast<std::int32_t>(i + 1) : 0);
        EXPECT_EQ(wrong, 0u);
        ZeroedTable<std::int32_t> moved = std::move(table);
        EXPECT_EQ(moved.size(), count);
        EXPECT_EQ(moved[count - 1], 0);
    }
}

}  // namespace
}  // namespace tovali
