#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick::testing {

// Small finished trees described by paths below the root; folders on the way are made as needed.
class PathTree {
public:
    struct Item {
        NodeFlags flags;
        uint64_t logical = 0;
        uint64_t allocated = 0;
        int64_t modifiedSeconds = 0;
        int32_t modifiedNanos = 0;
    };

    explicit PathTree(std::string rootPath, NodeFlags rootFlags = NodeFlags::directory)
        : rootPath_(std::move(rootPath)) {
        nodes_.push_back({-1, "", Item{rootFlags}, {}});
    }

    // A file of `allocated` bytes (logical too), changed at `modifiedSeconds`.
    PathTree& file(const std::string& path, uint64_t allocated = 4096, int64_t modifiedSeconds = 0,
                   NodeFlags flags = {}) {
        return add(path, Item{flags, allocated, allocated, modifiedSeconds});
    }
    PathTree& folder(const std::string& path, NodeFlags flags = NodeFlags::directory) {
        return add(path, Item{flags.unionWith(NodeFlags::directory)});
    }
    PathTree& add(const std::string& path, Item item) {
        nodes_[idOf(path)].item = item;
        return *this;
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
        storage.devices = DeviceTable(std::vector<int32_t>{1});
        int32_t nextChild = 1;
        for (const int32_t node : order) {
            const Node& source = nodes_[node];
            storage.parents.push_back(source.parent < 0 ? -1 : newId[source.parent]);
            storage.firstChild.push_back(nextChild);
            storage.childCount.push_back(static_cast<uint32_t>(source.children.size()));
            nextChild += static_cast<int32_t>(source.children.size());
            storage.names.append(source.name);
            storage.logical.push_back(source.item.logical);
            storage.allocated.push_back(source.item.allocated);
            storage.dataLengths.push_back(source.item.logical);
            storage.storedFlags.push_back(source.item.flags);
            storage.modifiedSeconds.push_back(source.item.modifiedSeconds);
            storage.modifiedNanos.push_back(source.item.modifiedNanos);
            storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
            storage.addedNanos.push_back(0);
            storage.itemCounts.push_back(1);
            storage.categories.push_back(rawValue(ItemCategory::other));
            storage.ownCategory.push_back(noCategoryRawValue);
            storage.inodes.push_back(static_cast<uint64_t>(node) + 1);
            storage.deviceIndex.push_back(0);
        }
        auto tree = ScanTree::fromStorage(rootPath_, std::move(storage));
        EXPECT_TRUE(tree.has_value());
        return std::move(*tree);
    }

private:
    struct Node {
        int32_t parent;
        std::string name;
        Item item;
        std::vector<int32_t> children;
    };

    int32_t idOf(const std::string& path) {
        if (const auto found = ids_.find(path); found != ids_.end()) return found->second;
        const size_t slash = path.rfind('/');
        const int32_t parent = slash == std::string::npos ? 0 : idOf(path.substr(0, slash));
        nodes_[parent].item.flags.insert(NodeFlags::directory);
        nodes_.push_back({parent, slash == std::string::npos ? path : path.substr(slash + 1),
                          Item{NodeFlags::directory}, {}});
        const auto id = static_cast<int32_t>(nodes_.size() - 1);
        nodes_[parent].children.push_back(id);
        ids_[path] = id;
        return id;
    }

    std::string rootPath_;
    std::vector<Node> nodes_;
    std::map<std::string, int32_t> ids_;
};

// The node of a path below the tree's root, or -1.
inline int32_t nodeAt(const ScanTree& tree, const std::string& below) {
    const std::string root = tree.rootPath() == "/" ? "/" : tree.rootPath() + "/";
    return tree.nodeAtPath(root + below).value_or(-1);
}

} // namespace Tarnwick::testing
