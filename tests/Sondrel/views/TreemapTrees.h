/*
 * Builds small scan trees in memory from nested entries. Tests make entries with plainFile and
 * plainFolder, alter copies of them with flagged and withResidency, and pass the top list to
 * treeOf, which appends it under node 0 and then works down through the folders. Tests then find
 * ids by path with nodeNamed.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwick/model/TreeFixtures.h"

// Small scan trees for the treemap's tests.
namespace TreemapTrees {

using namespace TreeFixtures;

// An entry with extra flags, given by name when it is appended.
struct Entry {
    RawEntry raw;
    NodeFlags extra;
    std::vector<Entry> children;
};

// An allocated size of 0 stands for the logical size: plainFile("x", 10) takes up 10 bytes on disk
// as well.
inline Entry plainFile(std::string name, uint64_t logical, uint64_t allocated = 0, int64_t modifiedSeconds = 0) {
    RawEntry raw = file(std::move(name), logical, allocated == 0 ? logical : allocated);
    raw.modified = FileTimestamp(modifiedSeconds, 0);
    return {std::move(raw), {}, {}};
}

inline Entry plainFolder(std::string name, std::vector<Entry> children, NodeFlags extra = {}) {
    return {folder(std::move(name)), extra, std::move(children)};
}

inline Entry flagged(Entry entry, NodeFlags extra) {
    entry.extra |= extra;
    return entry;
}

inline Entry withResidency(Entry entry, Residency residency) {
    entry.raw.residency = residency;
    return entry;
}

namespace detail {
// Appends one folder's listing, then recurses into its folders. Names must be unique within a
// listing, because the flags are looked up by name and a repeated name would get those of its last
// entry.
inline void append(ScanTreeBuilder& builder, int32_t parent, const std::vector<Entry>& entries) {
    std::vector<RawEntry> raws;
    std::map<std::string, NodeFlags> extras;
    for (const Entry& entry : entries) {
        raws.push_back(entry.raw);
        extras[entry.raw.name] = entry.extra;
    }
    const std::vector<int32_t> ids = builder.appendListing(
        parent, raws, [&extras](const RawEntry& raw) { return extras.at(raw.name); },
        [](const RawEntry& raw) -> std::optional<ItemCategory> {
            // Folders get no category and files all get the same one, so no classifier is needed.
            if (raw.kind == EntryKind::directory) return std::nullopt;
            return ItemCategory::documents;
        });
    // Relies on the ids coming back in the order of the entries.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].raw.kind == EntryKind::directory) append(builder, ids[i], entries[i].children);
}
} // namespace detail

inline std::shared_ptr<const ScanTree> treeOf(const std::vector<Entry>& top, const std::string& rootPath = "/r") {
    ScanTreeBuilder builder = builderAt(rootPath);
    detail::append(builder, 0, top);
    return std::make_shared<const ScanTree>(builder);
}

// A folder of `count` files of falling sizes, and a folder "big" of `inner` files.
inline std::shared_ptr<const ScanTree> folderOfFiles(int count, int inner = 0) {
    std::vector<Entry> top;
    // For a count of 3 the sizes are 1300, 1200 and 1100.
    for (int i = 0; i < count; ++i) top.push_back(plainFile("file" + std::to_string(i), 1000 + 100 * uint64_t(count - i)));
    if (inner > 0) {
        std::vector<Entry> children;
        for (int i = 0; i < inner; ++i) children.push_back(plainFile("inner" + std::to_string(i), 5000));
        top.push_back(plainFolder("big", std::move(children)));
    }
    return treeOf(top);
}

inline int32_t nodeNamed(const ScanTree& tree, const std::string& relative) {
    return nodeAt(tree, tree.rootPath() + "/" + relative);
}

} // namespace TreemapTrees
