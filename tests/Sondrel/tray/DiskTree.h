/*
 * Turns files a test has just created into the ScanTree that the code under test reads. The
 * constructor records the root as node 0, add() looks up each further entry on disk and ties it to
 * its parent, and build() hands the collected nodes over as a tree. nodes_ and relatives_ grow
 * together, so one index serves both and is also the node's id. A missing file or parent aborts
 * the test program.
 */
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "common/StoredTree.h"

// A finished tree of real files, as a scan would have recorded them now, with flags added where a test
// needs what a plain folder cannot give (cloud-only items, packages). Entries are paths below the root,
// parents before their contents.
class DiskTree {
public:
    explicit DiskTree(std::string root) : root_(std::move(root)) { add("", {}); }

    DiskTree& add(const std::string& relative, Tarnwick::NodeFlags extra = {}) {
        const std::string path = relative.empty() ? root_ : root_ + "/" + relative;
        struct stat status{};
        // lstat describes a link itself and not its target, so links are recorded as links and a
        // dangling one can be added.
        if (lstat(path.c_str(), &status) != 0) std::abort();
        Tarnwick::NodeFlags flags = extra;
        if (S_ISDIR(status.st_mode)) flags.insert(Tarnwick::NodeFlags::directory);
        else if (S_ISLNK(status.st_mode)) flags.insert(Tarnwick::NodeFlags::symlink);
        else if (!S_ISREG(status.st_mode)) flags.insert(Tarnwick::NodeFlags::special);
        // build() passes a table with this single device, the last one seen, so the entries are
        // expected to share one file system.
        device_ = Tarnwick::encodedDevice(status.st_dev);
        const uint64_t size = uint64_t(status.st_size);
        Tarnwick::testing::StoredNode node{-1, "", flags, size, size,
                                           {status.st_mtim.tv_sec, int32_t(status.st_mtim.tv_nsec)}, 0, status.st_ino, 0, {}};
        // This is the index the node gets from push_back below, taken early so that the parent can
        // list it as a child.
        const int32_t id = int32_t(nodes_.size());
        if (!relative.empty()) {
            // "a/b" gets the parent "a" and the name "b"; "a" has no slash, so its parent is the
            // empty path, which is the root.
            const size_t slash = relative.rfind('/');
            const std::string parent = slash == std::string::npos ? "" : relative.substr(0, slash);
            node.parent = idOf(parent);
            node.name = slash == std::string::npos ? relative : relative.substr(slash + 1);
            nodes_[size_t(node.parent)].children.push_back(id);
        }
        nodes_.push_back(std::move(node));
        relatives_.push_back(relative);
        return *this;
    }

    std::shared_ptr<const Tarnwick::ScanTree> build() const {
        auto tree = Tarnwick::testing::storedTree(root_, nodes_, Tarnwick::DeviceTable(std::vector<int32_t>{device_}));
        if (!tree) std::abort();
        return std::make_shared<const Tarnwick::ScanTree>(std::move(*tree));
    }

private:
    int32_t idOf(const std::string& relative) const {
        for (size_t id = 0; id < relatives_.size(); ++id)
            if (relatives_[id] == relative) return int32_t(id);
        std::abort();
    }

    std::string root_;
    int32_t device_ = 0;
    std::vector<Tarnwick::testing::StoredNode> nodes_;
    std::vector<std::string> relatives_;
};
