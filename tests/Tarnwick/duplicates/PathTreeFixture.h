/*
 * Collects folders and files in one flat vector, where a node's index is its id, and turns that
 * vector into a scan tree on demand. Adding a path first resolves its parent folder through a
 * path-to-id map, creating missing folders from the top down, so a parent's id is lower than its
 * children's. Building only reads the collected nodes, so more can be added and built again
 * afterwards.
 */
#pragma once

#include <algorithm>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "common/StoredTree.h"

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
        // The root takes id 0 with no parent and an empty name; its path is handed over separately
        // when the tree is built.
        nodes_.push_back({-1, "", NodeFlags::directory, {}, {}});
        ids_[rootPath_] = 0;
    }

    // Extra flags are merged into those already set, so a repeated call for the same folder adds
    // flags and clears none.
    int32_t folder(const std::string& path, NodeFlags extra = {}) {
        const int32_t id = folderAt(path);
        nodes_[id].flags |= extra;
        return id;
    }
    // Give each path once: the path itself is not looked up, so a second call adds another node
    // with the same name.
    int32_t file(const std::string& path, File file) {
        const size_t slash = path.rfind('/');
        const int32_t parent = folderAt(slash == 0 ? std::string("/") : path.substr(0, slash));
        return add(parent, path.substr(slash + 1), file.flags, file, path);
    }
    int32_t file(const std::string& path, uint64_t length, NodeFlags flags = {}) {
        return file(path, File(length, flags));
    }

    ScanTree build() const {
        // Every device a node names must be listed here, since the lookup below throws for an
        // unknown one.
        std::vector<int32_t> deviceList{1};
        for (const Node& node : nodes_) {
            if (std::find(deviceList.begin(), deviceList.end(), node.file.identity.device) == deviceList.end())
                deviceList.push_back(node.file.identity.device);
        }
        const DeviceTable devices(deviceList);
        std::vector<StoredNode> stored;
        for (size_t id = 0; id < nodes_.size(); ++id) {
            const Node& node = nodes_[id];
            const bool isFolder = node.flags.contains(NodeFlags::directory);
            const uint64_t length = isFolder ? 0 : node.file.length;
            const FileIdentity& identity = node.file.identity;
            // With inode 0, the node with id 2 gets inode 1002, which keeps such files from
            // sharing an identity with each other.
            stored.push_back({node.parent, node.name, node.flags, length,
                              isFolder ? 0 : node.file.allocated.value_or(length), node.file.modified, 0,
                              identity.inode ? identity.inode : id + 1000, devices.lookup.at(identity.device),
                              node.children});
        }
        auto tree = storedTree(rootPath_, stored, devices);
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
        // The parent is indexed only after the push, which may move the vector's storage and would
        // leave an earlier reference dangling.
        nodes_[parent].children.push_back(id);
        ids_[path] = id;
        return id;
    }

    // Recurses upwards until it meets a known path. With root "/Users/me", "/Users/me/a/b" finds
    // the root as 0, then adds "a" as 1 and "b" as 2.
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
