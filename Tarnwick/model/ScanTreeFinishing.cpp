// Turning a builder into the immutable tree. Linear in the node count apart from sorting the
// members of hard-link and clone groups; full paths are built only for members of such groups.
#include <algorithm>
#include <span>

#include "Tarnwick/model/CategoryTotals.h"
#include "Tarnwick/model/CloneKey.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Tarnwick {

namespace {

// Flags kept from the builder: hard link, incomplete and clone are decided again here.
constexpr uint16_t keptBuilderFlags = 0x76FF;
// A folder with none of these was found but never listed.
constexpr NodeFlags listedOrNeedsNone{uint16_t(0x4640)};

template <typename T>
std::vector<T> inNewOrder(std::span<const T> column, const std::vector<int32_t>& order) {
    std::vector<T> result;
    result.reserve(order.size());
    for (int32_t builderID : order) result.push_back(column[builderID]);
    return result;
}

bool isDirectory(NodeFlags flags) { return flags.contains(NodeFlags::directory); }

// Of each group of equal keys (sorted by key), every member but the one with the byte-wise smallest
// full path (the lower id on equal paths) gets `mark`.
template <typename Key, typename PathOf>
void markAllButSmallestPath(std::vector<std::pair<Key, int32_t>>& members, NodeFlags mark,
                            std::vector<NodeFlags>& flags, PathOf pathOf) {
    std::sort(members.begin(), members.end());
    for (size_t start = 0; start < members.size();) {
        size_t end = start + 1;
        while (end < members.size() && members[end].first == members[start].first) ++end;
        if (end - start >= 2) {
            int32_t keeper = members[start].second;
            std::string keeperPath = pathOf(keeper);
            for (size_t i = start + 1; i < end; ++i) {
                std::string path = pathOf(members[i].second);
                // Members are in id order within a group, so only a strictly smaller path wins.
                if (text::byteCompare(path, keeperPath) < 0) {
                    keeper = members[i].second;
                    keeperPath = std::move(path);
                }
            }
            for (size_t i = start; i < end; ++i)
                if (members[i].second != keeper) flags[members[i].second] |= mark;
        }
        start = end;
    }
}

} // namespace

ScanTree::ScanTree(const ScanTreeBuilder& builder) : rootPath_(builder.rootPath()), generation_(nextTreeGeneration()) {
    const int32_t n = builder.nodeCount();
    const auto count = static_cast<size_t>(n);

    // Breadth-first order: order[newID] is the builder id.
    std::vector<int32_t> order;
    order.reserve(count);
    parents_.resize(count);
    firstChild_.resize(count + 1);
    order.push_back(0);
    parents_[0] = -1;
    const std::span<const int32_t> builderFirstChild = builder.firstChild();
    const std::span<const int32_t> builderNextSibling = builder.nextSibling();
    for (size_t m = 0; m < order.size(); ++m) {
        firstChild_[m] = static_cast<int32_t>(order.size());
        for (int32_t child = builderFirstChild[order[m]]; child >= 0; child = builderNextSibling[child]) {
            parents_[order.size()] = static_cast<int32_t>(m);
            order.push_back(child);
        }
    }
    firstChild_[count] = n;

    // The per-node columns in the new order.
    names_.reserve(count, builder.names().bytes.size());
    for (int32_t builderID : order) names_.appendCopy(builderID, builder.names());
    dataLengths_ = inNewOrder(builder.dataLength(), order);
    modifiedSeconds_ = inNewOrder(builder.modifiedSeconds(), order);
    modifiedNanos_ = inNewOrder(builder.modifiedNanos(), order);
    addedSeconds_ = inNewOrder(builder.addedSeconds(), order);
    addedNanos_ = inNewOrder(builder.addedNanos(), order);
    ownCategory_ = inNewOrder(builder.ownCategory(), order);
    inodes_ = inNewOrder(builder.inode(), order);
    deviceIndex_ = inNewOrder(builder.deviceIndex(), order);
    devices_ = builder.devices();
    logical_.reserve(count);
    allocated_.reserve(count);
    storedFlags_.reserve(count);
    for (int32_t builderID : order) {
        const NodeFlags builderFlags = builder.flags()[builderID];
        NodeFlags flags(uint16_t(builderFlags.rawValue & keptBuilderFlags));
        const bool directory = isDirectory(builderFlags);
        if (directory && !builderFlags.intersects(listedOrNeedsNone)) flags |= NodeFlags::incompleteHere;
        storedFlags_.push_back(flags);
        logical_.push_back(directory ? 0 : builder.logical()[builderID]);
        allocated_.push_back(directory ? 0 : builder.allocated()[builderID]);
    }
    const auto pathOf = [this](int32_t node) { return fullPath(node); };

    // Hard links: one member of each group keeps the bytes.
    std::vector<std::pair<FileIdentity, int32_t>> linked;
    for (int32_t node = 0; node < n; ++node)
        if (storedFlags_[node].contains(NodeFlags::multipleLinks)) linked.emplace_back(identity(node), node);
    markAllButSmallestPath(linked, NodeFlags::hardLink, storedFlags_, pathOf);

    // Clones: one member of each group keeps its allocated bytes; further hard links take no part.
    if (!builder.fullCloneIDs().empty()) {
        std::vector<int32_t> newID(count);
        for (int32_t m = 0; m < n; ++m) newID[order[m]] = m;
        std::vector<std::pair<CloneKey, int32_t>> cloned;
        for (const auto& [builderID, cloneID] : builder.fullCloneIDs()) {
            const int32_t node = newID[builderID];
            if (isDirectory(storedFlags_[node])) continue;
            fullCloneIDs_.emplace(node, cloneID);
            if (storedFlags_[node].contains(NodeFlags::hardLink)) continue;
            cloned.emplace_back(CloneKey{identity(node).device, cloneID}, node);
        }
        markAllButSmallestPath(cloned, NodeFlags::clone, storedFlags_, pathOf);
    }
    order = {};

    // Bottom-up: children always have larger ids than their parent. A folder's category totals are
    // pulled from its children; those of child folders wait in a ring indexed by folder rank, whose
    // size is the most folders ever waiting for their parent at once.
    std::vector<int32_t> folderRank(count + 1, 0);
    for (size_t node = 0; node < count; ++node)
        folderRank[node + 1] = folderRank[node] + (isDirectory(storedFlags_[node]) ? 1 : 0);
    int32_t window = 1;
    for (int32_t node = 0; node < n; ++node)
        if (isDirectory(storedFlags_[node]))
            window = std::max(window, folderRank[firstChild_[node]] - folderRank[node]);
    std::vector<CategoryTotals> waitingTotals(static_cast<size_t>(window));
    const auto slotOf = [&](int32_t folder) -> CategoryTotals& {
        return waitingTotals[static_cast<size_t>(folderRank[folder] % window)];
    };

    itemCounts_.assign(count, 0);
    categories_.assign(count, rawValue(ItemCategory::other));
    for (int32_t p = n - 1; p >= 0; --p) {
        NodeFlags& flags = storedFlags_[p];
        if (flags.contains(NodeFlags::incompleteHere)) flags |= NodeFlags::incomplete;
        const std::optional<ItemCategory> own = itemCategoryFromRaw(ownCategory_[p]);
        if (isDirectory(flags)) {
            CategoryTotals totals;
            for (int32_t child : children(p)) {
                const NodeFlags childFlags = storedFlags_[child];
                if (childFlags.contains(NodeFlags::hardLink)) continue;
                if (isDirectory(childFlags)) {
                    totals += slotOf(child);
                } else {
                    const uint64_t childAllocated = childFlags.contains(NodeFlags::clone) ? 0 : allocated_[child];
                    totals.add(category(child), logical_[child], childAllocated);
                }
            }
            categories_[p] = rawValue(own ? *own : totals.dominantCategory().value_or(ItemCategory::other));
            slotOf(p) = totals;
        } else if (own) {
            categories_[p] = rawValue(*own);
        }
        const int32_t q = parents_[p];
        if (q < 0) continue;
        itemCounts_[q] += itemCounts_[p] + 1;
        if (flags.contains(NodeFlags::incomplete)) storedFlags_[q] |= NodeFlags::incomplete;
        if (flags.contains(NodeFlags::hardLink)) continue;
        logical_[q] += logical_[p];
        if (!flags.contains(NodeFlags::clone)) allocated_[q] += allocated_[p];
    }

    deriveTotals();
}

} // namespace Tarnwick
