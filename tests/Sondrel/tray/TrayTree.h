#pragma once

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Sondrel/tray/TrayItem.h"
#include "Tarnwick/model/ScanTree.h"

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
        nodes_.push_back({-1, "", Node{rootFlags}, {}});
    }

    TrayTree& file(const std::string& path, uint64_t allocated = 4096, Tarnwick::NodeFlags flags = {}, uint64_t inode = 0,
                   int64_t modifiedSeconds = 0) {
        nodes_[idOf(path)].node = Node{flags, allocated, allocated, modifiedSeconds, inode};
        return *this;
    }
    TrayTree& folder(const std::string& path, uint64_t allocated = 0, Tarnwick::NodeFlags flags = {}) {
        nodes_[idOf(path)].node = Node{flags.unionWith(Tarnwick::NodeFlags::directory), allocated, allocated};
        return *this;
    }

    std::shared_ptr<const Tarnwick::ScanTree> build() const {
        using namespace Tarnwick;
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
        storage.devices = DeviceTable(std::vector<int32_t>{7});
        int32_t nextChild = 1;
        for (const int32_t id : order) {
            const Entry& source = nodes_[id];
            storage.parents.push_back(source.parent < 0 ? -1 : newId[source.parent]);
            storage.firstChild.push_back(nextChild);
            storage.childCount.push_back(static_cast<uint32_t>(source.children.size()));
            nextChild += static_cast<int32_t>(source.children.size());
            storage.names.append(source.name);
            storage.logical.push_back(source.node.logical);
            storage.allocated.push_back(source.node.allocated);
            storage.dataLengths.push_back(source.node.logical);
            storage.storedFlags.push_back(source.node.flags);
            storage.modifiedSeconds.push_back(source.node.modifiedSeconds);
            storage.modifiedNanos.push_back(0);
            storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
            storage.addedNanos.push_back(0);
            storage.itemCounts.push_back(1);
            storage.categories.push_back(rawValue(ItemCategory::other));
            storage.ownCategory.push_back(noCategoryRawValue);
            storage.inodes.push_back(source.node.inode ? source.node.inode : 1000 + static_cast<uint64_t>(id));
            storage.deviceIndex.push_back(0);
        }
        auto tree = ScanTree::fromStorage(root_, std::move(storage));
        if (!tree) std::abort();
        return std::make_shared<const ScanTree>(std::move(*tree));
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

    int32_t idOf(const std::string& path) {
        if (path == root_) return 0;
        if (const auto found = ids_.find(path); found != ids_.end()) return found->second;
        const size_t slash = path.rfind('/');
        const std::string parentPath = slash == 0 ? std::string("/") : path.substr(0, slash);
        const int32_t parent = idOf(parentPath);
        nodes_[parent].node.flags.insert(Tarnwick::NodeFlags::directory);
        nodes_.push_back({parent, path.substr(slash + 1), Node{Tarnwick::NodeFlags::directory}, {}});
        const auto id = static_cast<int32_t>(nodes_.size() - 1);
        nodes_[parent].children.push_back(id);
        ids_[path] = id;
        return id;
    }

    std::string root_;
    std::vector<Entry> nodes_;
    std::map<std::string, int32_t> ids_;
};
