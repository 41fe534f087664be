#include "Tarnwick/model/TreePreview.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <unordered_map>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/support/RunAside.h"
#include "Tarnwick/text/LocalizedCompare.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

TreePreview::Item otherBucket(size_t count, std::string path) {
    TreePreview::Item bucket;
    bucket.name = "Other (" + std::to_string(count) + " items)";
    bucket.path = std::move(path);
    bucket.category = ItemCategory::other;
    bucket.isOtherBucket = true;
    return bucket;
}

size_t keptCount(int64_t maxItemsPerLevel) { return static_cast<size_t>(std::max<int64_t>(maxItemsPerLevel, 0)); }

// The kept items of a large tree are made on a few threads: a preview names and orders thousands of
// children, and what waits for it is the end of a scan or, while a scan lists, its one merging thread.
constexpr int32_t previewedAsideFrom = 100'000;
constexpr size_t previewThreads = 4;

// Larger allocated first, then larger logical, then names as people order them, then name bytes.
// Siblings' paths differ exactly where their names do, so the path bytes settle names that were
// repaired alike.
bool comesFirst(const TreePreview::Item& a, const TreePreview::Item& b) {
    if (a.size.allocated != b.size.allocated) return a.size.allocated > b.size.allocated;
    if (a.size.logical != b.size.logical) return a.size.logical > b.size.logical;
    if (const auto order = text::localizedStandardCompare(a.name, b.name); order != 0) return order < 0;
    return text::byteCompare(a.path, b.path) < 0;
}

// Puts the first `kept` elements in order; the rest stay unordered behind them.
template <typename T, typename Order>
void orderKeptBy(std::vector<T>& items, size_t kept, Order order) {
    if (items.size() > kept) std::nth_element(items.begin(), items.begin() + kept, items.end(), order);
    std::sort(items.begin(), items.begin() + std::min(kept, items.size()), order);
}

// What choosing the kept children needs of each one. A folder can hold millions of children, so
// full items (name, path) are made only for the kept ones, and names are read only where sizes tie.
struct Candidate {
    static constexpr uint32_t noKey = ~uint32_t(0);

    SizePair size;
    int32_t node = 0;
    uint32_t key = noKey;  // the name's collation key in NameKeys, once made
    bool isComplete = true;
};

bool largerFirst(const Candidate& a, const Candidate& b) {
    if (a.size.allocated != b.size.allocated) return a.size.allocated > b.size.allocated;
    return a.size.logical > b.size.logical;
}

// Names the collator leaves equal: the bytes of the texts read for display, then the exact bytes.
std::strong_ordering collatorTieOrder(std::string_view a, std::string_view b) {
    if (text::isValidUtf8(a) && text::isValidUtf8(b)) return text::byteCompare(a, b);
    const auto order = text::byteCompare(text::repairedUtf8(a), text::repairedUtf8(b));
    return order != 0 ? order : text::byteCompare(a, b);
}

// The name order of comesFirst for siblings, read from their exact bytes.
std::strong_ordering nameOrder(std::string_view a, std::string_view b) {
    if (text::isValidUtf8(a) && text::isValidUtf8(b)) return text::localizedStandardCompare(a, b);
    const auto order = text::localizedStandardCompare(text::repairedUtf8(a), text::repairedUtf8(b));
    return order != 0 ? order : text::byteCompare(a, b);
}

// Collation keys of the names one thread ordered, kept for the next folders it orders: siblings of
// many folders share names (numbered files, a project's fixed file names), and a key costs far more
// than finding it again. Keys are found by the names' bytes, which stay put while a preview is made.
class NameKeys {
public:
    // Folders with more children than this make keys of their own, so the store stays small.
    static constexpr size_t maximumNames = 65'536;

    // Whether the keys of `count` more names fit; when they do not, the store starts again.
    bool makeRoomFor(size_t count) {
        if (count > maximumNames) return false;
        if (byName_.size() + count > maximumNames) clear();
        return true;
    }

    // The index of the key of `name`, made on first use.
    uint32_t keyOf(std::string_view name) {
        const auto [position, added] = byName_.try_emplace(name, static_cast<uint32_t>(keys_.size()));
        if (added) append(name);
        return position->second;
    }

    // The index of a key made for `name` alone, not found again later.
    uint32_t unsharedKeyOf(std::string_view name) {
        append(name);
        return static_cast<uint32_t>(keys_.size() - 1);
    }

    std::string_view key(uint32_t index) const {
        const KeyBytes& key = keys_[index];
        return std::string_view(bytes_).substr(key.start, key.length);
    }

    void clear() {
        byName_.clear();
        keys_.clear();
        bytes_.clear();
    }

private:
    struct KeyBytes {
        size_t start = 0;
        size_t length = 0;
    };

    void append(std::string_view name) {
        const size_t start = bytes_.size();
        text::appendCollationKey(name, bytes_);
        keys_.push_back({start, bytes_.size() - start});
    }

    std::unordered_map<std::string_view, uint32_t> byName_;
    std::vector<KeyBytes> keys_;
    std::string bytes_;
};

// nameOrder for children of equal size. A collation key costs a few comparisons, so a few names
// are compared directly; more get a key each, made once, and are ordered by key bytes.
template <typename Source>
class SiblingNames {
public:
    // `siblings` is how many children the folder has: the keys of a very large folder, or of one whose
    // names are not `shared` with other folders, are its own.
    SiblingNames(const Source& source, NameKeys& keys, size_t siblings, bool shared)
        : source_(source), keys_(keys), shared_(shared && keys.makeRoomFor(siblings)) {
        if (!shared_) keys_.clear();
    }

    void sort(std::span<Candidate> candidates) {
        withOrder(candidates, [&](auto before) { std::sort(candidates.begin(), candidates.end(), before); });
    }

    // Moves the first `count` in name order to the front, in any order.
    void select(std::span<Candidate> candidates, size_t count) {
        withOrder(candidates, [&](auto before) {
            std::nth_element(candidates.begin(), candidates.begin() + static_cast<ptrdiff_t>(count), candidates.end(),
                             before);
        });
    }

private:
    static constexpr size_t keyedMinimum = 16;

    // Calls `run` with the cheaper way of ordering this many names.
    template <typename Run>
    void withOrder(std::span<Candidate> candidates, Run run) {
        if (candidates.size() < keyedMinimum) {
            run([this](const Candidate& a, const Candidate& b) { return compared(a, b); });
        } else {
            makeKeys(candidates);
            run([this](const Candidate& a, const Candidate& b) { return keyed(a, b); });
        }
    }

    void makeKeys(std::span<Candidate> candidates) {
        for (Candidate& candidate : candidates) {
            if (candidate.key != Candidate::noKey) continue;
            const std::string_view name = source_.rawName(candidate.node);
            candidate.key = shared_ ? keys_.keyOf(name) : keys_.unsharedKeyOf(name);
        }
    }

    bool keyed(const Candidate& a, const Candidate& b) const {
        if (const auto order = text::byteCompare(keys_.key(a.key), keys_.key(b.key)); order != 0) return order < 0;
        return collatorTieOrder(source_.rawName(a.node), source_.rawName(b.node)) < 0;
    }

    bool compared(const Candidate& a, const Candidate& b) const {
        return nameOrder(source_.rawName(a.node), source_.rawName(b.node)) < 0;
    }

    const Source& source_;
    NameKeys& keys_;
    bool shared_;
};

// Puts the first `kept` candidates in preview order at the front; the rest follow in any order.
// Sizes alone choose and order them; names are compared only among children of equal size.
template <typename Source>
void orderKept(std::vector<Candidate>& candidates, size_t kept, SiblingNames<Source>& names) {
    const auto first = candidates.begin();
    const auto keptEnd = first + static_cast<ptrdiff_t>(std::min(kept, candidates.size()));
    if (keptEnd == first) return;
    if (keptEnd != candidates.end()) {
        std::nth_element(first, keptEnd, candidates.end(), largerFirst);
        // Kept children may share the size of the first one left out: among all of that size,
        // names decide which stay.
        const SizePair cut = keptEnd->size;
        const auto tiedBegin = std::partition(first, keptEnd, [cut](const Candidate& c) { return c.size != cut; });
        if (tiedBegin != keptEnd) {
            const auto tiedEnd =
                std::partition(keptEnd, candidates.end(), [cut](const Candidate& c) { return c.size == cut; });
            names.select(std::span(tiedBegin, tiedEnd), static_cast<size_t>(keptEnd - tiedBegin));
        }
    }
    std::sort(first, keptEnd, largerFirst);
    for (auto run = first; run != keptEnd;) {
        const auto runEnd = std::find_if(run, keptEnd, [size = run->size](const Candidate& c) { return c.size != size; });
        if (runEnd - run > 1) names.sort(std::span(run, runEnd));
        run = runEnd;
    }
}

struct TreeSource {
    const ScanTree& tree;

    template <typename Visit>
    void forEachChild(int32_t node, Visit visit) const {
        for (int32_t child : tree.childIDs(node)) visit(child);
    }
    Candidate candidate(int32_t node) const {
        return {.size = tree.size(node), .node = node, .isComplete = tree.isPreviewComplete(node)};
    }
    std::string_view rawName(int32_t node) const { return tree.rawName(node); }
    TreePreview::Item item(int32_t node) const { return tree.previewItem(node); }
    std::string path(int32_t node) const { return tree.fullPath(node); }
};

struct BuilderSource {
    const ScanTreeBuilder& builder;

    template <typename Visit>
    void forEachChild(int32_t node, Visit visit) const {
        builder.forEachChild(node, visit);
    }
    Candidate candidate(int32_t node) const {
        return {.size = {builder.logical()[node], builder.allocated()[node]},
                .node = node,
                .isComplete = builder.isPreviewComplete(node)};
    }
    std::string_view rawName(int32_t node) const { return builder.names().rawName(node); }
    TreePreview::Item item(int32_t node) const { return builder.previewItem(node); }
    std::string path(int32_t node) const { return builder.fullPath(node); }
};

// levelItems over a tree or a builder, giving the same items; the kept ones on `threads` threads.
template <typename Source>
std::vector<TreePreview::Item> itemsOf(int32_t node, bool nested, int64_t maxItemsPerLevel, const Source& source,
                                       NameKeys& keys, size_t threads = 1) {
    std::vector<Candidate> candidates;
    source.forEachChild(node, [&](int32_t child) { candidates.push_back(source.candidate(child)); });

    const size_t kept = keptCount(maxItemsPerLevel);
    // The folders under the top one share their keys: their names repeat from one to the next.
    SiblingNames names(source, keys, candidates.size(), !nested);
    orderKept(candidates, kept, names);

    const size_t keptItems = std::min(kept, candidates.size());
    std::vector<TreePreview::Item> result;
    result.reserve(keptItems + 1);
    const auto made = [&](size_t i, NameKeys& threadKeys) {
        TreePreview::Item item = source.item(candidates[i].node);
        if (nested) item.children = itemsOf(candidates[i].node, false, maxItemsPerLevel, source, threadKeys);
        return item;
    };
    const size_t pieces = std::min(threads, keptItems);
    if (pieces <= 1) {
        for (size_t i = 0; i < keptItems; ++i) result.push_back(made(i, keys));
    } else {
        std::vector<std::vector<TreePreview::Item>> parts(pieces);
        const auto fill = [&](size_t piece) {
            NameKeys pieceKeys;
            for (size_t i = keptItems * piece / pieces; i < keptItems * (piece + 1) / pieces; ++i)
                parts[piece].push_back(made(i, pieceKeys));
        };
        std::vector<std::future<void>> aside;
        for (size_t piece = 1; piece < pieces; ++piece) aside.push_back(runAside([&fill, piece] { fill(piece); }));
        fill(0);
        for (std::future<void>& piece : aside) waitFor(piece);
        for (std::vector<TreePreview::Item>& part : parts)
            std::move(part.begin(), part.end(), std::back_inserter(result));
    }
    if (keptItems == candidates.size()) return result;
    TreePreview::Item bucket = otherBucket(candidates.size() - keptItems, source.path(node));
    for (size_t i = keptItems; i < candidates.size(); ++i) {
        bucket.size += candidates[i].size;
        bucket.isComplete = bucket.isComplete && candidates[i].isComplete;
    }
    result.push_back(std::move(bucket));
    return result;
}

} // namespace

std::vector<TreePreview::Item> TreePreview::levelItems(int32_t node, bool nested, const ChildrenOf& childrenOf,
                                                       const ItemOf& itemOf, int64_t maxItemsPerLevel) {
    const std::vector<int32_t> children = childrenOf(node);
    std::vector<std::pair<Item, int32_t>> items;
    items.reserve(children.size());
    for (int32_t child : children) items.emplace_back(itemOf(child), child);

    const size_t kept = keptCount(maxItemsPerLevel);
    orderKeptBy(items, kept, [](const auto& a, const auto& b) { return comesFirst(a.first, b.first); });

    const auto keptEnd = items.begin() + std::min(kept, items.size());
    std::vector<Item> result;
    result.reserve(std::min(kept, items.size()) + 1);
    for (auto it = items.begin(); it != keptEnd; ++it) {
        // Folded items would drop their children, so only kept ones get them.
        if (nested) it->first.children = levelItems(it->second, false, childrenOf, itemOf, maxItemsPerLevel);
        result.push_back(std::move(it->first));
    }
    if (keptEnd == items.end()) return result;
    Item bucket = otherBucket(static_cast<size_t>(items.end() - keptEnd), itemOf(node).path);
    for (auto it = keptEnd; it != items.end(); ++it) {
        bucket.size += it->first.size;
        bucket.isComplete = bucket.isComplete && it->first.isComplete;
    }
    result.push_back(std::move(bucket));
    return result;
}

std::vector<TreePreview::Item> TreePreview::itemsFromTree(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                                          const ScanTree& tree) {
    const bool large = nested && tree.nodeCount() >= previewedAsideFrom;
    NameKeys keys;
    return itemsOf(node, nested, maxItemsPerLevel, TreeSource{tree}, keys, large ? previewThreads : 1);
}

std::vector<TreePreview::Item> TreePreview::itemsFromBuilder(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                                             const ScanTreeBuilder& builder) {
    const bool large = nested && builder.nodeCount() >= previewedAsideFrom;
    NameKeys keys;
    return itemsOf(node, nested, maxItemsPerLevel, BuilderSource{builder}, keys, large ? previewThreads : 1);
}

} // namespace Tarnwick
