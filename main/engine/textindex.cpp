#include "engine/textindex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace tovali::compare {
namespace {

// Lines are looked up in batches: every slot of a batch is requested from
// memory before the first is probed, so the lookups' cache misses overlap.
constexpr std::size_t kBatch = 32;
// Slots per distinct text at most; linear probing stays short below this load.
constexpr std::size_t kSlotsPerText = 3;
constexpr std::size_t kSlotsDivisor = 2;
// The slots are first made for the texts of the longer text and a quarter of
// the shorter one's: two versions of one text share most of their lines, and
// the slots for every line of both, half of them never used, would be the
// largest table of the comparison. Past three quarters full they grow, once,
// to the slots for every line.
constexpr std::size_t kExpectedShareOfShorter = 4;
constexpr std::size_t kGrowNumerator = 3;
constexpr std::size_t kGrowDenominator = 4;

std::size_t SlotsFor(std::size_t texts) { return std::max<std::size_t>(16, texts * kSlotsPerText / kSlotsDivisor + 1); }
// Arena blocks grow from the first size to the last, so that a short text
// costs little and a long one needs few blocks.
constexpr std::size_t kFirstArenaBlock = 1 << 12;
constexpr std::size_t kLastArenaBlock = 1 << 20;

std::uint64_t Mix(std::uint64_t a, std::uint64_t b)
{
    const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

std::uint64_t Load64(const char* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

std::uint64_t LoadTail(const char* p, std::size_t n)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

// A fast multiply-mix hash; equality is always decided on the bytes.
std::uint64_t HashText(std::string_view text)
{
    constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
    constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
    constexpr std::uint64_t k2 = 0x8ebc6af09c88c6e3ULL;
    constexpr std::uint64_t k3 = 0x589965cc75374cc3ULL;
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = k0 ^ n;
    while (n > 16) {
        h = Mix(Load64(p) ^ k1, Load64(p + 8) ^ h);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n > 8) {
        a = Load64(p);
        b = LoadTail(p + 8, n - 8);
    } else {
        a = LoadTail(p, n);
    }
    h = Mix(a ^ k1, b ^ h ^ k2);
    return Mix(h ^ k3, text.size() ^ k1);
}

}  // namespace

TextTable::TextTable(std::size_t maxTexts, std::size_t expected)
{
    maxSlots_ = SlotsFor(maxTexts);
    idBits_ = static_cast<unsigned>(std::bit_width(maxTexts + 1));
    // Ids, with the tag bits above them, fill a 32-bit slot: more distinct
    // texts than this would need far more memory than any machine holds.
    if (idBits_ > 31 || maxSlots_ > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines to compare");
    const std::size_t first = std::min(maxSlots_, SlotsFor(expected + (maxTexts - expected) / kExpectedShareOfShorter));
    slots_.resize(first);
    growAt_ = first < maxSlots_ ? first * kGrowNumerator / kGrowDenominator : std::numeric_limits<std::size_t>::max();
    texts_.reserve(maxTexts);
}

// The home slot comes from the low half of the hash, the tag from the high
// half.
std::size_t TextTable::Home(std::uint64_t hash) const
{
    return static_cast<std::size_t>((hash & 0xffffffffu) * slots_.size() >> 32);
}

std::uint32_t TextTable::Slot(std::uint64_t hash, std::int32_t id) const
{
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32) >> idBits_;
    return tag << idBits_ | static_cast<std::uint32_t>(id + 1);
}

std::int32_t TextTable::Find(std::string_view text, std::uint64_t hash, std::size_t home)
{
    const std::size_t capacity = slots_.size();
    const std::uint32_t tag = static_cast<std::uint32_t>(hash >> 32) >> idBits_;
    const std::uint32_t idMask = (std::uint32_t{1} << idBits_) - 1;
    for (std::size_t pos = home;;) {
        const std::uint32_t slot = slots_[pos];
        if (slot == 0) {
            const std::int32_t id = Count();
            slots_[pos] = Slot(hash, id);
            texts_.push_back({text.data(), static_cast<std::uint32_t>(text.size())});
            return id;
        }
        if ((slot >> idBits_) == tag) {
            const std::int32_t id = static_cast<std::int32_t>((slot & idMask) - 1);
            if (texts_[static_cast<std::size_t>(id)].View() == text) return id;
        }
        if (++pos == capacity) pos = 0;
    }
}

// Texts that differ more than most: every text interned so far is placed
// again in the slots for every line. Their texts are all distinct, so each
// takes the first free slot from its home.
void TextTable::Grow()
{
    slots_ = ZeroedTable<std::uint32_t>(maxSlots_);
    growAt_ = std::numeric_limits<std::size_t>::max();
    const std::size_t capacity = slots_.size();
    for (std::size_t id = 0; id < texts_.size(); ++id) {
        const std::uint64_t hash = HashText(texts_[id].View());
        std::size_t pos = Home(hash);
        while (slots_[pos] != 0)
            if (++pos == capacity) pos = 0;
        slots_[pos] = Slot(hash, static_cast<std::int32_t>(id));
    }
}

void TextTable::InternBatch(const std::string_view* texts, std::size_t count, std::int32_t* ids)
{
    std::uint64_t hashes[kBatch];
    std::size_t homes[kBatch];
    for (std::size_t start = 0; start < count; start += kBatch) {
        const std::size_t n = std::min(kBatch, count - start);
        // A batch adds at most n texts: the slots grow before, never while
        // its homes are in use.
        if (texts_.size() + n > growAt_) Grow();
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = HashText(texts[start + i]);
            homes[i] = Home(hashes[i]);
            __builtin_prefetch(&slots_[homes[i]]);
        }
        for (std::size_t i = 0; i < n; ++i) ids[start + i] = Find(texts[start + i], hashes[i], homes[i]);
    }
}

std::string_view TextArena::Store(std::string_view text)
{
    if (text.empty()) return {};
    if (blocks_.empty() || size_ - used_ < text.size()) {
        const std::size_t grown = blocks_.empty() ? kFirstArenaBlock : std::min(2 * size_, kLastArenaBlock);
        size_ = std::max(grown, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    return {at, text.size()};
}

}  // namespace tovali::compare
