/*
 * Judges a node by its full path and packs the verdict into a byte that a walk can keep and unpack
 * when it reaches the children.
 */
#include "Tarnwick/insights/ProtectedNodes.h"

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/support/paths/ProtectedPaths.h"

namespace Tarnwick {

uint8_t ProtectedNodes::Mark::packed() const {
    // A protected folder with everything below it protected packs to 1 | 2 = 3.
    uint8_t packed = isProtected ? protectedBit : 0;
    if (below == ProtectedSubtree::all) packed |= allBelowBit;
    if (below == ProtectedSubtree::some) packed |= someBelowBit;
    return packed;
}

ProtectedNodes::Mark ProtectedNodes::Mark::unpacked(uint8_t bits) {
    const ProtectedSubtree below = (bits & allBelowBit)    ? ProtectedSubtree::all
                                   : (bits & someBelowBit) ? ProtectedSubtree::some
                                                           : ProtectedSubtree::none;
    return {(bits & protectedBit) != 0, below};
}

ProtectedNodes::ProtectedNodes(const ScanTree& tree, std::string home, const ProtectedPathTable& table)
    : tree_(tree), home_(std::move(home)), table_(table) {}

ProtectedNodes::Mark ProtectedNodes::judged(int32_t node) const {
    const std::string path = tree_.fullPath(node);
    const std::string_view root = tree_.rootPath();
    Mark mark{isProtectedPath(path, root, home_, table_), ProtectedSubtree::none};
    // Other nodes keep none, so of() gives anything under them an unprotected mark without
    // building its path.
    if (tree_.flags(node).contains(NodeFlags::directory)) mark.below = protectedBelow(path, root, home_, table_);
    return mark;
}

} // namespace Tarnwick
