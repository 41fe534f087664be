#pragma once

namespace Tarnwick {

// Tells the processor that this thread is spinning, so that it spends less power and lends its
// core's resources to the other hardware thread.
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace Tarnwick
