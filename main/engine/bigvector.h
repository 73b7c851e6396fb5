// Vectors for the per-line and per-text tables of a comparison, in the
// huge-page memory of platform/text/bigmemory.h: a table of millions of lines
// is then faulted in and looked up through a few hundred pages rather than
// hundreds of thousands.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/text/bigmemory.h"

namespace tovali {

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
