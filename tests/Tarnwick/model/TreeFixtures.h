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

} // namespace TreeFixtures
