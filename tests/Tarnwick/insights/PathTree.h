/*
 * Builds a finished ScanTree from paths, so that a test can state its folders in a few chained
 * calls. Nodes collect in a vector in which the index is the node's id and 0 is the root; parents
 * and children refer to each other by these indices. build() copies them into stored nodes and
 * passes them to storedTree, and nodeAt finds them again by path.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "common/StoredTree.h"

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
    // Replaces the whole item of a path that already exists but keeps its children. A later call
    // for a folder must therefore pass the directory flag again, as folder() does.
    PathTree& add(const std::string& path, Item item) {
        nodes_[idOf(path)].item = item;
        return *this;
    }

    ScanTree build() const {
        std::vector<StoredNode> stored;
        for (size_t id = 0; id < nodes_.size(); ++id) {
            const Node& node = nodes_[id];
            const Item& item = node.item;
            // Sizes go in as given for the node itself; nothing here adds up a folder's contents.
            // id + 1 gives each node a different number that is never zero.
            stored.push_back({node.parent, node.name, item.flags, item.logical, item.allocated,
                              {item.modifiedSeconds, item.modifiedNanos}, 1, id + 1, 0, node.children});
        }
        auto tree = storedTree(rootPath_, stored, DeviceTable(std::vector<int32_t>{1}));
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

    // Finds or makes the node of a path. For "a/b/c" it first calls itself for "a/b", so a parent
    // has a smaller id than its children. Paths must be relative: a leading slash would make a
    // child with an empty name. It returns an index because push_back may move the nodes and leave
    // references dangling.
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
    // A root of "/" already ends in the separator; adding another would give "//usr" instead of
    // "/usr".
    const std::string root = tree.rootPath() == "/" ? "/" : tree.rootPath() + "/";
    return tree.nodeAtPath(root + below).value_or(-1);
}

} // namespace Tarnwick::testing
