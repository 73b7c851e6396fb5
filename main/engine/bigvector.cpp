/*
 * Blocks smaller than one huge page come from operator new; larger ones are mapped anonymously,
 * rounded up to whole huge pages, started on a huge-page boundary and advised for huge pages. Free
 * must get the byte count that Allocate got, since that count alone decides between delete and
 * munmap.
 */
#include "engine/bigvector.h"

#include <sys/mman.h>

#include <cstdint>

namespace tovali::bigmemory {
namespace {

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes < kHugePage)
        return ::operator new(bytes);
    const std::size_t size = MappedSize(bytes);
    // Mapped with a huge page of slack, so that the block can start on a
    // huge-page boundary.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    // The slack beyond the block. With a mapping that starts half a huge page past a boundary,
    // half a page is cut from the head and the other half from the tail.
    const std::size_t tail = start + size + kHugePage - (aligned + size);
    if (tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + size), tail);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void AdviseHugePages(void* p, std::size_t bytes) {
    if (bytes < kHugePage)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
    // Rounding first up and last down advises only the whole huge pages inside the block.
    const std::uintptr_t last = (start + bytes) / kHugePage * kHugePage;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void Free(void* p, std::size_t bytes) {
    if (!p)
        return;
    if (bytes < kHugePage)
        ::operator delete(p);
    else
        ::munmap(p, MappedSize(bytes));
}

}  // namespace tovali::bigmemory
