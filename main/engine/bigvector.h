// Vectors for the per-line and per-text tables of a comparison, in the
// memory of platform/text/bigmemory.h: small tables share chunks, and a table
// of millions of lines is mapped alone, grows without a copy and is given
// back to the system whole when it goes.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

#include "platform/text/bigmemory.h"

namespace tovali {

template <typename T> struct BigMemoryAllocator {
    using value_type = T;
    BigMemoryAllocator() = default;
    template <typename U> BigMemoryAllocator(const BigMemoryAllocator<U>&) {}

    T* allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(bigmemory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) { bigmemory::Free(p, n * sizeof(T)); }

    friend bool operator==(const BigMemoryAllocator&, const BigMemoryAllocator&) { return true; }
};

template <typename T> using BigVector = std::vector<T, BigMemoryAllocator<T>>;

}  // namespace tovali
