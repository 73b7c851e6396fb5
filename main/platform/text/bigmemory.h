// Memory for large working tables and texts, in huge pages: faulting in a
// table page by page can cost more than the work that fills it. Blocks of up
// to kSharedUpTo share huge pages, so that a few tables of some thousand lines
// fault in one page instead of hundreds; larger ones are mapped on their own,
// in whole huge pages. The smallest come from the heap.
#pragma once

#include <cstddef>

namespace tovali::bigmemory {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;
inline constexpr std::size_t kSharedFrom = std::size_t{8} << 10;
inline constexpr std::size_t kSharedUpTo = std::size_t{1} << 20;

// Blocks are aligned at least for any type; a block of zero bytes is valid.
void* Allocate(std::size_t bytes);
// bytes: the size the block was allocated (or last resized) with.
void Free(void* p, std::size_t bytes);
// A block of newBytes with the first `kept` bytes of the block p of `bytes`
// (p may be null). A block mapped on its own that stays so is remapped,
// without a copy; otherwise the bytes are copied and p is freed.
void* Resize(void* p, std::size_t bytes, std::size_t newBytes, std::size_t kept);
// The bytes a block of this size may use: one mapped on its own fills its
// whole huge pages.
std::size_t UsableSize(std::size_t bytes);
// Whether a block of this size is mapped on its own. Such a block starts out
// zeroed and is faulted in a huge page at a time.
bool MappedAlone(std::size_t bytes);
// Asks for huge pages in the part of an allocation not yet touched that
// covers whole huge pages (for containers whose allocator is not ours).
void AdviseHugePages(void* p, std::size_t bytes);

}  // namespace tovali::bigmemory
