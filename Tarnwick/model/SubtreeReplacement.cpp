/*
 * Builds the new tree by walking down from the root and copying nodes into a ScanTreeBuilder,
 * crossing from the old tree to the rescan at the replaced node. A stack pairs each source node
 * whose children are still to be copied with its copy in the builder, which becomes the result
 * once the stack is empty.
 */
#include "Tarnwick/model/SubtreeReplacement.h"

#include <unordered_map>
#include <vector>

#include "Tarnwick/model/ScanTreeBuilder.h"

namespace Tarnwick {

namespace {

// The rescan's multiply-linked files by identity; of several nodes with one identity, the last.
std::unordered_map<FileIdentity, int32_t> linkedFiles(const ScanTree& tree) {
    std::unordered_map<FileIdentity, int32_t> linked;
    for (int32_t node : tree.ids())
        if (tree.storedFlags(node).contains(NodeFlags::multipleLinks)) linked.insert_or_assign(tree.identity(node), node);
    return linked;
}

struct PendingCopy {
    bool fromOld = true;
    int32_t source = 0;
    int32_t copy = 0;
};

} // namespace

ScanTree replacingSubtree(const ScanTree& old, int32_t replaced, const ScanTree& rescanned) {
    const bool wholeTree = replaced == 0;
    const ScanTree& rootSource = wholeTree ? rescanned : old;
    const FileIdentity rootIdentity = rootSource.identity(0);
    ScanTreeBuilder builder(old.rootPath(), rootIdentity.device, rootIdentity.inode, rootSource.modified(0));
    builder.copyRootAttributes(rootSource);

    const std::unordered_map<FileIdentity, int32_t> rescannedLinks =
        wholeTree ? std::unordered_map<FileIdentity, int32_t>{} : linkedFiles(rescanned);

    // Which tree a pending copy reads is kept as a flag, not a pointer, so that the two inputs may
    // even be one object.
    std::vector<PendingCopy> work{{!wholeTree, 0, 0}};
    // When node 0 is replaced, the first entry already reads the rescan, so the test for the
    // replaced child never applies.
    while (!work.empty()) {
        const PendingCopy next = work.back();
        work.pop_back();
        const ScanTree& tree = next.fromOld ? old : rescanned;
        for (int32_t child : tree.childIDs(next.source)) {
            if (next.fromOld && child == replaced) {
                // The old child supplies the name and the rescan's root the rest; the false flag
                // pushed next keeps everything below in the rescan.
                const int32_t copy = builder.copyNode(next.copy, rescanned, 0, old, child);
                if (copy >= 0) work.push_back({false, 0, copy});
                continue;
            }
            const int32_t copy = builder.copyNode(next.copy, tree, child, tree, child);
            // Without a copy there is no parent for the children, so the whole subtree is left
            // out.
            if (copy < 0) continue;
            // Nodes copied from the rescan already carry its sizes, so only those from the old
            // tree are looked up.
            if (next.fromOld && !rescannedLinks.empty() && tree.storedFlags(child).contains(NodeFlags::multipleLinks)) {
                const auto found = rescannedLinks.find(tree.identity(child));
                if (found != rescannedLinks.end()) builder.refreshLinkedSizes(copy, rescanned, found->second);
            }
            work.push_back({next.fromOld, child, copy});
        }
    }
    return ScanTree(builder);
}

} // namespace Tarnwick
