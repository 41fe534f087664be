/*
 * Answers questions about a scanned tree from columns indexed by node id, with node 0 as the root
 * and parent ids leading up to it. Paths are built by climbing the parents and resolved by
 * descending through the children. Sizes, counts and visibility depend on the mode; when there is
 * no cloud split, the mode queries treat everything as local. The split and the category totals
 * are derived from the other columns by deriveTotals.
 */
#include "Tarnwick/model/ScanTree.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>

#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

uint64_t nextTreeGeneration() {
    static std::atomic<uint64_t> counter{0};
    // fetch_add returns the value before the addition, so the first tree gets 1 and callers on
    // several threads each get a different number.
    return counter.fetch_add(1) + 1;
}

std::optional<uint64_t> ScanTree::fullCloneID(int32_t node) const {
    const auto found = fullCloneIDs_.find(node);
    if (found == fullCloneIDs_.end()) return std::nullopt;
    return found->second;
}

std::vector<int32_t> ScanTree::ancestors(int32_t node) const {
    std::vector<int32_t> result;
    // Climbs from the parent to the root, whose parent is negative, so the list is leaf first
    // until it is reversed. The node itself is not in it, and the root gives an empty list.
    for (int32_t up = parents_[node]; up >= 0; up = parents_[up]) result.push_back(up);
    std::reverse(result.begin(), result.end());
    return result;
}

std::string ScanTree::fullPath(int32_t node) const {
    // Lists of a million paths are made at once: the components of all but the deepest paths are
    // gathered on the stack rather than in an allocation of their own.
    std::array<std::string_view, 64> shallow;
    size_t depth = 0;
    std::vector<std::string_view> deep;
    // Stops before the root, because rootPath_ already stands for it; node 0 therefore gives
    // rootPath_ unchanged.
    for (; node > 0; node = parents_[node]) {
        if (depth < shallow.size()) {
            shallow[depth++] = rawName(node);
            continue;
        }
        // The 65th component moves the 64 gathered so far into the vector. depth then stays at 64,
        // so all further ones land there too and deep holds the whole path.
        if (deep.empty()) deep.assign(shallow.begin(), shallow.end());
        deep.push_back(rawName(node));
    }
    if (!deep.empty()) return joinPathLeafFirst(rootPath_, deep);
    return joinPathLeafFirst(rootPath_, std::span<const std::string_view>(shallow.data(), depth));
}

uint64_t ScanTree::sizeInMode(int32_t node, SizeMode mode) const {
    switch (mode) {
    case SizeMode::logical: return logical_[node];
    case SizeMode::allocated: return allocated_[node];
    case SizeMode::cloud: return cloudSplit_ ? cloudSplit_->cloudBytes[node] : 0;
    }
    return 0;
}

uint32_t ScanTree::itemCountInMode(int32_t node, SizeMode mode) const {
    switch (mode) {
    case SizeMode::logical: return itemCounts_[node];
    // localItems exists only with a split; without one every item is local and the plain count is
    // the answer.
    case SizeMode::allocated: return cloudSplit_ ? cloudSplit_->localItems[node] : itemCounts_[node];
    case SizeMode::cloud: return cloudSplit_ ? cloudSplit_->cloudItems[node] : 0;
    }
    return 0;
}

bool ScanTree::isVisibleInMode(int32_t node, SizeMode mode) const {
    switch (mode) {
    case SizeMode::logical: return true;
    // A folder with both cloud and local items below it is visible in this mode and in the cloud
    // mode.
    case SizeMode::allocated: return cloudSplit_ ? cloudSplit_->onThisMac[node] != 0 : true;
    case SizeMode::cloud: return cloudSplit_ ? cloudSplit_->inCloud[node] != 0 : false;
    }
    return false;
}

namespace {

// Where the part of `path` below `rootPath` begins, when the path lies in the tree at all.
std::optional<size_t> startOfRest(std::string_view path, std::string_view rootPath) {
    // The root "/" already ends in the slash that restFits looks for after the prefix, so the
    // general test below would turn down "/usr".
    if (rootPath == "/") {
        if (!path.starts_with('/')) return std::nullopt;
        return 1;
    }
    // A prefix counts only when it ends at a component border: with the root "/data", "/data/a"
    // lies in the tree and "/database" does not.
    const auto restFits = [&](size_t at) { return at == path.size() || path[at] == '/'; };
    if (path.starts_with(rootPath)) {
        if (restFits(rootPath.size())) return rootPath.size();
        // ASCII text is canonically equivalent only to itself, so no other prefix could match and
        // the search below can be skipped.
        if (text::isAscii(path) && text::isAscii(rootPath)) return std::nullopt;
    }
    // The root may be spelled in another Unicode normalisation; a rest begins only at a "/".
    for (size_t at = 0; at <= path.size(); ++at) {
        // The loop includes path.size(), so a path that is the root itself in another spelling is
        // found as well. The matching prefix may differ from rootPath in byte length.
        if (!restFits(at)) continue;
        if (text::canonicallyEqual(path.substr(0, at), rootPath)) return at;
    }
    return std::nullopt;
}

} // namespace

// Only the root part tolerates another normalisation; below it names must match byte for byte. A
// path with nothing after the root gives node 0. Each step scans the children of one folder in
// turn, so the cost grows with the width of the folders passed.
std::optional<int32_t> ScanTree::nodeAtPath(std::string_view path) const {
    const std::optional<size_t> restStart = startOfRest(path, rootPath_);
    if (!restStart) return std::nullopt;
    std::string_view rest = path.substr(*restStart);
    int32_t current = 0;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Leading, doubled and trailing slashes leave empty parts: a rest of "/a//b/" steps
        // through a and b only.
        if (part.empty()) continue;
        std::optional<int32_t> next;
        for (int32_t child : children(current)) {
            if (rawName(child) == part) {
                next = child;
                break;
            }
        }
        if (!next) return std::nullopt;
        current = *next;
    }
    return current;
}

TreePreview::Item ScanTree::previewItem(int32_t node) const {
    TreePreview::Item item;
    item.name = name(node);
    item.path = fullPath(node);
    item.size = size(node);
    item.category = category(node);
    item.isComplete = isPreviewComplete(node);
    return item;
}

TreePreview ScanTree::preview(int64_t maxItemsPerLevel) const {
    return TreePreview{TreePreview::itemsFromTree(0, true, maxItemsPerLevel, *this)};
}

// Uses capacity rather than size, since that is what the columns hold in memory. The factors are
// element widths in bytes and have to follow any change of a column's type.
uint64_t ScanTree::footprintBytes() const {
    uint64_t bytes = 0;
    bytes += parents_.capacity() * 4 + firstChild_.capacity() * 4;
    bytes += names_.bytes.capacity() + names_.offsets.capacity() * 4;
    bytes += (logical_.capacity() + allocated_.capacity() + dataLengths_.capacity()) * 8;
    bytes += storedFlags_.capacity() * 2;
    bytes += modifiedSeconds_.capacity() * 8 + modifiedNanos_.capacity() * 4;
    bytes += addedSeconds_.capacity() * 8 + addedNanos_.capacity() * 4;
    bytes += itemCounts_.capacity() * 4 + categories_.capacity() + ownCategory_.capacity();
    bytes += inodes_.capacity() * 8 + deviceIndex_.capacity() * 2;
    // The lookup is counted by its buckets alone, which makes the total an estimate.
    bytes += devices_.devices.capacity() * 4 + devices_.lookup.bucket_count() * 8;
    if (cloudSplit_) bytes += cloudSplit_->footprintBytes();
    return bytes;
}

std::map<ItemCategory, SizePair> ScanTree::computeCategoryTotals(std::span<const uint8_t> categories,
                                                                 std::span<const NodeFlags> storedFlags,
                                                                 std::span<const uint64_t> logical,
                                                                 std::span<const uint64_t> allocated) {
    std::array<SizePair, 8> sums{};
    for (size_t node = 0; node < categories.size(); ++node) {
        const NodeFlags f = storedFlags[node];
        // Skipping further hard links counts a file with two links once. The bound on the category
        // keeps the index inside the eight sums.
        if (f.intersects(NodeFlags::directory | NodeFlags::hardLink) || categories[node] > 7) continue;
        // A clone adds its logical size but no allocated size: a file of 100 bytes with 4096
        // allocated and its clone, in one category, come to 200 and 4096.
        sums[categories[node]] += {logical[node], f.contains(NodeFlags::clone) ? 0 : allocated[node]};
    }
    std::map<ItemCategory, SizePair> totals;
    for (ItemCategory category : allItemCategories) {
        // A category whose sums are both zero gets no entry, even if it has empty files, so a
        // reader has to take a missing one as zero.
        if (sums[rawValue(category)] != SizePair::zero()) totals.emplace(category, sums[rawValue(category)]);
    }
    return totals;
}

void ScanTree::deriveTotals(WorkTeam& team) {
    // A piece must not throw on the team's threads: a failed allocation is carried back here.
    std::exception_ptr failures[2];
    // Both pieces only read the shared columns, and each writes its own member and its own failure
    // slot, so they need no lock.
    team.run(2, [&](size_t piece) {
        try {
            if (piece == 0) {
                categoryTotals_ = computeCategoryTotals(categories_, storedFlags_, logical_, allocated_);
            } else {
                cloudSplit_ = CloudSplit::compute(parents_, storedFlags_, logical_);
            }
        } catch (...) {
            failures[piece] = std::current_exception();
        }
    });
    // When both pieces failed, the first one's exception is thrown. When only one did, the other's
    // result is already stored in the tree.
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// The views refer to the tree's own arrays, so they must not be used after the tree is gone.
ScanTree::ColumnViews ScanTree::columns() const {
    return ColumnViews{
        .parents = parents_.span(),
        .firstChild = firstChild_.span(),
        .nameBytes = names_.bytes,
        .nameOffsets = names_.offsets,
        .logical = logical_.span(),
        .allocated = allocated_.span(),
        .dataLengths = dataLengths_.span(),
        .storedFlags = storedFlags_.span(),
        .modifiedSeconds = modifiedSeconds_.span(),
        .modifiedNanos = modifiedNanos_.span(),
        .addedSeconds = addedSeconds_.span(),
        .addedNanos = addedNanos_.span(),
        .itemCounts = itemCounts_.span(),
        .categories = categories_.span(),
        .ownCategory = ownCategory_.span(),
        .inodes = inodes_.span(),
        .deviceIndex = deviceIndex_.span(),
    };
}

// Copies the columns, unlike columns(), so the result can outlive the tree at the price of that
// much more memory. The category totals and the cloud split are left out, as deriveTotals can
// compute them again from what is stored.
ScanTree::Storage ScanTree::storage() const {
    Storage stored;
    const int32_t n = nodeCount();
    stored.parents.assign(parents_.begin(), parents_.end());
    // Takes one entry per node, so that it lines up with the child counts; anything firstChild_
    // holds past the last node is not copied.
    stored.firstChild.assign(firstChild_.begin(), firstChild_.begin() + n);
    stored.childCount.resize(static_cast<size_t>(n));
    for (int32_t node = 0; node < n; ++node) stored.childCount[size_t(node)] = childCount(node);
    stored.names = names_;
    stored.logical.assign(logical_.begin(), logical_.end());
    stored.allocated.assign(allocated_.begin(), allocated_.end());
    stored.dataLengths.assign(dataLengths_.begin(), dataLengths_.end());
    stored.storedFlags.assign(storedFlags_.begin(), storedFlags_.end());
    stored.modifiedSeconds.assign(modifiedSeconds_.begin(), modifiedSeconds_.end());
    stored.modifiedNanos.assign(modifiedNanos_.begin(), modifiedNanos_.end());
    stored.addedSeconds.assign(addedSeconds_.begin(), addedSeconds_.end());
    stored.addedNanos.assign(addedNanos_.begin(), addedNanos_.end());
    stored.itemCounts.assign(itemCounts_.begin(), itemCounts_.end());
    stored.categories.assign(categories_.begin(), categories_.end());
    stored.ownCategory.assign(ownCategory_.begin(), ownCategory_.end());
    stored.inodes.assign(inodes_.begin(), inodes_.end());
    stored.deviceIndex.assign(deviceIndex_.begin(), deviceIndex_.end());
    stored.devices = devices_;
    stored.fullCloneIDs = fullCloneIDs_;
    return stored;
}

} // namespace Tarnwick
