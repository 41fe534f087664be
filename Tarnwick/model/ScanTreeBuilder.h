#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwick/model/CategoryTotals.h"
#include "Tarnwick/model/CloneKey.h"
#include "Tarnwick/model/DeviceTable.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/NameTable.h"
#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTreeColumn.h"
#include "Tarnwick/model/TreePreview.h"

namespace Tarnwick {

class ScanTree;

// Where a builder stops adding nodes; the defaults are the widths of the tree's columns, which also
// cap larger values. The root always fits.
struct ScanTreeBuilderLimits {
    int64_t maxNodes = std::numeric_limits<int32_t>::max();
    uint64_t maxNameBytes = NameTable::maxBytes;
};

// The mutable tree that one scan fills while it runs. Nodes are kept in creation order in flat
// columns (a node id indexes them; the root is 0; a parent always has a smaller id), so a listing
// can be appended under any folder at any time. Folders carry the bytes counted below them so far
// and how many folders of their subtree still wait for a listing. Each file's bytes count once:
// further links of a file add nothing, further clones no allocated bytes.
//
// A listing is appended as one block of consecutive ids, and a node's children are the list of
// blocks appended under it, so links cost nothing per file: only folders, and the rare other nodes
// given children, keep a parent, their blocks and a pending count, and a file's parent is its
// block's. The columns grow by remapping their pages, never by copying, so that a scan of millions
// of items never holds a column twice.
//
// Not thread-safe: one thread fills, previews and finishes it.
class ScanTreeBuilder {
public:
    using Limits = ScanTreeBuilderLimits;

    // Everything one node holds besides its name and links.
    struct NodeAttributes {
        uint64_t logical = 0;
        uint64_t allocated = 0;
        uint64_t dataLength = 0;
        NodeFlags flags;
        FileTimestamp modified;
        int64_t addedSeconds = FileTimestamp::unknownSeconds;
        int32_t addedNanos = 0;
        uint8_t ownCategory = noCategoryRawValue;
        uint64_t inode = 0;
        int32_t device = 0;
        int32_t pending = 0;
    };

    using ExtraFlags = std::function<NodeFlags(const RawEntry&)>;
    using OwnCategory = std::function<std::optional<ItemCategory>(const RawEntry&)>;

    // One folder's entries already in the form of the builder's columns, with their flags and own
    // categories decided. A scan's workers make these, so that the builder thread only copies.
    // The fixed-width columns share one block of memory: a listing costs one allocation rather
    // than one per column, and clearing it keeps the room for the next listing.
    class ListingColumns {
    public:
        // One column in the shared block, read by index or as an array of size() values.
        template <typename Value>
        class Column {
        public:
            Value& operator[](size_t index) { return values_[index]; }
            const Value& operator[](size_t index) const { return values_[index]; }
            Value* data() { return values_; }
            const Value* data() const { return values_; }
            const Value* begin() const { return values_; }

        private:
            friend class ListingColumns;
            Value* values_ = nullptr;
        };

        std::string nameBytes;
        Column<uint64_t> nameEnds;
        Column<uint64_t> logical;
        Column<uint64_t> allocated;
        Column<uint64_t> dataLength;
        Column<NodeFlags> flags;
        Column<int64_t> modifiedSeconds;
        Column<int32_t> modifiedNanos;
        Column<int64_t> addedSeconds;
        Column<int32_t> addedNanos;
        Column<uint8_t> ownCategory;
        Column<uint64_t> inode;
        Column<int32_t> device;
        // Entry index and full clone id of each non-folder that carries one, in entry order.
        std::vector<std::pair<size_t, uint64_t>> cloneIDs;

        ListingColumns() = default;
        ListingColumns(ListingColumns&& other) noexcept;
        ListingColumns& operator=(ListingColumns&& other) noexcept;

        size_t size() const { return size_; }
        size_t capacity() const { return capacity_; }
        // Room for `entries` entries and `nameBytes` bytes of their names in all.
        void reserve(size_t entries, size_t nameBytes = 0);
        // Empty, keeping the room.
        void clear();
        // The entry as appendListing would store it, given the caller's flags and own category.
        void add(const RawEntry& entry, NodeFlags extraFlags, std::optional<ItemCategory> category);
        std::string_view name(size_t index) const {
            const size_t start = index == 0 ? 0 : nameEnds[index - 1];
            return std::string_view(nameBytes).substr(start, nameEnds[index] - start);
        }

    private:
        // Moves the entries into a block with room for `capacity` of them.
        void regrow(size_t capacity);
        // Points every column at its part of the block.
        void placeColumns();

        std::unique_ptr<std::byte[]> block_;
        size_t size_ = 0;
        size_t capacity_ = 0;
    };

    // The builder's names: every name's bytes in one column, and where each begins plus one end.
    struct NameColumns {
        ScanTreeColumn<uint8_t> bytes;
        ScanTreeColumn<uint32_t> offsets = ScanTreeColumn<uint32_t>::filled(1, 0);

        int64_t count() const { return static_cast<int64_t>(offsets.size()) - 1; }
        std::string_view rawName(int64_t index) const {
            return {reinterpret_cast<const char*>(bytes.data()) + offsets[size_t(index)],
                    offsets[size_t(index) + 1] - offsets[size_t(index)]};
        }
        // For display: invalid UTF-8 repaired.
        std::string name(int64_t index) const;
    };

    ScanTreeBuilder(std::string_view rootPath, int32_t rootDevice, uint64_t rootInode, FileTimestamp rootModified,
                    Limits limits = {});

    // Filling. Each returns the new node ids in entry order. When a node, device or name-byte limit
    // is reached, the rest of the listing is dropped: fewer ids come back, the parent is marked
    // incomplete and recorded in cutShortFolders().
    std::vector<int32_t> appendListing(int32_t parent, std::span<const RawEntry> entries, const ExtraFlags& extraFlags,
                                       const OwnCategory& ownCategory);
    std::vector<int32_t> appendEntries(int32_t parent, std::span<const RawEntry> entries);
    // Own categories by the sample trees' rule.
    std::vector<int32_t> appendSampleEntries(int32_t parent, std::span<const RawEntry> entries);
    // The same as appendListing for entries prepared elsewhere. Returns how many were appended:
    // their ids are consecutive, from the node count before the call.
    size_t appendColumns(int32_t parent, const ListingColumns& entries);

    // A placeholder for an entry that could not be read; -1 (and the parent cut short) past a limit.
    int32_t appendFailedEntry(int32_t parent, std::string_view name);

    // Adds public flags; excluded, unreadable or contents-unknown on a waiting folder ends its wait.
    void mark(int32_t node, NodeFlags flags);

    // Replaces the root's own category; counts, totals and flags stay as they are.
    void setRootOwnCategory(ItemCategory category) { ownCategory_[0] = rawValue(category); }

    // Copying nodes of finished trees, for rebuilding a tree around a rescanned folder.
    // Appends a node under `parent` with the attributes of `attributeNode` in `attributeTree` and the
    // name of `nameNode` in `nameTree`; -1 past a limit. A date added that the attributes lack is
    // taken from the name's node when both are the same item (a rescan's root has none of its own).
    int32_t copyNode(int32_t parent, const ScanTree& attributeTree, int32_t attributeNode, const ScanTree& nameTree,
                     int32_t nameNode);
    void copyRootAttributes(const ScanTree& tree);
    void refreshLinkedSizes(int32_t node, const ScanTree& tree, int32_t treeNode);

    // Appends one node with the given attributes and links it as `parent`'s last child (-1 for no
    // parent). Nothing is rolled up. Returns -1, appending nothing, past a limit.
    int32_t newNode(int32_t parent, std::string_view name, const NodeAttributes& attributes);

    // Reading.
    std::vector<int32_t> children(int32_t node) const;
    // Calls `visit` with each child id in append order.
    template <typename Visit>
    void forEachChild(int32_t node, Visit visit) const {
        if (folderOf_[node] < 0) return;
        for (int32_t block = folders_[folderOf_[node]].firstBlock; block >= 0; block = blocks_[block].next) {
            const int32_t end = blockEnd(block);
            for (int32_t child = blocks_[block].first; child < end; ++child) visit(child);
        }
    }
    // -1 for the root.
    int32_t parent(int32_t node) const;
    // For a folder: how many folders of its subtree, itself included, still wait for their listing.
    // 0 for every non-folder.
    int32_t pending(int32_t node) const { return folderOf_[node] < 0 ? 0 : folders_[folderOf_[node]].pending; }
    TreePreview::Item previewItem(int32_t node) const;
    // Whether the node's preview item is complete: nothing below it waits and it was not marked incomplete.
    bool isPreviewComplete(int32_t node) const {
        return pending(node) == 0 && !flags_[node].contains(NodeFlags::incompleteHere);
    }
    TreePreview preview(int64_t maxItemsPerLevel) const;
    // The node's full path as bytes.
    std::string fullPath(int32_t node) const;

    const std::string& rootPath() const { return rootPath_; }
    int32_t nodeCount() const { return static_cast<int32_t>(flags_.size()); }
    const NameColumns& names() const { return names_; }
    std::span<const uint64_t> logical() const { return logical_; }
    std::span<const uint64_t> allocated() const { return allocated_; }
    std::span<const uint64_t> dataLength() const { return dataLength_; }
    std::span<const NodeFlags> flags() const { return flags_; }
    std::span<const int64_t> modifiedSeconds() const { return modifiedSeconds_; }
    std::span<const int32_t> modifiedNanos() const { return modifiedNanos_; }
    std::span<const int64_t> addedSeconds() const { return addedSeconds_; }
    std::span<const int32_t> addedNanos() const { return addedNanos_; }
    std::span<const uint8_t> ownCategory() const { return ownCategory_; }
    std::span<const uint64_t> inode() const { return inode_; }
    std::span<const uint16_t> deviceIndex() const { return deviceIndex_; }
    const DeviceTable& devices() const { return devices_; }
    const std::unordered_map<int32_t, CategoryTotals>& liveCategories() const { return liveCategories_; }
    const std::unordered_map<int32_t, uint64_t>& fullCloneIDs() const { return fullCloneIDs_; }

    // Folders whose listing was cut short by a limit, in the order it happened, each once.
    const std::vector<int32_t>& cutShortFolders() const { return cutShortFolders_; }
    bool limitReached() const { return !cutShortFolders_.empty(); }

private:
    // The identities of multiply-linked files already counted. Trees full of hard links (package
    // stores, snapshots) meet one per file, so this is one flat table probed in place rather than
    // a node per identity.
    class SeenIdentities {
    public:
        // Whether `identity` was new.
        bool insert(FileIdentity identity);

    private:
        struct Slot {
            uint64_t inode = 0;
            int32_t device = 0;
            bool used = false;
        };
        size_t slotOf(FileIdentity identity) const;
        void grow();

        std::vector<Slot> slots_;
        size_t count_ = 0;
        int indexBits_ = 0;
    };

    // A folder, or another node once it is given children.
    struct Folder {
        int32_t parent = -1;
        // Its first and last block of children; -1 while it has none.
        int32_t firstBlock = -1;
        int32_t lastBlock = -1;
        int32_t pending = 0;
    };
    // Consecutive ids appended under one parent, up to the next block's first id.
    struct Block {
        int32_t first = 0;
        int32_t parent = -1;
        // The parent's next block; -1 for its last.
        int32_t next = -1;
    };

    struct ListingSums {
        uint64_t logical = 0;
        uint64_t allocated = 0;
        CategoryTotals categories;
    };

    // Finishing takes the columns of a builder that is not needed any more.
    friend class ScanTree;

    template <typename FlagsOf, typename CategoryOf>
    std::vector<int32_t> appendWith(int32_t parent, std::span<const RawEntry> entries, FlagsOf flagsOf,
                                    CategoryOf categoryOf);
    size_t fittingCount(const ListingColumns& entries) const;
    int32_t blockEnd(int32_t block) const {
        return size_t(block) + 1 < blocks_.size() ? blocks_[size_t(block) + 1].first : nodeCount();
    }
    // The node's entry in folders_, made when it has none.
    Folder& folderFor(int32_t node);
    int32_t newFolder(int32_t parent, int32_t pending);
    // Links `count` new nodes from id `first` as `parent`'s last children.
    void linkChildren(int32_t parent, int32_t first);
    ListingSums countBytes(const ListingColumns& entries, size_t count);
    std::optional<uint16_t> deviceIndexOf(int32_t device);
    void rollUp(int32_t folder, uint64_t logicalBytes, uint64_t allocatedBytes, const CategoryTotals& categories,
                int32_t pendingChange);
    void cutShort(int32_t folder);

    std::string rootPath_;
    Limits limits_;

    // Per node: its entry in folders_, or -1.
    ScanTreeColumn<int32_t> folderOf_;
    ScanTreeColumn<Folder> folders_;
    // In id order; the root's block is the first.
    ScanTreeColumn<Block> blocks_;
    NameColumns names_;
    ScanTreeColumn<uint64_t> logical_;
    ScanTreeColumn<uint64_t> allocated_;
    ScanTreeColumn<uint64_t> dataLength_;
    ScanTreeColumn<NodeFlags> flags_;
    ScanTreeColumn<int64_t> modifiedSeconds_;
    ScanTreeColumn<int32_t> modifiedNanos_;
    ScanTreeColumn<int64_t> addedSeconds_;
    ScanTreeColumn<int32_t> addedNanos_;
    ScanTreeColumn<uint8_t> ownCategory_;
    ScanTreeColumn<uint64_t> inode_;
    ScanTreeColumn<uint16_t> deviceIndex_;
    DeviceTable devices_;
    std::unordered_map<int32_t, CategoryTotals> liveCategories_;
    SeenIdentities seenLinks_;
    std::unordered_map<int32_t, uint64_t> fullCloneIDs_;
    std::unordered_set<CloneKey> seenClones_;

    // Listings mostly hold one device: remember the last lookup.
    int32_t lastDevice_ = 0;
    std::optional<uint16_t> lastDeviceIndex_;

    std::vector<int32_t> cutShortFolders_;
    std::unordered_set<int32_t> cutShortSet_;
};

// The builder's root path: trailing "/" removed while longer than one character; empty becomes "/".
std::string normalizedRootPath(std::string_view path);

} // namespace Tarnwick
