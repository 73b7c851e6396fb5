#include "platform/text/byteblock.h"

#include "platform/text/bigmemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tovali {
namespace {

// Blocks from this size on live in huge pages (shared ones up to a size,
// mapped alone above it): faulting in a few huge pages is far cheaper than
// hundreds of small ones. Smaller blocks come from the heap, so that a short
// text kept for long holds no huge page.
constexpr std::size_t kHugePagesFrom = 64u << 10;
constexpr std::size_t kPage = 4096;

std::size_t RoundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

namespace detail {

ByteBlock::ByteBlock(const ByteBlock& other) {
    Resize(other.size_);
    if (size_) std::memcpy(data_, other.data_, size_);
}

ByteBlock& ByteBlock::operator=(const ByteBlock& other) {
    if (this != &other) *this = ByteBlock(other);
    return *this;
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      populated_(std::exchange(other.populated_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        populated_ = std::exchange(other.populated_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

ByteBlock::~ByteBlock() { Release(); }

void ByteBlock::Release() {
    if (capacity_ + kSlack >= kHugePagesFrom) {
        bigmemory::Free(data_, capacity_ + kSlack);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = populated_ = 0;
    mapped_ = false;
}

void ByteBlock::Reserve(std::size_t n) {
    if (n > capacity_) Grow(n);
}

void ByteBlock::Resize(std::size_t n) {
    if (n > capacity_) Grow(std::max(n, capacity_ + capacity_ / 2));
    if (mapped_) Populate(n);
    size_ = n;
}

void ByteBlock::Grow(std::size_t capacity) {
    const std::size_t old = data_ ? capacity_ + kSlack : 0;
    std::size_t total = capacity + kSlack;
    void* block;
    if (total < kHugePagesFrom) {
        block = std::realloc(data_, total);
        if (!block) throw std::bad_alloc();
    } else {
        total = bigmemory::UsableSize(total);
        if (old < kHugePagesFrom) {
            block = bigmemory::Allocate(total);
            if (size_) std::memcpy(block, data_, size_);
            std::free(data_);
        } else {
            block = bigmemory::Resize(data_, old, total, size_);
        }
    }
    const bool mapped = total >= kHugePagesFrom && bigmemory::MappedAlone(total);
    // A block newly mapped alone holds the bytes copied into it; a remapped
    // one keeps what was filled in.
    if (mapped && !mapped_) populated_ = size_;
    mapped_ = mapped;
    data_ = static_cast<char*>(block);
    capacity_ = total - kSlack;
    // Scans read the slack but never act on it; defined bytes keep memory
    // checkers quiet. A block mapped alone is zeroed already, and touching
    // its end would fault in a huge page that may never be used.
    if (!mapped_) std::memset(data_ + capacity_, 0, kSlack);
}

// Fills in the pages up to n (and to the end of its huge page) at once; a
// kernel without the request faults them in one by one instead.
void ByteBlock::Populate(std::size_t n) {
    if (n <= populated_) return;
    const std::size_t from = populated_ / kPage * kPage;
    const std::size_t to = std::min(capacity_ + kSlack, RoundUp(n, bigmemory::kHugePage));
#if defined(MADV_POPULATE_WRITE)
    ::madvise(data_ + from, to - from, MADV_POPULATE_WRITE);
#endif
    populated_ = to;
}

}  // namespace detail

}  // namespace tovali
