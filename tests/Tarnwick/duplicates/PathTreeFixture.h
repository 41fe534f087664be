#pragma once

#include <algorithm>
#include <deque>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick::testing {

// Builds small finished trees from absolute paths; folders on the way are made as needed.
class PathTreeFixture {
public:
    struct File {
        uint64_t length = 0;
        NodeFlags flags;
        FileTimestamp modified;
        std::optional<uint64_t> allocated; // the length when absent
        FileIdentity identity{1, 0};       // inode 0: one made up from the node

        File(uint64_t length = 0, NodeFlags flags = {}, FileTimestamp modified = {},
             std::optional<uint64_t> allocated = std::nullopt, FileIdentity identity = {1, 0})
            : length(length), flags(flags), modified(modified), allocated(allocated), identity(identity) {}
    };

    explicit PathTreeFixture(std::string rootPath) : rootPath_(std::move(rootPath)) {
        nodes_.push_back({-1, "", NodeFlags::directory, {}, {}});
        ids_[rootPath_] = 0;
    }

    int32_t folder(const std::string& path, NodeFlags extra = {}) {
        const int32_t id = folderAt(path);
        nodes_[id].flags |= extra;
        return id;
    }
    int32_t file(const std::string& path, File file) {
        const size_t slash = path.rfind('/');
        const int32_t parent = folderAt(slash == 0 ? std::string("/") : path.substr(0, slash));
        return add(parent, path.substr(slash + 1), file.flags, file, path);
    }
    int32_t file(const std::string& path, uint64_t length, NodeFlags flags = {}) {
        return file(path, File(length, flags));
    }

    ScanTree build() const {
        std::vector<int32_t> order;
        std::deque<int32_t> queue{0};
        while (!queue.empty()) {
            const int32_t node = queue.front();
            queue.pop_front();
            order.push_back(node);
            for (const int32_t child : nodes_[node].children) queue.push_back(child);
        }
        std::vector<int32_t> newId(nodes_.size());
        for (size_t index = 0; index < order.size(); ++index) newId[order[index]] = static_cast<int32_t>(index);
        ScanTree::Storage storage;
        std::vector<int32_t> devices{1};
        for (const Node& node : nodes_) {
            if (std::find(devices.begin(), devices.end(), node.file.identity.device) == devices.end())
                devices.push_back(node.file.identity.device);
        }
        storage.devices = DeviceTable(devices);
        int32_t nextChild = 1;
        for (const int32_t node : order) {
            const Node& source = nodes_[node];
            const bool isFolder = source.flags.contains(NodeFlags::directory);
            storage.parents.push_back(source.parent < 0 ? -1 : newId[source.parent]);
            storage.firstChild.push_back(nextChild);
            storage.childCount.push_back(static_cast<uint32_t>(source.children.size()));
            nextChild += static_cast<int32_t>(source.children.size());
            storage.names.append(source.name);
            const uint64_t length = isFolder ? 0 : source.file.length;
            storage.logical.push_back(length);
            storage.allocated.push_back(isFolder ? 0 : source.file.allocated.value_or(length));
            storage.dataLengths.push_back(length);
            storage.storedFlags.push_back(source.flags);
            storage.modifiedSeconds.push_back(source.file.modified.seconds);
            storage.modifiedNanos.push_back(source.file.modified.nanoseconds);
            storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
            storage.addedNanos.push_back(0);
            storage.itemCounts.push_back(0);
            storage.categories.push_back(rawValue(ItemCategory::other));
            storage.ownCategory.push_back(noCategoryRawValue);
            storage.inodes.push_back(source.file.identity.inode ? source.file.identity.inode : uint64_t(node) + 1000);
            storage.deviceIndex.push_back(storage.devices.lookup.at(source.file.identity.device));
        }
        auto tree = ScanTree::fromStorage(rootPath_, std::move(storage));
        EXPECT_TRUE(tree.has_value());
        return std::move(*tree);
    }

private:
    struct Node {
        int32_t parent;
        std::string name;
        NodeFlags flags;
        File file;
        std::vector<int32_t> children;
    };

    int32_t add(int32_t parent, std::string name, NodeFlags flags, File file, const std::string& path) {
        nodes_.push_back({parent, std::move(name), flags, file, {}});
        const auto id = static_cast<int32_t>(nodes_.size() - 1);
        nodes_[parent].children.push_back(id);
        ids_[path] = id;
        return id;
    }

    int32_t folderAt(const std::string& path) {
        if (auto found = ids_.find(path); found != ids_.end()) return found->second;
        const size_t slash = path.rfind('/');
        EXPECT_NE(slash, std::string::npos) << path << " is not below " << rootPath_;
        const int32_t parent = folderAt(slash == 0 ? std::string("/") : path.substr(0, slash));
        return add(parent, path.substr(slash + 1), NodeFlags::directory, {}, path);
    }

    std::string rootPath_;
    std::vector<Node> nodes_;
    std::map<std::string, int32_t> ids_;
};

} // namespace Tarnwick::testing
