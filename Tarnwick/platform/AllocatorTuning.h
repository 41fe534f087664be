#pragma once

namespace Tarnwick {

// For programs that scan: lets the allocator's heaps grow in large steps. Each step changes the
// process's memory map under a lock that the other threads' memory calls wait for, and scan
// workers would otherwise take about a thousand small steps per scan. The setting is the whole
// process's, so a program's main() chooses it, never the library.
void tuneAllocatorForScanning();

// For programs that run pass after pass on short-lived worker threads: the allocator keeps at most
// `heaps` heaps instead of up to one for each thread that ran at once (eight per core). Memory that a
// finished pass freed stays resident in its threads' heaps, out of reach of the next pass's threads
// while they have heaps of their own. Like the growth step, the setting is the whole process's.
void limitAllocatorHeaps(int heaps);

} // namespace Tarnwick
