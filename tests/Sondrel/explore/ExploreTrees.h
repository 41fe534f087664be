/*
 * Builds small scan trees in memory from a flat list of paths. Helpers such as file, folder and
 * cloudFile each make one Item; makeTree groups the items by parent, turns each group into raw
 * entries and feeds them to a ScanTreeBuilder one folder at a time. Tests then use node to turn a
 * path back into a node id.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

// Small scan trees for the Explore tests, written as paths below the root.
namespace ExploreTrees {

struct Item {
    enum class Kind : uint8_t { file, folder, package, symlink };

    std::string path; // below the root, without a leading "/"
    Kind kind = Kind::file;
    // Also becomes the logical size and the data length. An item in the cloud keeps those two but
    // gets an allocated size of 0.
    uint64_t allocated = 0;
    bool inCloud = false;
    uint64_t linkedInode = 0; // items sharing a non-zero inode are links of one file
    bool unreadable = false;
    bool sharesStorage = false;
    int64_t modifiedSeconds = 0;
};

inline Item file(std::string path, uint64_t allocated = 0) { return {std::move(path), Item::Kind::file, allocated}; }
inline Item folder(std::string path) { return {std::move(path), Item::Kind::folder}; }
inline Item package(std::string path) { return {std::move(path), Item::Kind::package}; }
inline Item symlink(std::string path) { return {std::move(path), Item::Kind::symlink}; }
// The size goes into the allocated field, which makeTree treats as logical only once inCloud is
// set.
inline Item cloudFile(std::string path, uint64_t logical) {
    Item item{std::move(path), Item::Kind::file, logical};
    item.inCloud = true;
    return item;
}
// Give two items the same inode to make them links of one file. The link count is set to 2 however
// many items share it.
inline Item hardLinked(std::string path, uint64_t inode, uint64_t allocated) {
    Item item{std::move(path), Item::Kind::file, allocated};
    item.linkedInode = inode;
    return item;
}
inline Item sharingStorage(std::string path, uint64_t allocated) {
    Item item{std::move(path), Item::Kind::file, allocated};
    item.sharesStorage = true;
    return item;
}
// Wraps another helper, as in modifiedAt(file("a", 10), 60).
inline Item modifiedAt(Item item, int64_t secondsSince1970) {
    item.modifiedSeconds = secondsSince1970;
    return item;
}
inline Item unreadableFolder(std::string path) {
    Item item{std::move(path), Item::Kind::folder};
    item.unreadable = true;
    return item;
}

// Parents must come before their children.
inline std::shared_ptr<const Tarnwick::ScanTree> makeTree(const std::string& rootPath, const std::vector<Item>& items) {
    using namespace Tarnwick;
    ScanTreeBuilder builder(rootPath, 1, 1, {});
    // Maps a path to its node id, starting with the root as 0. A folder listed before its parent
    // folder makes ids.at throw below, because the parent has no id yet.
    std::map<std::string, int32_t> ids{{"", 0}};
    // Holds pointers into items, which stays unchanged for the whole call. Children whose parent
    // is not listed as a folder or package are grouped here but never reach the tree.
    std::map<std::string, std::vector<const Item*>> byParent;
    std::vector<std::string> parentsInOrder{""};
    for (const Item& item : items) {
        const size_t slash = item.path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : item.path.substr(0, slash);
        byParent[parent].push_back(&item);
        if (item.kind == Item::Kind::folder || item.kind == Item::Kind::package) parentsInOrder.push_back(item.path);
    }
    // Gives each unlinked item its own identity. Inodes passed to hardLinked should stay below
    // 1000, or they could match one handed out here.
    uint64_t nextInode = 1000;
    for (const std::string& parent : parentsInOrder) {
        const auto listing = byParent.find(parent);
        std::vector<RawEntry> entries;
        // Carries the flags to the builder's callback, which sees only the raw entry. Names must
        // be unique within a folder, as the later of two would replace the flags of the first.
        std::map<std::string, NodeFlags> extra;
        const std::vector<const Item*> children = listing == byParent.end() ? std::vector<const Item*>{} : listing->second;
        for (const Item* item : children) {
            RawEntry entry;
            // Cuts off the parent and its slash: for a/b/c under a/b, substr(4) leaves c. Items
            // directly below the root have no prefix to cut.
            entry.name = item->path.substr(parent.empty() ? 0 : parent.size() + 1);
            // A package is a directory here and is told apart by its flag alone.
            entry.kind = item->kind == Item::Kind::file      ? EntryKind::file
                         : item->kind == Item::Kind::symlink ? EntryKind::symlink
                                                             : EntryKind::directory;
            entry.logicalSize = item->allocated;
            entry.dataLength = item->allocated;
            entry.allocatedSize = item->inCloud ? 0 : item->allocated;
            entry.identity = {1, item->linkedInode ? item->linkedInode : nextInode++};
            entry.linkCount = item->linkedInode ? 2 : 1;
            if (item->inCloud) entry.residency = Residency::cloudOnly;
            if (item->sharesStorage) entry.mayShareStorage = true;
            entry.modified = {item->modifiedSeconds, 0};
            NodeFlags flags;
            if (item->kind == Item::Kind::package) flags |= NodeFlags::package;
            if (item->unreadable) flags |= NodeFlags::unreadable;
            extra[entry.name] = flags;
            entries.push_back(std::move(entry));
        }
        const std::vector<int32_t> appended = builder.appendListing(
            ids.at(parent), entries, [&](const RawEntry& entry) { return extra.at(entry.name); },
            [](const RawEntry&) -> std::optional<ItemCategory> { return std::nullopt; });
        // Relies on the ids coming back in the order of the entries, which is the order of
        // children. They must be recorded before the next round, where a subfolder looks up its
        // own id.
        for (size_t index = 0; index < appended.size(); ++index) ids[children[index]->path] = appended[index];
    }
    return std::make_shared<const ScanTree>(std::move(builder));
}

// The node at a path below the root ("" for the root); -1 when there is none.
inline int32_t node(const Tarnwick::ScanTree& tree, const std::string& below) {
    const std::string& root = tree.rootPath();
    // A root of "/" already ends in a slash, so none is added: a becomes /a there, and /r/a below
    // /r.
    const std::string path = below.empty() ? root : (root == "/" ? "/" : root + "/") + below;
    return tree.nodeAtPath(path).value_or(-1);
}

} // namespace ExploreTrees
