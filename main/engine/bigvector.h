// Vectors for the per-line and per-text tables of a comparison. Large ones
// live in their own mapping with transparent huge pages: a table of millions
// of lines is then faulted in and looked up through a few hundred pages
// rather than hundreds of thousands.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace tovali {

namespace bigmemory {
// Memory in huge pages: faulting in a table page by page can cost more than
// the comparison that fills it. Blocks of up to kSharedUpTo share huge pages,
// so a comparison of a few thousand lines faults in one page instead of
// hundreds; larger ones are mapped on their own, in whole huge pages (at
// most half of it unused). The smallest come from the heap.
inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
inline constexpr std::size_t kSharedFrom = std::size_t{8} << 10;
inline constexpr std::size_t kSharedUpTo = std::size_t{1} << 20;
void* Allocate(std::size_t bytes);
void Free(void* p, std::size_t bytes);
// Asks for huge pages in the part of an allocation not yet touched that
// covers whole huge pages (for containers whose allocator is not ours).
void AdviseHugePages(void* p, std::size_t bytes);
}  // namespace bigmemory

template <typename T>
struct HugePageAllocator {
    using value_type = T;
    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(bigmemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { bigmemory::Free(p, n * sizeof(T)); }

    friend bool operator==(const HugePageAllocator&, const HugePageAllocator&) { return true; }
};

template <typename T>
using BigVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace tovali
