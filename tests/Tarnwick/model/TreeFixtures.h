#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

// Small listed entries for building trees in tests.
namespace TreeFixtures {

using namespace Tarnwick;

inline RawEntry file(std::string name, uint64_t logical, uint64_t allocated, uint64_t inode = 0, int32_t device = 1) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.kind = EntryKind::file;
    entry.logicalSize = logical;
    entry.dataLength = logical;
    entry.allocatedSize = allocated;
    entry.identity = {device, inode};
    return entry;
}

inline RawEntry folder(std::string name, uint64_t inode = 0, int32_t device = 1) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.kind = EntryKind::directory;
    entry.identity = {device, inode};
    return entry;
}

inline RawEntry linked(RawEntry entry, uint32_t links) {
    entry.linkCount = links;
    return entry;
}

inline RawEntry cloned(RawEntry entry, uint64_t cloneID) {
    entry.fullCloneID = cloneID;
    return entry;
}

inline RawEntry inCloud(RawEntry entry, Residency residency = Residency::cloudOnly) {
    entry.residency = residency;
    return entry;
}

inline ScanTreeBuilder builderAt(const std::string& rootPath) { return ScanTreeBuilder(rootPath, 1, 1, {}); }

// Appends with an own category for every entry (none for folders).
inline std::vector<int32_t> appendWithCategory(ScanTreeBuilder& builder, int32_t parent,
                                               const std::vector<RawEntry>& entries, ItemCategory category) {
    return builder.appendListing(
        parent, entries, [](const RawEntry&) { return NodeFlags{}; },
        [category](const RawEntry& entry) -> std::optional<ItemCategory> {
            if (entry.kind == EntryKind::directory) return std::nullopt;
            return category;
        });
}

// The finished node at a path below the root, or -1.
inline int32_t nodeAt(const ScanTree& tree, const std::string& path) { return tree.nodeAtPath(path).value_or(-1); }

// Stored columns of the tree whose nodes, breadth-first, have these child counts (nodes with
// children are folders); every column's values differ from node to node, so that bytes read into
// the wrong place show. The counts must add up to one less than there are nodes.
inline ScanTree::Storage storageOfChildCounts(const std::vector<uint32_t>& childCounts) {
    ScanTree::Storage s;
    s.devices = DeviceTable(std::vector<int32_t>{7, 9});
    const auto n = static_cast<int32_t>(childCounts.size());
    int32_t nextChild = 1;
    std::vector<int32_t> parents(childCounts.size(), -1);
    for (int32_t node = 0; node < n; ++node) {
        const uint32_t children = childCounts[size_t(node)];
        for (uint32_t child = 0; child < children; ++child) parents[size_t(nextChild) + child] = node;
        const bool folder = children > 0 || node == 0;
        s.parents.push_back(parents[size_t(node)]);
        s.firstChild.push_back(children > 0 ? nextChild : std::min(nextChild, n));
        s.childCount.push_back(children);
        nextChild += static_cast<int32_t>(children);
        s.names.append(node == 0 ? "" : (folder ? "d" : "f") + std::to_string(node));
        s.logical.push_back(uint64_t(node) * 7 + 1);
        s.allocated.push_back(uint64_t(node) * 4096);
        s.dataLengths.push_back(uint64_t(node) * 3);
        s.storedFlags.push_back(folder ? NodeFlags::directory : NodeFlags());
        s.modifiedSeconds.push_back(1'700'000'000 + node);
        s.modifiedNanos.push_back(node % 1'000'000'000);
        s.addedSeconds.push_back(FileTimestamp::unknownSeconds);
        s.addedNanos.push_back(0);
        s.itemCounts.push_back(children);
        s.categories.push_back(static_cast<uint8_t>(node % 8));
        s.ownCategory.push_back(folder ? noCategoryRawValue : static_cast<uint8_t>(node % 8));
        s.inodes.push_back(uint64_t(node) + 1000);
        s.deviceIndex.push_back(static_cast<uint16_t>(node % 2));
    }
    return s;
}

// `folders` folders of `filesEach` files below the root.
inline ScanTree::Storage wideStorage(uint32_t folders, uint32_t filesEach) {
    std::vector<uint32_t> counts{folders};
    counts.resize(1 + size_t(folders), filesEach);
    counts.resize(1 + size_t(folders) * (1 + filesEach), 0);
    return storageOfChildCounts(counts);
}

} // namespace TreeFixtures
