// Turning a builder into the immutable tree. Linear in the node count apart from sorting the
// members of hard-link and clone groups; full paths are built only for members of such groups.
#include <algorithm>
#include <cstring>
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

bool isDirectory(NodeFlags flags) { return flags.contains(NodeFlags::directory); }

template <typename T>
std::vector<T> inNewOrder(std::span<const T> column, const std::vector<int32_t>& order) {
    std::vector<T> result;
    result.reserve(order.size());
    for (int32_t builderID : order) result.push_back(column[builderID]);
    return result;
}

// Of each group of equal keys, every member but the one with the byte-wise smallest full path (the
// lower id on equal paths) gets `mark`.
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
    int32_t foldersWaitingAtOnce = 1;
    const std::vector<int32_t> order = numberBreadthFirst(builder, foldersWaitingAtOnce);
    copyColumns(builder, order);
    markLinkAndCloneGroups(builder, order);
    rollUpBottomUp(foldersWaitingAtOnce);
    deriveTotals();
}

// Fills parents and child starts. Also tells how many folders the bottom-up pass will ever hold
// totals for at once: after a folder is done, the folders among the ids from it up to its first
// child have been done but not yet taken by their parents.
std::vector<int32_t> ScanTree::numberBreadthFirst(const ScanTreeBuilder& builder, int32_t& foldersWaitingAtOnce) {
    const int32_t n = builder.nodeCount();
    const auto count = static_cast<size_t>(n);
    const std::span<const int32_t> builderFirstChild = builder.firstChild();
    const std::span<const int32_t> builderNextSibling = builder.nextSibling();
    const std::span<const NodeFlags> builderFlags = builder.flags();

    std::vector<int32_t> order;
    order.reserve(count);
    parents_.resize(count);
    firstChild_.resize(count + 1);
    order.push_back(0);
    parents_[0] = -1;
    int32_t foldersNumbered = isDirectory(builderFlags[0]) ? 1 : 0, foldersBefore = 0;
    foldersWaitingAtOnce = 1;
    for (size_t m = 0; m < order.size(); ++m) {
        const bool directory = isDirectory(builderFlags[order[m]]);
        if (directory) foldersWaitingAtOnce = std::max(foldersWaitingAtOnce, foldersNumbered - foldersBefore);
        firstChild_[m] = static_cast<int32_t>(order.size());
        for (int32_t child = builderFirstChild[order[m]]; child >= 0; child = builderNextSibling[child]) {
            parents_[order.size()] = static_cast<int32_t>(m);
            order.push_back(child);
            if (isDirectory(builderFlags[child])) ++foldersNumbered;
        }
        if (directory) ++foldersBefore;
    }
    firstChild_[count] = n;
    return order;
}

void ScanTree::copyColumns(const ScanTreeBuilder& builder, const std::vector<int32_t>& order) {
    const size_t count = order.size();
    const NameTable& builderNames = builder.names();
    names_.bytes.resize(builderNames.bytes.size());
    names_.offsets.resize(count + 1);
    size_t at = 0;
    for (size_t m = 0; m < count; ++m) {
        const std::string_view name = builderNames.rawName(order[m]);
        if (!name.empty()) std::memcpy(names_.bytes.data() + at, name.data(), name.size());
        at += name.size();
        names_.offsets[m + 1] = static_cast<uint32_t>(at);
    }

    dataLengths_ = inNewOrder(builder.dataLength(), order);
    modifiedSeconds_ = inNewOrder(builder.modifiedSeconds(), order);
    modifiedNanos_ = inNewOrder(builder.modifiedNanos(), order);
    addedSeconds_ = inNewOrder(builder.addedSeconds(), order);
    addedNanos_ = inNewOrder(builder.addedNanos(), order);
    ownCategory_ = inNewOrder(builder.ownCategory(), order);
    inodes_ = inNewOrder(builder.inode(), order);
    deviceIndex_ = inNewOrder(builder.deviceIndex(), order);
    devices_ = builder.devices();

    // Folder sizes are summed again bottom-up; a folder never listed is marked "incomplete here".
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
}

void ScanTree::markLinkAndCloneGroups(const ScanTreeBuilder& builder, const std::vector<int32_t>& order) {
    const auto pathOf = [this](int32_t node) { return fullPath(node); };
    const int32_t n = nodeCount();

    // Hard links: one member of each group keeps the bytes.
    std::vector<std::pair<FileIdentity, int32_t>> linked;
    for (int32_t node = 0; node < n; ++node)
        if (storedFlags_[node].contains(NodeFlags::multipleLinks)) linked.emplace_back(identity(node), node);
    markAllButSmallestPath(linked, NodeFlags::hardLink, storedFlags_, pathOf);

    // Clones: one member of each group keeps its allocated bytes; further hard links take no part.
    if (builder.fullCloneIDs().empty()) return;
    std::vector<int32_t> newID(order.size());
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

// Children have larger ids than their parent, so one pass from the last id down sees every child
// before its parent. Sizes, item counts and incomplete marks are pushed up to the parent; a folder
// pulls the category totals of its children. A child folder's totals wait in a ring of
// `foldersWaitingAtOnce` slots indexed by folder rank (the number of folders before it), which two
// counters walking down through the ids keep without a rank column.
void ScanTree::rollUpBottomUp(int32_t foldersWaitingAtOnce) {
    const int32_t n = nodeCount();
    const auto count = static_cast<size_t>(n);
    std::vector<CategoryTotals> waitingTotals(static_cast<size_t>(foldersWaitingAtOnce));
    const auto slot = [&](int32_t rank) -> CategoryTotals& { return waitingTotals[size_t(rank % foldersWaitingAtOnce)]; };
    const auto folders = static_cast<int32_t>(
        std::count_if(storedFlags_.begin(), storedFlags_.end(), [](NodeFlags f) { return isDirectory(f); }));
    int32_t rank = folders;       // of p, once p is a folder
    int32_t childRank = folders;  // of the child last passed on the way down

    itemCounts_.assign(count, 0);
    categories_.assign(count, rawValue(ItemCategory::other));
    for (int32_t p = n - 1; p >= 0; --p) {
        NodeFlags& flags = storedFlags_[p];
        if (flags.contains(NodeFlags::incompleteHere)) flags |= NodeFlags::incomplete;
        const bool directory = isDirectory(flags);
        CategoryTotals totals;
        for (int32_t child = firstChild_[p + 1] - 1; child >= firstChild_[p]; --child) {
            const NodeFlags childFlags = storedFlags_[child];
            if (isDirectory(childFlags)) --childRank;
            if (childFlags.contains(NodeFlags::hardLink)) continue;
            if (isDirectory(childFlags))
                totals += slot(childRank);
            else
                totals.add(category(child), logical_[child], childFlags.contains(NodeFlags::clone) ? 0 : allocated_[child]);
        }
        const std::optional<ItemCategory> own = itemCategoryFromRaw(ownCategory_[p]);
        if (directory) {
            --rank;
            categories_[p] = rawValue(own ? *own : totals.dominantCategory().value_or(ItemCategory::other));
            slot(rank) = totals;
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
}

} // namespace Tarnwick
