#include "Tarnwick/model/HugePageBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace Tarnwick {

namespace {

constexpr size_t largePage = size_t(2) << 20;

size_t largePageRounded(size_t bytes) { return (bytes + largePage - 1) / largePage * largePage; }

} // namespace

void* HugePageBlocks::allocate(size_t bytes) {
    if (bytes > SIZE_MAX - 2 * largePage) throw std::bad_alloc();
    const size_t length = largePageRounded(bytes);
    // A mapping starts on a small page only: map one large page more and trim it to the alignment.
    void* mapped = mmap(nullptr, length + largePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + largePage - 1) / largePage * largePage;
    if (aligned > start) munmap(mapped, aligned - start);
    if (const uintptr_t end = start + length + largePage; end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // Only advice: where large pages are off, the block is backed by small ones as any other.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void HugePageBlocks::adviseWithin(void* block, size_t bytes) noexcept {
    if (bytes < threshold) return;
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + largePage - 1) / largePage * largePage;
    const uintptr_t end = (start + bytes) / largePage * largePage;
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

void HugePageBlocks::release(void* block, size_t bytes) noexcept {
    if (block) munmap(block, largePageRounded(bytes));
}

} // namespace Tarnwick
