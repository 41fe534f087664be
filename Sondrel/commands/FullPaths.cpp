/*
 * Asks the tree for each node's path in one pass; an empty set gives an empty vector.
 */
#include "Sondrel/commands/FullPaths.h"

namespace Sondrel {

std::vector<std::string> fullPaths(const std::unordered_set<int32_t>& nodes, const Tarnwick::ScanTree& tree) {
    std::vector<std::string> paths;
    paths.reserve(nodes.size());
    for (const int32_t node : nodes) paths.push_back(tree.fullPath(node));
    return paths;
}

} // namespace Sondrel
