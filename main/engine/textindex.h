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

// How often each side holds one distinct text.
struct TextCount {
    std::int32_t InA = 0;      // kept lines of TextA with this text
    std::int32_t InB = 0;      // kept lines of TextB with this text
    std::int32_t FirstA = -1;  // Seq of the first of them in TextA
};

// Per text id; the passes after interning know texts by these alone.
using TextCounts = BigVector<TextCount>;

// Gives equal texts one id and distinct texts distinct ids, numbered 0, 1, 2
// ... in the order of first appearance, so that the ids are dense and, for
// texts in similar order, counted nearly in sequence. The texts must outlive
// the table, which is needed only while lines are interned.
class TextTable {
public:
    // maxTexts: an upper bound of the number of distinct texts.
    explicit TextTable(std::size_t maxTexts);

    void InternBatch(const std::string_view* texts, std::size_t count, std::int32_t* ids);

    std::int32_t Count() const { return static_cast<std::int32_t>(texts_.size()); }

private:
    struct Text {
        const char* data;
        std::uint32_t size;
        std::string_view View() const { return {data, size}; }
    };

    std::int32_t Find(std::string_view text, std::uint64_t hash, std::size_t home);

    // Each used slot holds a few bits of its text's hash above the text's
    // id + 1, so that most probes of other texts never read a text.
    BigVector<std::uint32_t> slots_;
    unsigned idBits_ = 0;
    BigVector<Text> texts_;  // by id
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
