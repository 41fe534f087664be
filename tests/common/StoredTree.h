/*
 * Turns a flat list of nodes, linked by index in both directions, into the column storage that
 * ScanTree::fromStorage takes. A breadth-first walk over the children lists fixes the new
 * numbering, and a second pass in that order appends one entry per node to the columns, so the
 * same position in each describes the same node.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <expected>
#include <string>
#include <vector>

#include "Tarnwick/model/ScanTree.h"

// What the tests' tree fixtures have in common: turning nodes made in any order into a finished tree.
namespace Tarnwick::testing {

// parent and children must agree: the walk and the child ranges come from children, the parent
// column from parent.
struct StoredNode {
    int32_t parent = -1; // -1 for the root, which is node 0
    std::string name;
    NodeFlags flags;
    uint64_t logical = 0;
    uint64_t allocated = 0;
    FileTimestamp modified;
    uint32_t itemCount = 0;
    uint64_t inode = 0;
    uint16_t deviceIndex = 0;
    std::vector<int32_t> children; // in the order they were added
};

// The tree of `nodes`, numbered breadth-first as finished trees are, every column a scan would store.
inline std::expected<ScanTree, ScanTree::StorageError> storedTree(const std::string& rootPath,
                                                                 const std::vector<StoredNode>& nodes,
                                                                 DeviceTable devices) {
    std::vector<int32_t> order;
    // The walk starts at node 0 unconditionally, so nodes must hold at least the root.
    std::deque<int32_t> queue{0};
    while (!queue.empty()) {
        const int32_t node = queue.front();
        queue.pop_front();
        order.push_back(node);
        for (const int32_t child : nodes[size_t(node)].children) queue.push_back(child);
    }
    // Inverts order, from old index to new. If the root has children 1 and 3, and 1 has child 2,
    // order is 0, 1, 3, 2 and old node 3 becomes 2.
    std::vector<int32_t> newId(nodes.size());
    for (size_t index = 0; index < order.size(); ++index) newId[size_t(order[index])] = static_cast<int32_t>(index);

    ScanTree::Storage storage;
    storage.devices = std::move(devices);
    // Breadth-first order keeps siblings adjacent, so a running total gives each first child. In
    // that example firstChild becomes 1, 3, 4, 4; a childless node still gets a value, with a
    // count of 0.
    int32_t nextChild = 1;
    for (const int32_t id : order) {
        const StoredNode& source = nodes[size_t(id)];
        storage.parents.push_back(source.parent < 0 ? -1 : newId[size_t(source.parent)]);
        storage.firstChild.push_back(nextChild);
        storage.childCount.push_back(static_cast<uint32_t>(source.children.size()));
        nextChild += static_cast<int32_t>(source.children.size());
        storage.names.append(source.name);
        storage.logical.push_back(source.logical);
        storage.allocated.push_back(source.allocated);
        storage.dataLengths.push_back(source.logical);
        storage.storedFlags.push_back(source.flags);
        storage.modifiedSeconds.push_back(source.modified.seconds);
        storage.modifiedNanos.push_back(source.modified.nanoseconds);
        storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
        storage.addedNanos.push_back(0);
        storage.itemCounts.push_back(source.itemCount);
        storage.categories.push_back(rawValue(ItemCategory::other));
        storage.ownCategory.push_back(noCategoryRawValue);
        storage.inodes.push_back(source.inode);
        storage.deviceIndex.push_back(source.deviceIndex);
    }
    return ScanTree::fromStorage(rootPath, std::move(storage));
}

} // namespace Tarnwick::testing
