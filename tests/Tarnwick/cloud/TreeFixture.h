/*
 * Collects nodes in a flat list whose index is the fixture's id, then hands the list to storedTree
 * to make a ScanTree. The constructor puts the root in as id 0, so a first child is added with
 * parent 0. A parent has to be added before its children, because add() also enters the new id in
 * the parent's list.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "common/StoredTree.h"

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
        // Looked up after the push_back, which may move the nodes. parent is not range-checked, so
        // it must be an id already handed out.
        nodes_[parent].children.push_back(id);
        return id;
    }
    int32_t folder(int32_t parent, std::string name, SizePair size = {}) {
        return add(parent, std::move(name), NodeFlags::directory, size);
    }
    int32_t file(int32_t parent, std::string name, SizePair size = {}, NodeFlags flags = {}) {
        return add(parent, std::move(name), flags, size);
    }
    // Replaces the whole set, so leaving out NodeFlags::directory takes that flag from the root.
    void setRootFlags(NodeFlags flags) { nodes_[0].flags = flags; }

    ScanTree build() const {
        std::vector<StoredNode> stored;
        for (size_t id = 0; id < nodes_.size(); ++id) {
            const Node& node = nodes_[id];
            stored.push_back({node.parent, node.name, node.flags, node.size.logical, node.size.allocated, {}, 0,
                              id + 1, 0, node.children});
        }
        auto tree = storedTree(rootPath_, stored, DeviceTable(std::vector<int32_t>{1}));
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
