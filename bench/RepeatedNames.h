#pragma once

// Trees made of the names of a real tree, repeated as often as a measurement needs: name search
// depends on the names and on how many there are, not on where they came from.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "Tarnwick/model/ScanTree.h"

namespace RepeatedNames {

// One name a line, as `find TREE -printf '%f\n'` writes them; empty lines are skipped.
inline std::vector<std::string> readNames(const std::string& path) {
    std::vector<std::string> names;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.push_back(std::move(line));
    }
    return names;
}

// The names below a folder, up to `atMost` of them, skipping what cannot be read.
inline std::vector<std::string> namesBelow(const std::string& folder, size_t atMost) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && walk != fs::recursive_directory_iterator() && names.size() < atMost; walk.increment(error))
        names.push_back(walk->path().filename().string());
    return names;
}

// A tree of `count` items below a root, the names taken in turn; every node with children is a
// folder, sixteen children each, numbered breadth-first. Sizes are spread deterministically, so
// the best hits of a query are a fixed set.
inline Tarnwick::ScanTree treeOf(const std::vector<std::string>& names, size_t count,
                                 const std::string& rootPath = "/names") {
    using namespace Tarnwick;
    constexpr size_t fanOut = 16;
    const size_t n = count + 1;
    ScanTree::Storage s;
    s.devices = DeviceTable(std::vector<int32_t>{1});
    s.parents.resize(n);
    s.firstChild.resize(n);
    s.childCount.resize(n);
    s.logical.resize(n);
    s.allocated.resize(n);
    s.dataLengths.resize(n);
    s.storedFlags.resize(n);
    s.modifiedSeconds.assign(n, 1'700'000'000);
    s.modifiedNanos.assign(n, 0);
    s.addedSeconds.assign(n, FileTimestamp::unknownSeconds);
    s.addedNanos.assign(n, 0);
    s.itemCounts.assign(n, 0);
    s.categories.assign(n, rawValue(ItemCategory::other));
    s.ownCategory.assign(n, noCategoryRawValue);
    s.inodes.resize(n);
    s.deviceIndex.assign(n, 0);
    size_t nameBytes = 0;
    for (size_t i = 0; i < std::min(names.size(), count); ++i) nameBytes += names[i].size();
    s.names.reserve(n, count <= names.size() ? nameBytes : nameBytes * (count / std::max<size_t>(1, names.size()) + 1));
    s.names.append("");
    for (size_t node = 0; node < n; ++node) {
        const size_t first = std::min(node * fanOut + 1, n);
        const size_t last = std::min(node * fanOut + 1 + fanOut, n);
        s.parents[node] = node == 0 ? -1 : int32_t((node - 1) / fanOut);
        s.firstChild[node] = int32_t(first);
        s.childCount[node] = uint32_t(last - first);
        const uint64_t bytes = (uint64_t(node) * 2'654'435'761u % 1'000'003) * 4'096;
        s.logical[node] = s.allocated[node] = s.dataLengths[node] = bytes;
        s.storedFlags[node] = last > first || node == 0 ? NodeFlags::directory : NodeFlags{};
        s.inodes[node] = node + 1;
        if (node > 0 && !names.empty()) s.names.append(names[(node - 1) % names.size()]);
        if (node > 0 && names.empty()) s.names.append("");
    }
    return std::move(ScanTree::fromStorage(rootPath, std::move(s)).value());
}

} // namespace RepeatedNames
