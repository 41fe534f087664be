/*
 * Sums up a location by walking its part of the scan tree with a stack of sibling ranges. The
 * total is taken from the folder's own size in the tree, while the local bytes and the counts are
 * gathered item by item.
 */
#include "Tarnwick/cloud/CloudSummary.h"

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

std::optional<CloudSummary> CloudSummary::summary(const CloudLocation& location, const ScanTree& tree) {
    const auto root = tree.nodeAtPath(location.path);
    if (!root) return std::nullopt;

    CloudSummary result{location, tree.size(*root), SizePair::zero(), 0, 0};
    // Children are contiguous, so the stack holds ranges of siblings instead of single ids.
    std::vector<ScanTree::NodeRange> pending{ScanTree::NodeRange(*root, *root + 1)};
    // Starts with a range of one, the location's own node. The order of the ranges does not
    // matter, since the walk only adds up.
    while (!pending.empty()) {
        const ScanTree::NodeRange range = pending.back();
        pending.pop_back();
        for (const int32_t node : range) {
            const NodeFlags flags = tree.flags(node);
            if (flags.contains(NodeFlags::directory)) {
                // Such a folder is counted and its known children, if it has any, are still
                // walked.
                if (flags.contains(NodeFlags::contentsUnknown)) ++result.contentsUnknownFolders;
                if (tree.childCount(node) > 0) pending.push_back(tree.childIDs(node));
            } else if (flags.contains(NodeFlags::hardLink)) {
                // Its bytes are counted at another path.
            } else if (flags.intersects(NodeFlags::cloudOnly | NodeFlags::residencyUnknown)) {
                ++result.cloudOnlyFiles;
            } else {
                result.onThisMac += tree.size(node);
            }
        }
    }
    return result;
}

// Locations absent from the tree are dropped, so positions in the result need not match those in
// the input.
std::vector<CloudSummary> CloudSummary::summaries(std::span<const CloudLocation> locations, const ScanTree& tree) {
    std::vector<CloudSummary> result;
    for (const CloudLocation& location : locations)
        if (auto one = summary(location, tree)) result.push_back(std::move(*one));
    return result;
}

} // namespace Tarnwick
