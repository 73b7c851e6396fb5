// A growable block of bytes for texts of any size, with readable room past
// its end so that scans may read whole words.
#pragma once

#include <cstddef>

#include "platform/text/filemapping.h"

namespace tovali {

namespace detail {

// A block of bytes for the line list. Large blocks are mapped on their own and
// grow by remapping, without a copy. Past its room lie kSlack more readable
// bytes, so a scan may read whole words.
//
// A block may also hold a file's mapping: its bytes are then the file's own
// pages, written to privately. Such a block keeps the file open, and with it
// the file's lock against writers, until it lets the mapping go; growing it
// copies its bytes out first.
class ByteBlock {
public:
    static constexpr std::size_t kSlack = 64;

    ByteBlock() = default;
    ByteBlock(const ByteBlock& other);
    ByteBlock& operator=(const ByteBlock& other);
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock&& other) noexcept;
    ~ByteBlock();

    // The mapping's bytes as the block's; fd, the file's descriptor, is
    // closed when the block lets the mapping go.
    static ByteBlock OfMapping(FileMapping mapping, int fd);

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    // The size becomes n, the contents up to the old size stay; bytes beyond
    // it are not set. Room grows geometrically.
    void Resize(std::size_t n);
    void Reserve(std::size_t n);
    void Release();
    // Makes the pages of bytes [from, to) present at once, for a block about
    // to be written there: one call costs less than a fault on each page.
    // Where the system cannot, the pages come on their first write as ever.
    void Prefault(std::size_t from, std::size_t to);

    // Whether the block holds a file's mapping and the file was shortened
    // meanwhile, so that some bytes read as zeros instead of the text.
    bool Truncated() const { return file_.Truncated(); }

private:
    void Grow(std::size_t capacity);
    void ReleaseFile();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // a big block mapped alone
    FileMapping file_;
    int fd_ = -1;  // of the mapped file
};

}  // namespace detail

}  // namespace tovali
