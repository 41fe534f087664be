#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

// A tree of `count` nodes, filled breadth-first: folders of up to 24 items, every fourth of them a
// folder. `fill(entry, index, isFolder)` gives each entry its name, sizes and dates; its kind and a
// fresh identity are set here.
namespace SyntheticTree {

template <typename Fill>
std::shared_ptr<const Tarnwick::ScanTree> make(const std::string& rootPath, int64_t count, Fill fill) {
    using namespace Tarnwick;
    ScanTreeBuilder builder(rootPath, 1, 1, {});
    std::vector<int32_t> folders{0};
    size_t nextFolder = 0;
    int64_t made = 1;
    uint64_t inode = 2;
    std::vector<RawEntry> listing;
    while (made < count && nextFolder < folders.size()) {
        const int32_t parent = folders[nextFolder++];
        listing.clear();
        const int64_t take = std::min<int64_t>(24, count - made);
        for (int64_t index = 0; index < take; ++index) {
            RawEntry entry;
            const bool isFolder = index % 4 == 3;
            entry.kind = isFolder ? EntryKind::directory : EntryKind::file;
            fill(entry, made + index, isFolder);
            entry.identity = {1, inode++};
            listing.push_back(std::move(entry));
        }
        const std::vector<int32_t> ids = builder.appendEntries(parent, listing);
        for (size_t index = 0; index < ids.size(); ++index)
            if (listing[index].kind == EntryKind::directory) folders.push_back(ids[index]);
        made += static_cast<int64_t>(ids.size());
    }
    return std::make_shared<const ScanTree>(std::move(builder));
}

} // namespace SyntheticTree
