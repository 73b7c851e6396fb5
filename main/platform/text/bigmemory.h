// Memory for large working tables and texts. Blocks of up to kSharedUpTo
// share 2 MB chunks, so that a few tables of some thousand lines sit side by
// side instead of each in pages of its own; larger ones are mapped on their
// own and grow by remapping, without a copy. The smallest come from the heap.
//
// Every mapping asks for huge pages, the shared chunks too: a huge page
// clears 2 MB in one fault, and the text index's random probes miss the
// address translation far less often. A chunk then costs its 2 MB however
// little of it is used, which the smallest blocks, from the heap, never pay:
// a check of two 10^4-line files peaks 2 MB higher (8 MB), one of 10^5 lines
// takes 37 ms of processor time instead of 52, with a quarter of the faults. Measured in one run, 3 idle seconds before
// each comparison (when the kernel may have handed its free huge blocks
// back), medians of paired runs: 10^6 lines 1.88 s of processor time in small
// pages against 0.77 s in huge ones, 10^7 lines 25.5 s against 15.0 s, with
// a tenth of the page faults and 6 MB (3%) more peak memory. An earlier cold
// run on an idler machine had found them slower (2.5x at 10^6 lines): what
// a huge page costs depends on how much free memory the kernel holds in
// whole 2 MB blocks.
#pragma once

#include <cstddef>

namespace tovali::bigmemory {

// Blocks mapped alone take whole units; shared chunks are one unit each.
inline constexpr std::size_t kUnit = std::size_t{2} << 20;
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
// whole units.
std::size_t UsableSize(std::size_t bytes);
// Whether a block of this size is mapped on its own. Such a block starts out
// zeroed.
bool MappedAlone(std::size_t bytes);

// A block whose bytes are all zero. One mapped on its own is so already and
// is not written: its pages are not faulted in until they are used.
void* AllocateZeroed(std::size_t bytes);
// Grows a block (newBytes at least bytes) keeping its bytes; the new ones are
// zero, written only where the block is not mapped on its own. The block must
// never have held bytes past `bytes`.
void* GrowZeroed(void* p, std::size_t bytes, std::size_t newBytes);

}  // namespace tovali::bigmemory
