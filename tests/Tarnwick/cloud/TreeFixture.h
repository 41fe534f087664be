#pragma once

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick::testing {

// Builds small finished trees from nodes added in any order; children keep their order of adding.
class TreeFixture {
public:
    explicit TreeFixture(std::string rootPath, SizePair rootSize = {}) : rootPath_(std::move(rootPath)) {
        nodes_.push_back({-1, "", NodeFlags::directory, rootSize, {}});
    }

    // Returns the fixture's id of the new node (not the tree's).
    int32_t add(int32_t parent, std::string name, NodeFlags flags, SizePair size = {}) {
        nodes_.push_back({parent, std::move(name), flags, size, {}});
        const auto id = static_cast<int32_t>(nodes_.size() - 1);
        nodes_[parent].children.push_back(id);
        return id;
    }
    int32_t folder(int32_t parent, std::string name, SizePair size = {}) {
        return add(parent, std::move(name), NodeFlags::directory, size);
    }
    int32_t file(int32_t parent, std::string name, SizePair size = {}, NodeFlags flags = {}) {
        return add(parent, std::move(name), flags, size);
    }
    void setRootFlags(NodeFlags flags) { nodes_[0].flags = flags; }

    ScanTree build() const {
        // Breadth-first order, as finished trees number their nodes.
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
            storage.logical.push_back(source.size.logical);
            storage.allocated.push_back(source.size.allocated);
            storage.dataLengths.push_back(source.size.logical);
            storage.storedFlags.push_back(source.flags);
            storage.modifiedSeconds.push_back(0);
            storage.modifiedNanos.push_back(0);
            storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
            storage.addedNanos.push_back(0);
            storage.itemCounts.push_back(0);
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
        NodeFlags flags;
        SizePair size;
        std::vector<int32_t> children;
    };
    std::string rootPath_;
    std::vector<Node> nodes_;
};

} // namespace Tarnwick::testing
