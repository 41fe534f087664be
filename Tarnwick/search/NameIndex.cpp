#include "Tarnwick/search/NameIndex.h"

#include <algorithm>
#include <bit>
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

// Names are a dozen bytes or so: their separators are looked for a word at a time, inline, rather
// than by a library call per name.
static_assert(std::endian::native == std::endian::little, "the first zero byte is the lowest");
constexpr uint64_t highBits = 0x8080808080808080;

uint64_t wordAt(std::span<const uint8_t> bytes, size_t at) {
    uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    return word;
}

// The high bit of each zero byte of `word`, and no other bit.
uint64_t zeroBytes(uint64_t word) { return ~(((word & ~highBits) + ~highBits) | word | ~highBits); }

// How many zero bytes lie in [from, to).
size_t separatorsIn(std::span<const uint8_t> bytes, size_t from, size_t to) {
    size_t count = 0;
    for (; from + sizeof(uint64_t) <= to; from += sizeof(uint64_t))
        count += size_t(std::popcount(zeroBytes(wordAt(bytes, from))));
    for (; from < to; ++from) count += bytes[from] == 0;
    return count;
}

// The first zero byte at or after `from`; there is one, since every name ends with one.
size_t separatorFrom(std::span<const uint8_t> bytes, size_t from) {
    for (; from + sizeof(uint64_t) <= bytes.size(); from += sizeof(uint64_t)) {
        const uint64_t zeros = zeroBytes(wordAt(bytes, from));
        if (zeros != 0) return from + size_t(std::countr_zero(zeros)) / 8;
    }
    while (bytes[from] != 0) ++from;
    return from;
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
    strideStarts_.reserve(n / stride + 1);
    std::string unicodeFolded;
    for (size_t node = 0; node < n; ++node) {
        if (node % stride == 0) strideStarts_.push_back(static_cast<uint32_t>(folded_.size()));
        if (node != 0) appendFolded(tree.rawName(int32_t(node)), unicodeFolded);
        folded_.push_back(0);
        if (folded_.size() > foldedLimit) {
            folded_.release();
            strideStarts_ = {};
            return false;
        }
    }
    return true;
}

// Names read from a saved scan may hold zero bytes; they are dropped, so that the separators stay the
// only ones.
void NameIndex::appendFolded(std::string_view name, std::string& scratch) {
    const size_t begin = folded_.size();
    uint8_t* at = folded_.extend(name.size());
    if (!text::asciiSearchFolded(name, reinterpret_cast<char*>(at))) {
        folded_.truncate(begin);
        scratch.clear();
        text::appendSearchFolded(name, scratch);
        std::memcpy(folded_.extend(scratch.size()), scratch.data(), scratch.size());
    }
    uint8_t* const first = folded_.begin() + begin;
    uint8_t* const last = folded_.end();
    if (std::memchr(first, 0, size_t(last - first)) == nullptr) return;
    folded_.truncate(size_t(std::remove(first, last, uint8_t(0)) - folded_.begin()));
}

std::vector<uint32_t> NameIndex::starts() const {
    const std::span<const uint8_t> names = folded();
    std::vector<uint32_t> all;
    all.reserve(size_t(tree_->nodeCount()) + 1);
    all.push_back(0);
    for (int32_t node = 0; node < tree_->nodeCount(); ++node)
        all.push_back(static_cast<uint32_t>(separatorFrom(names, all.back()) + 1));
    return all;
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

NameSearchResults NameIndex::search(std::string_view query, int64_t limit) const {
    const std::string needle = needleOf(query);
    if (needle.empty() || limit < 1) return {};
    const ScanTree& tree = *tree_;
    const auto nodeCount = static_cast<size_t>(tree.nodeCount());
    BestHits folders(limit, nodeCount);
    BestHits files(limit, nodeCount);
    const std::span<const uint8_t> haystack = folded();
    // The node after the last hit and where its name begins: a hit's node is that node plus the
    // separators before the hit, counted from there or, when the hit lies further on, from the
    // nearest kept start before it.
    size_t node = 0;
    size_t nodeStart = 0;
    // About a stride of short names: past that, a kept start is nearer than the last hit.
    constexpr size_t farBytes = stride * 8;
    for (size_t at = findSubstring(haystack, 0, bytesOf(needle)); at != notFound;
         at = findSubstring(haystack, nodeStart, bytesOf(needle))) {
        if (at - nodeStart > farBytes) {
            const auto kept = std::upper_bound(strideStarts_.begin(), strideStarts_.end(), uint32_t(at)) - 1;
            node = size_t(kept - strideStarts_.begin()) * stride;
            nodeStart = *kept;
        }
        node += separatorsIn(haystack, nodeStart, at);
        const auto hit = static_cast<int32_t>(node);
        const BestHits::Candidate candidate{tree.size(hit).allocated, pathRank_[node], hit};
        if (tree.storedFlags(hit).contains(NodeFlags::directory)) {
            folders.offer(candidate);
        } else {
            files.offer(candidate);
        }
        nodeStart = separatorFrom(haystack, at) + 1;
        ++node;
    }
    return {folders.take(), files.take()};
}

} // namespace Tarnwick
