#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwick/model/CloudSplit.h"
#include "Tarnwick/model/ColumnVector.h"
#include "Tarnwick/model/DeviceTable.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/NameTable.h"
#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/ScanTreeColumn.h"
#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/model/TreePreview.h"

namespace Tarnwick {

class ScanTreeBuilder;
class WorkTeam;

// The finished, immutable result of one scan: every node below the root in flat columns indexed by
// an Int32 node id. Ids are breadth-first, so a node's children are consecutive ids. Nothing changes
// after construction, so any number of threads may read one tree at once.
//
// Ids are valid only for the tree (and generation) that gave them; every accessor expects one.
class ScanTree {
public:
    // The columns a saved scan holds; everything else is derived again when a tree is made from them.
    struct Storage {
        ColumnVector<int32_t> parents;
        ColumnVector<int32_t> firstChild;
        ColumnVector<uint32_t> childCount;
        NameTable names;
        ColumnVector<uint64_t> logical;
        ColumnVector<uint64_t> allocated;
        ColumnVector<uint64_t> dataLengths;
        ColumnVector<NodeFlags> storedFlags;
        ColumnVector<int64_t> modifiedSeconds;
        ColumnVector<int32_t> modifiedNanos;
        ColumnVector<int64_t> addedSeconds;
        ColumnVector<int32_t> addedNanos;
        ColumnVector<uint32_t> itemCounts;
        ColumnVector<uint8_t> categories;
        ColumnVector<uint8_t> ownCategory;
        ColumnVector<uint64_t> inodes;
        ColumnVector<uint16_t> deviceIndex;
        DeviceTable devices;
        std::unordered_map<int32_t, uint64_t> fullCloneIDs;

        bool operator==(const Storage&) const = default;
    };

    // Why stored columns were refused.
    enum class StorageError : uint8_t {
        noNodes,
        tooManyNodes,
        columnLength,   // a column's length differs from the node count
        nameOffsets,
        rootParent,
        tooManyDevices,
        childLinks,     // children not consecutive, breadth-first and consistent with the parents
        category,
        ownCategory,
        deviceIndex,    // past the device table
        cloneNode,      // a clone id recorded for a node that does not exist
    };

    // A contiguous run of node ids.
    using NodeRange = std::ranges::iota_view<int32_t, int32_t>;

    static constexpr int64_t maxNodes = std::numeric_limits<int32_t>::max();

    // Finishing: renumbers breadth-first, groups hard links and clones, marks incomplete folders and
    // computes sizes, counts, categories, category totals and the cloud split. The builder is only read.
    explicit ScanTree(const ScanTreeBuilder& builder);
    // The same tree from a builder that is not needed any more: finishing reuses or frees the
    // builder's columns as it goes, so the two are never held in full side by side. The builder is
    // left empty and must not be used again.
    explicit ScanTree(ScanTreeBuilder&& builder);

    // From stored columns, which come from outside: every invariant is checked first, and columns
    // that break one are refused.
    static std::expected<ScanTree, StorageError> fromStorage(std::string_view rootPath, Storage storage);

    // Trees are large: moved, never copied by accident.
    ScanTree(ScanTree&&) noexcept = default;
    ScanTree& operator=(ScanTree&&) noexcept = default;
    ScanTree(const ScanTree&) = delete;
    ScanTree& operator=(const ScanTree&) = delete;

    // Read-only views of the stored columns, valid while the tree lives: a saved scan is written
    // from these, so that saving never holds a second copy of the tree. `firstChild` has one entry
    // more than there are nodes (the node count): a node's child count is the difference of two
    // neighbours.
    struct ColumnViews {
        std::span<const int32_t> parents;
        std::span<const int32_t> firstChild;
        std::span<const uint8_t> nameBytes;
        std::span<const uint32_t> nameOffsets;
        std::span<const uint64_t> logical;
        std::span<const uint64_t> allocated;
        std::span<const uint64_t> dataLengths;
        std::span<const NodeFlags> storedFlags;
        std::span<const int64_t> modifiedSeconds;
        std::span<const int32_t> modifiedNanos;
        std::span<const int64_t> addedSeconds;
        std::span<const int32_t> addedNanos;
        std::span<const uint32_t> itemCounts;
        std::span<const uint8_t> categories;
        std::span<const uint8_t> ownCategory;
        std::span<const uint64_t> inodes;
        std::span<const uint16_t> deviceIndex;
    };
    ColumnViews columns() const;

    // A copy of every column.
    Storage storage() const;

    const std::string& rootPath() const { return rootPath_; }
    uint64_t generation() const { return generation_; }
    // By the flags, which finishing has before the parents.
    int32_t nodeCount() const { return static_cast<int32_t>(storedFlags_.size()); }

    // One node.
    NodeFlags flags(int32_t node) const { return storedFlags_[node].publicBits(); }
    // Including the bits used only while finishing.
    NodeFlags storedFlags(int32_t node) const { return storedFlags_[node]; }
    // For display: invalid UTF-8 repaired.
    std::string name(int32_t node) const { return names_.name(node); }
    // The exact bytes, for every file-system use.
    std::string_view rawName(int32_t node) const { return names_.rawName(node); }
    bool isHidden(int32_t node) const { return rawName(node).starts_with('.'); }
    SizePair size(int32_t node) const { return {logical_[node], allocated_[node]}; }
    uint64_t dataLength(int32_t node) const { return dataLengths_[node]; }
    FileTimestamp modified(int32_t node) const { return {modifiedSeconds_[node], modifiedNanos_[node]}; }
    std::optional<FileTimestamp> added(int32_t node) const {
        if (addedSeconds_[node] == FileTimestamp::unknownSeconds) return std::nullopt;
        return FileTimestamp{addedSeconds_[node], addedNanos_[node]};
    }
    FileIdentity identity(int32_t node) const { return {devices_.devices[deviceIndex_[node]], inodes_[node]}; }
    uint32_t itemCount(int32_t node) const { return itemCounts_[node]; }
    ItemCategory category(int32_t node) const { return static_cast<ItemCategory>(categories_[node]); }
    // The category given for the item itself, or 255 for none.
    uint8_t ownCategoryRaw(int32_t node) const { return ownCategory_[node]; }
    std::optional<uint64_t> fullCloneID(int32_t node) const;
    std::optional<int32_t> parent(int32_t node) const {
        if (parents_[node] < 0) return std::nullopt;
        return parents_[node];
    }
    // From the root down to the parent; empty for the root.
    std::vector<int32_t> ancestors(int32_t node) const;
    NodeRange children(int32_t node) const { return {firstChild_[node], firstChild_[node + 1]}; }
    NodeRange childIDs(int32_t node) const { return children(node); }
    int32_t firstChild(int32_t node) const { return firstChild_[node]; }
    uint32_t childCount(int32_t node) const { return static_cast<uint32_t>(firstChild_[node + 1] - firstChild_[node]); }
    NodeRange ids() const { return {0, nodeCount()}; }
    // The node's absolute path as bytes; the root gives rootPath().
    std::string fullPath(int32_t node) const;

    // By size mode.
    uint64_t sizeInMode(int32_t node, SizeMode mode) const;
    uint32_t itemCountInMode(int32_t node, SizeMode mode) const;
    bool isVisibleInMode(int32_t node, SizeMode mode) const;

    // The whole tree.
    const std::map<ItemCategory, SizePair>& categoryTotals() const { return categoryTotals_; }
    bool hasCloudSplit() const { return cloudSplit_.has_value(); }
    const std::optional<CloudSplit>& cloudSplit() const { return cloudSplit_; }
    const std::unordered_map<int32_t, uint64_t>& fullCloneIDs() const { return fullCloneIDs_; }
    const DeviceTable& devices() const { return devices_; }
    const NameTable& names() const { return names_; }
    // The node at an absolute path; names compare by their exact bytes.
    std::optional<int32_t> nodeAtPath(std::string_view path) const;

    TreePreview::Item previewItem(int32_t node) const;
    // Whether the node's preview item is complete: the node is not marked incomplete.
    bool isPreviewComplete(int32_t node) const { return !flags(node).contains(NodeFlags::incomplete); }
    TreePreview preview(int64_t maxItemsPerLevel) const;

    // Bytes reserved by the columns (root path, category totals and clone ids not counted).
    uint64_t footprintBytes() const;

    // Per category, the bytes of every counted non-folder; categories without bytes are absent.
    static std::map<ItemCategory, SizePair> computeCategoryTotals(std::span<const uint8_t> categories,
                                                                  std::span<const NodeFlags> storedFlags,
                                                                  std::span<const uint64_t> logical,
                                                                  std::span<const uint64_t> allocated);

private:
    // Where the builder's nodes go: builder ids [from, from + length) become ids [to, to + length).
    struct Run {
        int32_t from;
        int32_t to;
        int32_t length;
    };
    // The runs in order, cut into pieces copied side by side: piece i is runs
    // [pieces[i], pieces[i + 1]).
    struct NewOrder {
        std::vector<Run> runs;
        std::vector<size_t> pieces;
    };
    // Bytes [first, last) of the builder's names.
    struct NameSpan {
        uint32_t first;
        uint32_t last;
    };

    ScanTree() = default;
    // The steps of finishing a builder, in order. `consumed` is the builder itself when finishing
    // may take its columns, else null.
    void finish(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed);
    std::vector<Run> numberBreadthFirst(const ScanTreeBuilder& builder, size_t n);
    void copyNarrowColumns(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n, const NewOrder& order,
                           MappedRegion&& folderPages, WorkTeam& team);
    MappedRegion copyWideColumnsReadFirst(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                                          const NewOrder& order, MappedRegion&& widePages, bool withInodes,
                                          WorkTeam& team);
    void copyOtherColumns(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n, const NewOrder& order,
                          MappedRegion&& widePages, bool withInodes, WorkTeam& team);
    void fillParents(MappedRegion&& pages, size_t n, size_t pieces, WorkTeam& team);
    void copyNames(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n, const std::vector<Run>& runs);
    void copyNameBytes(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, const std::vector<NameSpan>& spans);
    void copyNameOffsets(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                         const std::vector<Run>& runs, const std::vector<NameSpan>& spans);
    // `pathsReady` is called before a path is built.
    void markLinkAndCloneGroups(const ScanTreeBuilder& builder, const std::vector<Run>& runs,
                                const std::function<void()>& pathsReady);
    // Returns whether any node is in the cloud or of unknown residency.
    bool rollUpBottomUp(WorkTeam& team);
    // The category totals and the cloud split, side by side on the team.
    void deriveTotals(WorkTeam& team);

    std::string rootPath_;
    uint64_t generation_ = 0;
    ScanTreeColumn<int32_t> parents_;
    // One more element than nodes, the last being the node count: a node's children end where the
    // next node's begin, so child counts need no column of their own.
    ScanTreeColumn<int32_t> firstChild_;
    NameTable names_;
    ScanTreeColumn<uint64_t> logical_;
    ScanTreeColumn<uint64_t> allocated_;
    ScanTreeColumn<uint64_t> dataLengths_;
    ScanTreeColumn<NodeFlags> storedFlags_;
    ScanTreeColumn<int64_t> modifiedSeconds_;
    ScanTreeColumn<int32_t> modifiedNanos_;
    ScanTreeColumn<int64_t> addedSeconds_;
    ScanTreeColumn<int32_t> addedNanos_;
    ScanTreeColumn<uint32_t> itemCounts_;
    ScanTreeColumn<uint8_t> categories_;
    ScanTreeColumn<uint8_t> ownCategory_;
    ScanTreeColumn<uint64_t> inodes_;
    ScanTreeColumn<uint16_t> deviceIndex_;
    DeviceTable devices_;
    std::map<ItemCategory, SizePair> categoryTotals_;
    std::optional<CloudSplit> cloudSplit_;
    std::unordered_map<int32_t, uint64_t> fullCloneIDs_;
};

// The next number of the process-wide tree generation counter; the first is 1.
uint64_t nextTreeGeneration();

} // namespace Tarnwick
