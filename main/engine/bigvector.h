// Vectors for the per-line and per-text tables of a comparison, in the
// memory of platform/text/bigmemory.h: small tables share chunks, and a table
// of millions of lines is mapped alone, grows without a copy and is given
// back to the system whole when it goes.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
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

// Empties the vector and gives its memory back, which assigning {} to it
// would not: that assigns an empty list and keeps the room.
template <typename T> void GiveBack(BigVector<T>& v) { BigVector<T>().swap(v); }

// A table whose entries start as all zero bytes, for tables where zero is
// the value an entry has until a pass sets it. A table of millions of
// entries is mapped alone and zero already: it is never filled, and the pages
// of entries that stay zero are never faulted in. It only grows.
template <typename T> class ZeroedTable {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    ZeroedTable() = default;
    explicit ZeroedTable(std::size_t count) { resize(count); }
    ZeroedTable(ZeroedTable&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {}
    ZeroedTable& operator=(ZeroedTable&& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~ZeroedTable() { bigmemory::Free(data_, size_ * sizeof(T)); }

    // New entries are zero; a smaller count keeps the table as it is.
    void resize(std::size_t count)
    {
        if (count <= size_) return;
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        data_ = static_cast<T*>(data_ ? bigmemory::GrowZeroed(data_, size_ * sizeof(T), count * sizeof(T))
                                      : bigmemory::AllocateZeroed(count * sizeof(T)));
        size_ = count;
    }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tovali
