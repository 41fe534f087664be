#pragma once

#include <cstddef>

namespace Tarnwick {

// Large arrays in whole 2 MiB pages. Every small page an array touches for the first time costs a
// fault, and on some virtual machines an exit to the host as well, once when the kernel writes it (a
// read into it) and again when the program does: filling a column of millions of elements that way
// can cost more than reading it. A large page costs that once per 2 MiB. The block is rounded up to
// whole large pages so that none of it falls back to small ones; the room past the end is at most
// one large page.
class HugePageBlocks {
public:
    // Blocks of at least this many bytes are worth large pages.
    static constexpr size_t threshold = size_t(1) << 20;

    // `bytes` (at least the threshold) of uninitialised memory aligned to a large page, advised to
    // be backed by large pages. Throws std::bad_alloc.
    static void* allocate(size_t bytes);
    // Gives back a block from allocate(bytes).
    static void release(void* block, size_t bytes) noexcept;
    // Advises the whole large pages inside a block from any allocator, not yet written, to be backed
    // by large pages. Worth it for a big block about to be filled; nothing happens to smaller ones.
    static void adviseWithin(void* block, size_t bytes) noexcept;
};

} // namespace Tarnwick
