#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// The full path of each node of `nodes` in `tree`, in the set's own order; callers treat it as a set.
std::vector<std::string> fullPaths(const std::unordered_set<int32_t>& nodes, const Tarnwick::ScanTree& tree);

} // namespace Sondrel
