#include "platform/text/byteblock.h"

#include "platform/text/bigmemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tovali {
namespace {

// Blocks from this size on come from the big-block memory (shared chunks up
// to a size, mapped alone above it), so that a large text grows by remapping.
// Smaller blocks come from the heap, so that a short text kept for long holds
// no part of a shared chunk.
constexpr std::size_t kBigBlocksFrom = 64u << 10;

}  // namespace

namespace detail {

ByteBlock::ByteBlock(const ByteBlock& other)
{
    Resize(other.size_);
    if (size_) std::memcpy(data_, other.data_, size_);
}

ByteBlock& ByteBlock::operator=(const ByteBlock& other)
{
    if (this != &other) *this = ByteBlock(other);
    return *this;
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, false)),
      file_(std::move(other.file_)), fd_(std::exchange(other.fd_, -1))
{}

ByteBlock& ByteBlock::operator=(ByteBlock&& other) noexcept
{
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
        file_ = std::move(other.file_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ByteBlock::~ByteBlock() { Release(); }

ByteBlock ByteBlock::OfMapping(FileMapping mapping, int fd)
{
    ByteBlock block;
    block.data_ = mapping.data();
    block.size_ = block.capacity_ = mapping.size();
    block.file_ = std::move(mapping);
    block.fd_ = fd;
    return block;
}

void ByteBlock::ReleaseFile()
{
    file_ = FileMapping();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ByteBlock::Release()
{
    if (file_) {
        ReleaseFile();
    } else if (capacity_ + kSlack >= kBigBlocksFrom) {
        bigmemory::Free(data_, capacity_ + kSlack);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = 0;
    mapped_ = false;
}

void ByteBlock::Reserve(std::size_t n)
{
    if (n > capacity_) Grow(n);
}

void ByteBlock::Resize(std::size_t n)
{
    if (n > capacity_) Grow(std::max(n, capacity_ + capacity_ / 2));
    size_ = n;
}

void ByteBlock::Prefault(std::size_t from, std::size_t to)
{
    // Only a block mapped alone: a file's pages are the file's, and a small
    // block shares its pages with others.
    if (!mapped_ || file_) return;
#if defined(MADV_POPULATE_WRITE)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t start = (base + from + page - 1) / page * page;
    const std::uintptr_t end = (base + std::min(to, capacity_)) / page * page;
    // A system older than the advice refuses it, and the pages come as ever.
    if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)from;
    (void)to;
#endif
}

void ByteBlock::Grow(std::size_t capacity)
{
    if (file_) {
        // The mapping cannot grow: its bytes move into a block of our own.
        ByteBlock own;
        own.Grow(capacity);
        if (size_) std::memcpy(own.data_, data_, size_);
        own.size_ = size_;
        *this = std::move(own);
        return;
    }
    const std::size_t old = data_ ? capacity_ + kSlack : 0;
    std::size_t total = capacity + kSlack;
    void* block;
    if (total < kBigBlocksFrom) {
        block = std::realloc(data_, total);
        if (!block) throw std::bad_alloc();
    } else {
        total = bigmemory::UsableSize(total);
        if (old < kBigBlocksFrom) {
            block = bigmemory::Allocate(total);
            if (size_) std::memcpy(block, data_, size_);
            std::free(data_);
        } else {
            block = bigmemory::Resize(data_, old, total, size_);
        }
    }
    mapped_ = total >= kBigBlocksFrom && bigmemory::MappedAlone(total);
    data_ = static_cast<char*>(block);
    capacity_ = total - kSlack;
    // Scans read the slack but never act on it; defined bytes keep memory
    // checkers quiet. A block mapped alone is zeroed already, and touching
    // its end would fault in a page that may never be used.
    if (!mapped_) std::memset(data_ + capacity_, 0, kSlack);
}

}  // namespace detail

}  // namespace tovali
