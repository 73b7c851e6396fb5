#include "platform/text/bigmemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace tovali::bigmemory {
namespace {

std::size_t MappedSize(std::size_t bytes) { return (bytes + kUnit - 1) / kUnit * kUnit; }

// A block of whole units that starts on a unit boundary, so that a shared
// chunk is found from the address of any of its blocks.
void* MapUnits(std::size_t bytes, bool hugePages)
{
    const std::size_t size = MappedSize(bytes);
    // Mapped with a unit of slack, so that the block can start on a boundary.
    void* raw = ::mmap(nullptr, size + kUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kUnit - 1) / kUnit * kUnit;
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::size_t tail = start + size + kUnit - (aligned + size);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Asked either way: the system's default may be either.
    ::madvise(reinterpret_cast<void*>(aligned), size, hugePages ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Shared chunks, each handed out from its start on and given back whole when
// its last block is freed. The chunk being filled stays mapped when it
// empties, so that the next tables find its pages faulted in already.
class SharedPages {
public:
    void* Allocate(std::size_t bytes)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        bytes = (bytes + kAlign - 1) / kAlign * kAlign;
        if (!current_ || kUnit - current_->used < bytes) {
            if (current_ && current_->live == 0) ::munmap(current_, kUnit);
            current_ = static_cast<Header*>(MapUnits(kUnit, true));
            current_->used = kAlign;
            current_->live = 0;
        }
        char* block = reinterpret_cast<char*>(current_) + current_->used;
        current_->used += bytes;
        ++current_->live;
        return block;
    }

    void Free(void* p)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        auto* page = reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(p) & ~(kUnit - 1));
        if (--page->live > 0) return;
        if (page == current_)
            page->used = kAlign;
        else
            ::munmap(page, kUnit);
    }

private:
    // At the start of each chunk; the blocks follow at this alignment.
    struct Header {
        std::size_t used;
        std::size_t live;
    };
    static constexpr std::size_t kAlign = 64;

    std::mutex mutex_;
    Header* current_ = nullptr;
};

SharedPages& Shared()
{
    static SharedPages* pages = new SharedPages;  // lives as long as blocks may be freed
    return *pages;
}

enum class Source {
    Heap,
    Shared,
    Mapped
};

// A memory checker guards heap blocks only, so under one every block that
// can come from the heap does.
Source SourceOf(std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    return bytes < kUnit ? Source::Heap : Source::Mapped;
#else
    if (bytes < kSharedFrom) return Source::Heap;
    return bytes <= kSharedUpTo ? Source::Shared : Source::Mapped;
#endif
}

void* HeapBlock(void* p, std::size_t bytes)
{
    void* block = std::realloc(p, bytes ? bytes : 1);
    if (!block) throw std::bad_alloc();
    return block;
}

}  // namespace

void* Allocate(std::size_t bytes)
{
    switch (SourceOf(bytes)) {
    case Source::Heap: return HeapBlock(nullptr, bytes);
    case Source::Shared: return Shared().Allocate(bytes);
    default: return MapUnits(bytes, true);
    }
}

void Free(void* p, std::size_t bytes)
{
    if (!p) return;
    switch (SourceOf(bytes)) {
    case Source::Heap: std::free(p); break;
    case Source::Shared: Shared().Free(p); break;
    default: ::munmap(p, MappedSize(bytes)); break;
    }
}

void* Resize(void* p, std::size_t bytes, std::size_t newBytes, std::size_t kept)
{
    const Source to = SourceOf(newBytes);
    if (p && SourceOf(bytes) == to) {
        if (to == Source::Heap) return HeapBlock(p, newBytes);
        if (to == Source::Mapped) {
            if (MappedSize(bytes) == MappedSize(newBytes)) return p;
            void* block = ::mremap(p, MappedSize(bytes), MappedSize(newBytes), MREMAP_MAYMOVE);
            if (block == MAP_FAILED) throw std::bad_alloc();
            return block;
        }
    }
    void* block = Allocate(newBytes);
    if (kept) std::memcpy(block, p, kept);
    Free(p, bytes);
    return block;
}

std::size_t UsableSize(std::size_t bytes) { return MappedAlone(bytes) ? MappedSize(bytes) : bytes; }

bool MappedAlone(std::size_t bytes) { return SourceOf(bytes) == Source::Mapped; }

void* AllocateZeroed(std::size_t bytes)
{
    void* block = Allocate(bytes);
    if (!MappedAlone(bytes)) std::memset(block, 0, bytes);
    return block;
}

// A block that becomes mapped alone either was so (and is remapped, the new
// pages fresh) or is a fresh mapping the old bytes are copied into.
void* GrowZeroed(void* p, std::size_t bytes, std::size_t newBytes)
{
    auto* block = static_cast<char*>(Resize(p, bytes, newBytes, bytes));
    if (!MappedAlone(newBytes)) std::memset(block + bytes, 0, newBytes - bytes);
    return block;
}

}  // namespace tovali::bigmemory
