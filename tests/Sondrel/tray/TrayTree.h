/*
 * Turns a list of absolute paths into a finished ScanTree for tests, and tree nodes back into tray
 * items. file and folder find or create an entry through idOf and then fill it in; build copies
 * the entries into stored nodes without changing them, so it can be called again after more have
 * been added. Entries refer to each other by index, and a parent's index is lower than its
 * children's. Setup mistakes end the program through abort.
 */
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Sondrel/tray/TrayItem.h"
#include "Tarnwick/model/ScanTree.h"
#include "common/StoredTree.h"

// Small finished trees for the tray's tests, described by absolute paths below the root; folders on
// the way are made as needed. Every node gets its own inode unless one is given (hard links).
class TrayTree {
public:
    struct Node {
        Tarnwick::NodeFlags flags;
        uint64_t logical = 0;
        uint64_t allocated = 0;
        int64_t modifiedSeconds = 0;
        uint64_t inode = 0; // 0: a fresh one
    };

    explicit TrayTree(std::string rootPath, Tarnwick::NodeFlags rootFlags = Tarnwick::NodeFlags::directory)
        : root_(std::move(rootPath)) {
        // The root takes index 0, which idOf returns for the root path, and has -1 as its parent.
        nodes_.push_back({-1, "", Node{rootFlags}, {}});
    }

    TrayTree& file(const std::string& path, uint64_t allocated = 4096, Tarnwick::NodeFlags flags = {}, uint64_t inode = 0,
                   int64_t modifiedSeconds = 0) {
        // The whole node is replaced, so a later call for the same path wins. This also takes away
        // the directory flag that idOf gives each new entry.
        nodes_[idOf(path)].node = Node{flags, allocated, allocated, modifiedSeconds, inode};
        return *this;
    }
    TrayTree& folder(const std::string& path, uint64_t allocated = 0, Tarnwick::NodeFlags flags = {}) {
        // Children are kept in the Entry beside the node, so a folder that already has some can be
        // described afterwards.
        nodes_[idOf(path)].node = Node{flags.unionWith(Tarnwick::NodeFlags::directory), allocated, allocated};
        return *this;
    }

    std::shared_ptr<const Tarnwick::ScanTree> build() const {
        std::vector<Tarnwick::testing::StoredNode> stored;
        for (size_t id = 0; id < nodes_.size(); ++id) {
            const Entry& entry = nodes_[id];
            const Node& node = entry.node;
            // Fresh inodes are 1000 plus the index, so the first entry below the root gets 1001.
            // Inodes given by a test should stay below 1000, or one could match a fresh inode and
            // look like a hard link.
            stored.push_back({entry.parent, entry.name, node.flags, node.allocated, node.allocated,
                              {node.modifiedSeconds, 0}, 1, node.inode ? node.inode : 1000 + id, 0, entry.children});
        }
        auto tree = Tarnwick::testing::storedTree(root_, stored, Tarnwick::DeviceTable(std::vector<int32_t>{7}));
        if (!tree) std::abort();
        return std::make_shared<const Tarnwick::ScanTree>(std::move(*tree));
    }

    // The tray item of a path of a built tree, as the model makes it.
    static Sondrel::TrayItem itemAt(const Tarnwick::ScanTree& tree, const std::string& path,
                                    std::vector<Sondrel::ItemTag> tags = {}) {
        const std::optional<int32_t> node = tree.nodeAtPath(path);
        if (!node) std::abort();
        Sondrel::TrayItem item;
        item.path = tree.fullPath(*node);
        item.name = std::string(tree.rawName(*node));
        item.identity = tree.identity(*node);
        item.size = tree.size(*node);
        item.flags = tree.flags(*node);
        item.tags = std::move(tags);
        item.modified = tree.modified(*node);
        return item;
    }

private:
    struct Entry {
        int32_t parent;
        std::string name;
        Node node;
        std::vector<int32_t> children;
    };

    // Climbs until it meets the root or a known path, then adds the missing folders on the way
    // back. With root /r, asking first for /r/a/b makes a as 1 and b as 2. The path must be the
    // root or lie below it, as nothing else ends the climb.
    int32_t idOf(const std::string& path) {
        if (path == root_) return 0;
        if (const auto found = ids_.find(path); found != ids_.end()) return found->second;
        const size_t slash = path.rfind('/');
        // For "/top" the part before the slash is empty, while the root above it is written "/".
        const std::string parentPath = slash == 0 ? std::string("/") : path.substr(0, slash);
        const int32_t parent = idOf(parentPath);
        nodes_[parent].node.flags.insert(Tarnwick::NodeFlags::directory);
        nodes_.push_back({parent, path.substr(slash + 1), Node{Tarnwick::NodeFlags::directory}, {}});
        const auto id = static_cast<int32_t>(nodes_.size() - 1);
        // The parent is looked up by index again, because push_back may have moved the entries and
        // a reference taken earlier would dangle.
        nodes_[parent].children.push_back(id);
        ids_[path] = id;
        return id;
    }

    std::string root_;
    std::vector<Entry> nodes_;
    std::map<std::string, int32_t> ids_;
};
