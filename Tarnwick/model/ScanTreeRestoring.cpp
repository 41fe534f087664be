// Making a tree from stored columns. They come from saved-scan files, so every invariant that an
// accessor relies on is checked before anything is kept.
#include <algorithm>
#include <span>
#include <thread>
#include <vector>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/support/WorkTeam.h"

namespace Tarnwick {

namespace {

using StorageError = ScanTree::StorageError;

std::optional<StorageError> columnLengthProblem(const ScanTree::Storage& s, size_t n) {
    const size_t lengths[] = {
        s.firstChild.size(),    s.childCount.size(),  s.logical.size(),      s.allocated.size(),
        s.dataLengths.size(),   s.storedFlags.size(), s.modifiedSeconds.size(), s.modifiedNanos.size(),
        s.addedSeconds.size(),  s.addedNanos.size(),  s.itemCounts.size(),   s.categories.size(),
        s.ownCategory.size(),   s.inodes.size(),      s.deviceIndex.size(),
    };
    if (std::any_of(std::begin(lengths), std::end(lengths), [n](size_t length) { return length != n; }))
        return StorageError::columnLength;
    if (s.names.offsets.size() != n + 1) return StorageError::columnLength;
    return std::nullopt;
}

// The checks below run over whole columns of millions of entries without stopping early: a loop
// with no branch in it runs on vectors, and a file that passes is read to the end anyway.
bool nameOffsetsHold(const NameTable& names) {
    const std::span<const uint32_t> offsets(names.offsets);
    if (offsets.front() != 0 || offsets.back() != names.bytes.size()) return false;
    bool descending = false;
    for (size_t i = 1; i < offsets.size(); ++i) descending |= offsets[i] < offsets[i - 1];
    return !descending;
}

// The largest entry, 0 for none.
template <typename T>
T largest(std::span<const T> column) {
    T most = 0;
    for (const T value : column) most = std::max(most, value);
    return most;
}

bool categoriesHold(std::span<const uint8_t> categories) { return largest(categories) <= 7; }

// 0 to 7 or noCategoryRawValue (255), which wraps round to 0 once one is added.
bool ownCategoriesHold(std::span<const uint8_t> ownCategory) {
    static_assert(noCategoryRawValue == 255);
    uint8_t most = 0;
    for (const uint8_t raw : ownCategory) most = std::max(most, static_cast<uint8_t>(raw + 1));
    return most <= 8;
}

// Children are consecutive, handed out breadth-first, after their parent, and point back to it:
// checked for nodes [from, to). A range after the first takes the first child of its first node as
// where its children begin; the range before it checks that its own children end there.
bool childLinksHoldIn(const ScanTree::Storage& s, size_t n, size_t from, size_t to) {
    uint64_t nextChild = 1;
    if (from > 0) {
        if (s.firstChild[from] < 0) return false;
        nextChild = static_cast<uint64_t>(s.firstChild[from]);
    }
    for (size_t node = from; node < to; ++node) {
        const int64_t first = s.firstChild[node];
        const uint64_t childCount = s.childCount[node];
        if (first < 0 || static_cast<uint64_t>(first) != nextChild || static_cast<uint64_t>(first) <= node) return false;
        if (nextChild + childCount > n) return false;
        for (uint64_t child = nextChild; child < nextChild + childCount; ++child)
            if (s.parents[child] != static_cast<int64_t>(node)) return false;
        nextChild += childCount;
    }
    return nextChild == (to == n ? n : static_cast<uint64_t>(s.firstChild[to]));
}

// Large columns are checked on a few threads: the child links in ranges of nodes, the other
// columns beside them.
constexpr size_t parallelFrom = 100'000;
constexpr size_t maxThreads = 4;

WorkTeam teamFor(size_t n) {
    if (n < parallelFrom) return WorkTeam(0);
    return WorkTeam(std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), maxThreads) - 1);
}

std::optional<StorageError> problemWith(const ScanTree::Storage& s, WorkTeam& team) {
    const size_t n = s.parents.size();
    if (n == 0) return StorageError::noNodes;
    if (n > static_cast<size_t>(ScanTree::maxNodes)) return StorageError::tooManyNodes;
    if (auto problem = columnLengthProblem(s, n)) return problem;

    // Every check runs, each on its own columns; the first problem in this order is the one told.
    enum Check : size_t { nameOffsets, category, ownCategory, deviceIndex, firstRange };
    const size_t ranges = n < parallelFrom ? 1 : team.size();
    std::vector<uint8_t> holds(firstRange + ranges, 0);
    team.run(holds.size(), [&](size_t check) {
        switch (check) {
        case nameOffsets: holds[check] = nameOffsetsHold(s.names); return;
        case category: holds[check] = categoriesHold(s.categories); return;
        case ownCategory: holds[check] = ownCategoriesHold(s.ownCategory); return;
        case deviceIndex: holds[check] = largest<uint16_t>(s.deviceIndex) < s.devices.devices.size(); return;
        default: {
            const size_t range = check - firstRange;
            holds[check] = childLinksHoldIn(s, n, n * range / ranges, n * (range + 1) / ranges);
        }
        }
    });
    if (!holds[nameOffsets]) return StorageError::nameOffsets;
    if (s.parents[0] != -1) return StorageError::rootParent;
    if (s.devices.devices.size() > DeviceTable::maxDevices) return StorageError::tooManyDevices;
    if (!std::all_of(holds.begin() + firstRange, holds.end(), [](uint8_t held) { return held != 0; }))
        return StorageError::childLinks;
    if (!holds[category]) return StorageError::category;
    if (!holds[ownCategory]) return StorageError::ownCategory;
    if (!holds[deviceIndex]) return StorageError::deviceIndex;
    for (const auto& [node, cloneID] : s.fullCloneIDs)
        if (node < 0 || static_cast<size_t>(node) >= n) return StorageError::cloneNode;
    return std::nullopt;
}

// The column with one more element. A column read with room for it (a saved scan's) takes it in
// place; any other becomes an exact-size copy, so the reserved footprint stays that of the nodes.
ColumnVector<int32_t> withEnd(ColumnVector<int32_t>&& column, int32_t end) {
    if (column.capacity() == column.size() + 1) {
        column.push_back(end);
        return std::move(column);
    }
    ColumnVector<int32_t> result;
    result.reserve(column.size() + 1);
    result.assign(column.begin(), column.end());
    result.push_back(end);
    return result;
}

} // namespace

std::expected<ScanTree, ScanTree::StorageError> ScanTree::fromStorage(std::string_view rootPath, Storage storage) {
    WorkTeam team = teamFor(storage.parents.size());
    if (const auto problem = problemWith(storage, team)) return std::unexpected(*problem);
    ScanTree tree;
    tree.rootPath_ = std::string(rootPath);
    tree.generation_ = nextTreeGeneration();
    const auto n = static_cast<int32_t>(storage.parents.size());
    tree.parents_ = ScanTreeColumn(std::move(storage.parents));
    tree.firstChild_ = ScanTreeColumn(withEnd(std::move(storage.firstChild), n));
    tree.names_ = std::move(storage.names);
    tree.logical_ = ScanTreeColumn(std::move(storage.logical));
    tree.allocated_ = ScanTreeColumn(std::move(storage.allocated));
    tree.dataLengths_ = ScanTreeColumn(std::move(storage.dataLengths));
    tree.storedFlags_ = ScanTreeColumn(std::move(storage.storedFlags));
    tree.modifiedSeconds_ = ScanTreeColumn(std::move(storage.modifiedSeconds));
    tree.modifiedNanos_ = ScanTreeColumn(std::move(storage.modifiedNanos));
    tree.addedSeconds_ = ScanTreeColumn(std::move(storage.addedSeconds));
    tree.addedNanos_ = ScanTreeColumn(std::move(storage.addedNanos));
    tree.itemCounts_ = ScanTreeColumn(std::move(storage.itemCounts));
    tree.categories_ = ScanTreeColumn(std::move(storage.categories));
    tree.ownCategory_ = ScanTreeColumn(std::move(storage.ownCategory));
    tree.inodes_ = ScanTreeColumn(std::move(storage.inodes));
    tree.deviceIndex_ = ScanTreeColumn(std::move(storage.deviceIndex));
    tree.devices_ = std::move(storage.devices);
    tree.fullCloneIDs_ = std::move(storage.fullCloneIDs);
    tree.deriveTotals(team);
    return tree;
}

} // namespace Tarnwick
