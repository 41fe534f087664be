#include "Tarnwick/platform/AllocatorTuning.h"

#include <malloc.h>

namespace Tarnwick {

void tuneAllocatorForScanning() {
    // Room a heap takes beyond what is asked for when it grows, and keeps when it shrinks. Pages
    // of it that are never written cost nothing.
    constexpr int growthStep = 4 * 1024 * 1024;
    mallopt(M_TOP_PAD, growthStep);
}

void limitAllocatorHeaps(int heaps) { mallopt(M_ARENA_MAX, heaps); }

} // namespace Tarnwick
