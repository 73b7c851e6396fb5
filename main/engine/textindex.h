// The normalised texts of a comparison, interned: after the first pass the
// comparison compares lines as integer ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/bigvector.h"

namespace tovali::compare {

// How often each side holds one distinct text, as far as the passes ask:
// not at all, once, or more than once. A byte a text, zero until a line is
// counted: the counts live while the interner's tables do, when the
// comparison holds the most.
class TextCounts {
public:
    // Texts 0 .. count-1 can be counted; texts added are in neither side.
    void resize(std::size_t count) { seen_.resize(count); }
    std::size_t size() const { return seen_.size(); }

    void CountA(std::int32_t text)
    {
        std::uint8_t& seen = seen_[static_cast<std::size_t>(text)];
        if ((seen & kMask) < kMany) ++seen;
    }
    void CountB(std::int32_t text)
    {
        std::uint8_t& seen = seen_[static_cast<std::size_t>(text)];
        if ((seen >> kShiftB) < kMany) seen = static_cast<std::uint8_t>(seen + (1u << kShiftB));
    }

    // 0, 1, or 2 for two lines or more.
    int InA(std::int32_t text) const { return seen_[static_cast<std::size_t>(text)] & kMask; }
    int InB(std::int32_t text) const { return seen_[static_cast<std::size_t>(text)] >> kShiftB; }

private:
    static constexpr unsigned kMany = 2;  // counts stop here: no pass asks further
    static constexpr unsigned kShiftB = 2;
    static constexpr unsigned kMask = (1u << kShiftB) - 1;

    ZeroedTable<std::uint8_t> seen_;  // TextA's count in the low bits, TextB's above
};

// Gives equal texts one id and distinct texts distinct ids, numbered 0, 1, 2
// ... in the order of first appearance, so that the ids are dense and, for
// texts in similar order, counted nearly in sequence. The texts must outlive
// the table, which is needed only while lines are interned.
class TextTable {
public:
    // maxTexts: an upper bound of the number of distinct texts; expected: as
    // many as most comparisons meet, which the slots are sized for first.
    TextTable(std::size_t maxTexts, std::size_t expected);

    void InternBatch(const std::string_view* texts, std::size_t count, std::int32_t* ids);

    std::int32_t Count() const { return static_cast<std::int32_t>(texts_.size()); }

private:
    // Twelve bytes: a pointer and a size side by side, without the padding
    // that would make them sixteen.
#pragma pack(push, 4)
    struct Text {
        const char* data;
        std::uint32_t size;
        std::string_view View() const { return {data, size}; }
    };
#pragma pack(pop)
    static_assert(sizeof(Text) == 12);

    std::int32_t Find(std::string_view text, std::uint64_t hash, std::size_t home);
    std::size_t Home(std::uint64_t hash) const;
    std::uint32_t Slot(std::uint64_t hash, std::int32_t id) const;
    void Grow();

    // Each used slot holds a few bits of its text's hash above the text's
    // id + 1, so that most probes of other texts never read a text.
    ZeroedTable<std::uint32_t> slots_;
    unsigned idBits_ = 0;
    std::size_t growAt_ = 0;    // the count of texts at which the slots grow
    std::size_t maxSlots_ = 0;  // the slots for maxTexts
    BigVector<Text> texts_;     // by id
};

// Storage for the normalised texts that differ from their line (upper-cased
// lines); views into it stay valid as it grows.
class TextArena {
public:
    std::string_view Store(std::string_view text);

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
};

}  // namespace tovali::compare
