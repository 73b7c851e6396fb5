// A growable block of bytes for texts of any size, with readable room past
// its end so that scans may read whole words.
#pragma once

#include <cstddef>

namespace tovali {

namespace detail {

// A block of bytes for the line list. Large blocks live in huge pages, since
// faulting in a big text page by page costs more than reading it; those mapped
// alone are filled in ahead of use and grow by remapping, without a copy. Past
// its room lie kSlack more readable bytes, so a scan may read whole words.
class ByteBlock {
public:
    static constexpr std::size_t kSlack = 64;

    ByteBlock() = default;
    ByteBlock(const ByteBlock& other);
    ByteBlock& operator=(const ByteBlock& other);
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ~ByteBlock();

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The size becomes n, the contents up to the old size stay; bytes beyond
    // it are not set. Room grows geometrically.
    void Resize(std::size_t n);
    void Reserve(std::size_t n);
    void Release();

private:
    void Grow(std::size_t capacity);
    void Populate(std::size_t n);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t populated_ = 0;
    bool mapped_ = false;
};

}  // namespace detail

}  // namespace tovali
