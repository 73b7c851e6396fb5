// A regular file's bytes mapped into memory instead of copied: a text of
// hundreds of megabytes is then compared straight from the system's file
// cache, with no second copy to fault in and fill.
//
// The mapping is private and writable: a page written (a line converted in
// place) becomes this process's own copy, and the file never changes.
//
// A mapped file that another program shortens meanwhile would make every
// read of a page past its new end raise SIGBUS and end the program. While a
// mapping lives, such a page is replaced by a page of zeros instead and the
// mapping is marked truncated, so that its reader can report the file as not
// read rather than compare what it held.
#pragma once

#include <cstddef>

namespace tovali {

class FileMapping {
public:
    FileMapping() = default;
    // Maps the first `size` bytes (size > 0) of the open regular file fd.
    // Past them at least one page of zeros is readable. The descriptor is
    // not kept. On a failure errno is set and the mapping holds nothing.
    static FileMapping Map(int fd, std::size_t size);

    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping();

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return data_ != nullptr; }

    // Whether the file was shortened under the mapping, so that some of the
    // bytes read from it were zeros in place of its text.
    bool Truncated() const;

private:
    void Release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t length_ = 0;  // of the whole mapping, the zero page included
    int slot_ = -1;           // in the table the fault handler reads
};

}  // namespace tovali
