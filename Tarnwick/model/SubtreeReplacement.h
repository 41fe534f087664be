#pragma once

#include <cstdint>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

// A new tree in which the subtree of `replaced` (a node of `old`) is `rescanned`, a fresh scan of that
// node's path. Everything outside comes from `old`; the replaced folder keeps its old name and takes
// everything else from `rescanned`'s root; further links outside of files inside the folder take the
// rescan's sizes and time. Every derived value is computed again, and the result has a new
// generation. Replacing node 0 replaces the whole tree under `old`'s root path. Both inputs are only
// read.
ScanTree replacingSubtree(const ScanTree& old, int32_t replaced, const ScanTree& rescanned);

} // namespace Tarnwick
