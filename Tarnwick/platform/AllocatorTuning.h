#pragma once

namespace Tarnwick {

// For programs that scan: lets the allocator's heaps grow in large steps. Each step changes the
// process's memory map under a lock that the other threads' memory calls wait for, and scan
// workers would otherwise take about a thousand small steps per scan. The setting is the whole
// process's, so a program's main() chooses it, never the library.
void tuneAllocatorForScanning();

} // namespace Tarnwick
