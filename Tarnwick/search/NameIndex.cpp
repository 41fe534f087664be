#include "Tarnwick/search/NameIndex.h"

#include <algorithm>
#include <cstring>

#include "Tarnwick/search/BestHits.h"
#include "Tarnwick/search/SubstringFinder.h"
#include "Tarnwick/text/SearchFolding.h"

namespace Tarnwick {

namespace {

// A name's first eight bytes as one number that orders as the bytes do; shorter names are padded
// with zeros, so equal keys still need the full comparison.
uint64_t leadingBytesKey(std::string_view name) {
    uint8_t bytes[8] = {};
    std::memcpy(bytes, name.data(), std::min<size_t>(8, name.size()));
    uint64_t key = 0;
    for (const uint8_t byte : bytes) key = key << 8 | byte;
    return key;
}

struct SortedChild {
    uint64_t key;
    int32_t node;
};

// The query as the bytes to look for: a zero byte never occurs in a name, so it cannot be typed either.
std::string needleOf(std::string_view query) {
    std::string needle = text::searchFolded(text::trimmedWhitespace(query));
    std::erase(needle, '\0');
    return needle;
}

std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

std::optional<NameIndex> NameIndex::make(std::shared_ptr<const ScanTree> tree, uint64_t foldedLimit) {
    NameIndex index;
    index.generation_ = tree->generation();
    index.tree_ = std::move(tree);
    if (!index.foldNames(std::min(foldedLimit, maxFoldedBytes))) return std::nullopt;
    index.rankPaths();
    return index;
}

bool NameIndex::foldNames(uint64_t foldedLimit) {
    const ScanTree& tree = *tree_;
    const auto n = static_cast<size_t>(tree.nodeCount());
    const uint64_t nameBytes = tree.names().bytes.size();
    // Folding rarely lengthens a name, so one reservation is usually all the buffer ever gets.
    folded_.reserve(size_t(std::min(nameBytes + n, foldedLimit)));
    starts_ = ScanTreeColumn<uint32_t>::inRegion(MappedRegion(), n + 1);
    starts_.populate();
    std::string unicodeFolded;
    for (size_t node = 0; node < n; ++node) {
        starts_[node] = static_cast<uint32_t>(folded_.size());
        if (node != 0) appendFolded(tree.rawName(int32_t(node)), unicodeFolded);
        folded_.push_back(0);
        if (folded_.size() > foldedLimit) {
            folded_.release();
            starts_.release();
            return false;
        }
    }
    starts_[n] = static_cast<uint32_t>(folded_.size());
    // Names read from a saved scan may hold zero bytes; the separators must stay the only ones.
    // Counting once is cheaper than looking in every name.
    if (size_t(std::count(folded_.begin(), folded_.end(), uint8_t(0))) != n) removeInnerZeros();
    return true;
}

void NameIndex::appendFolded(std::string_view name, std::string& scratch) {
    uint8_t* at = folded_.extend(name.size());
    if (text::asciiSearchFolded(name, reinterpret_cast<char*>(at))) return;
    folded_.truncate(folded_.size() - name.size());
    scratch.clear();
    text::appendSearchFolded(name, scratch);
    std::memcpy(folded_.extend(scratch.size()), scratch.data(), scratch.size());
}

void NameIndex::removeInnerZeros() {
    const size_t n = starts_.size() - 1;
    size_t to = 0;
    for (size_t node = 0; node < n; ++node) {
        const size_t from = starts_[node];
        const size_t end = starts_[node + 1] - 1;
        starts_[node] = static_cast<uint32_t>(to);
        for (size_t at = from; at < end; ++at) {
            if (folded_[at] != 0) folded_[to++] = folded_[at];
        }
        folded_[to++] = 0;
    }
    starts_[n] = static_cast<uint32_t>(to);
    folded_.truncate(to);
}

// Pre-order numbering, each folder before its contents and siblings in ascending byte order of
// their names. Nodes are numbered breadth-first, so a parent comes before its children in node
// order: each child's rank is its parent's plus one plus the sizes of the subtrees of the siblings
// before it. One pass from the leaves up counts the subtrees, one pass down turns each count into
// the rank in place; no stack, and no column besides the ranks.
void NameIndex::rankPaths() {
    const ScanTree& tree = *tree_;
    const int32_t n = tree.nodeCount();
    pathRank_ = ScanTreeColumn<uint32_t>::inRegion(MappedRegion(), size_t(n));
    pathRank_.populate();
    for (int32_t node = n - 1; node >= 0; --node) {
        uint32_t size = 1;
        for (const int32_t child : tree.children(node)) size += pathRank_[size_t(child)];
        pathRank_[size_t(node)] = size;
    }
    pathRank_[0] = 0;
    std::vector<SortedChild> order;
    for (int32_t node = 0; node < n; ++node) {
        const auto children = tree.children(node);
        if (children.empty()) continue;
        order.clear();
        for (const int32_t child : children) order.push_back({leadingBytesKey(tree.rawName(child)), child});
        std::sort(order.begin(), order.end(), [&tree](const SortedChild& a, const SortedChild& b) {
            if (a.key != b.key) return a.key < b.key;
            const int byBytes = tree.rawName(a.node).compare(tree.rawName(b.node));
            return byBytes != 0 ? byBytes < 0 : a.node < b.node;
        });
        // Until now a child's entry holds the size of its subtree.
        uint32_t next = pathRank_[size_t(node)] + 1;
        for (const SortedChild& child : order) {
            const uint32_t subtree = pathRank_[size_t(child.node)];
            pathRank_[size_t(child.node)] = next;
            next += subtree;
        }
    }
}

int32_t NameIndex::nodeHolding(size_t at, int32_t from) const {
    const auto n = static_cast<size_t>(tree_->nodeCount());
    size_t low = size_t(from) + 1;
    if (starts_[low] > at) return from;
    // Hits are often far apart: gallop, then halve, rather than step node by node.
    size_t step = 1;
    size_t high = low + step;
    while (high < n && starts_[high] <= at) {
        low = high;
        step *= 2;
        high = low + step;
    }
    high = std::min(high, n);
    const auto first = std::upper_bound(starts_.begin() + low + 1, starts_.begin() + high + 1, at);
    return static_cast<int32_t>(first - starts_.begin()) - 1;
}

NameSearchResults NameIndex::search(std::string_view query, int64_t limit) const {
    const std::string needle = needleOf(query);
    if (needle.empty() || limit < 1) return {};
    const ScanTree& tree = *tree_;
    const auto nodeCount = static_cast<size_t>(tree.nodeCount());
    BestHits folders(limit, nodeCount);
    BestHits files(limit, nodeCount);
    const std::span<const uint8_t> haystack = folded();
    int32_t cursor = 0;
    for (size_t at = findSubstring(haystack, 0, bytesOf(needle)); at != notFound;
         at = findSubstring(haystack, starts_[size_t(cursor) + 1], bytesOf(needle))) {
        cursor = nodeHolding(at, cursor);
        const BestHits::Candidate candidate{tree.size(cursor).allocated, pathRank_[size_t(cursor)], cursor};
        if (tree.storedFlags(cursor).contains(NodeFlags::directory)) {
            folders.offer(candidate);
        } else {
            files.offer(candidate);
        }
    }
    return {folders.take(), files.take()};
}

} // namespace Tarnwick
