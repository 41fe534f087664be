#include "Tarnwick/model/TreePreview.h"

#include <algorithm>
#include <string_view>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/text/LocalizedCompare.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

// Larger allocated first, then larger logical, then names as people order them, then name bytes.
// Siblings' paths differ exactly where their names do, so the path bytes settle names that were
// repaired alike.
bool comesFirst(const TreePreview::Item& a, const TreePreview::Item& b) {
    if (a.size.allocated != b.size.allocated) return a.size.allocated > b.size.allocated;
    if (a.size.logical != b.size.logical) return a.size.logical > b.size.logical;
    if (const auto order = text::localizedStandardCompare(a.name, b.name); order != 0) return order < 0;
    return text::byteCompare(a.path, b.path) < 0;
}

// The same name order as comesFirst on the exact bytes of two siblings: names are compared as
// read for display, and only names that are not valid UTF-8 need a repaired copy.
std::strong_ordering nameOrder(std::string_view a, std::string_view b) {
    if (text::isValidUtf8(a) && text::isValidUtf8(b)) return text::localizedStandardCompare(a, b);
    const auto order = text::localizedStandardCompare(text::repairedUtf8(a), text::repairedUtf8(b));
    return order != 0 ? order : text::byteCompare(a, b);
}

TreePreview::Item otherBucket(size_t count, std::string path) {
    TreePreview::Item bucket;
    bucket.name = "Other (" + std::to_string(count) + " items)";
    bucket.path = std::move(path);
    bucket.category = ItemCategory::other;
    bucket.isOtherBucket = true;
    return bucket;
}

size_t keptCount(int64_t maxItemsPerLevel) { return static_cast<size_t>(std::max<int64_t>(maxItemsPerLevel, 0)); }

// Puts the first `kept` elements in order; the rest stay unordered behind them.
template <typename T, typename Order>
void orderKept(std::vector<T>& items, size_t kept, Order order) {
    if (items.size() > kept) std::nth_element(items.begin(), items.begin() + kept, items.end(), order);
    std::sort(items.begin(), items.begin() + std::min(kept, items.size()), order);
}

// What choosing the kept children needs of each one. A folder can hold millions of children, so
// full items (name, path) are made only for the kept ones.
struct Candidate {
    SizePair size;
    int32_t node = 0;
    bool isComplete = true;
};

struct TreeSource {
    const ScanTree& tree;

    template <typename Visit>
    void forEachChild(int32_t node, Visit visit) const {
        for (int32_t child : tree.childIDs(node)) visit(child);
    }
    Candidate candidate(int32_t node) const { return {tree.size(node), node, tree.isPreviewComplete(node)}; }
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
        return {{builder.logical()[node], builder.allocated()[node]}, node, builder.isPreviewComplete(node)};
    }
    std::string_view rawName(int32_t node) const { return builder.names().rawName(node); }
    TreePreview::Item item(int32_t node) const { return builder.previewItem(node); }
    std::string path(int32_t node) const { return builder.fullPath(node); }
};

// levelItems over a tree or a builder, giving the same items.
template <typename Source>
std::vector<TreePreview::Item> itemsOf(int32_t node, bool nested, int64_t maxItemsPerLevel, const Source& source) {
    std::vector<Candidate> candidates;
    source.forEachChild(node, [&](int32_t child) { candidates.push_back(source.candidate(child)); });

    const size_t kept = keptCount(maxItemsPerLevel);
    orderKept(candidates, kept, [&source](const Candidate& a, const Candidate& b) {
        if (a.size.allocated != b.size.allocated) return a.size.allocated > b.size.allocated;
        if (a.size.logical != b.size.logical) return a.size.logical > b.size.logical;
        return nameOrder(source.rawName(a.node), source.rawName(b.node)) < 0;
    });

    const size_t keptItems = std::min(kept, candidates.size());
    std::vector<TreePreview::Item> result;
    result.reserve(keptItems + 1);
    for (size_t i = 0; i < keptItems; ++i) {
        TreePreview::Item item = source.item(candidates[i].node);
        if (nested) item.children = itemsOf(candidates[i].node, false, maxItemsPerLevel, source);
        result.push_back(std::move(item));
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
    orderKept(items, kept, [](const auto& a, const auto& b) { return comesFirst(a.first, b.first); });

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
    return itemsOf(node, nested, maxItemsPerLevel, TreeSource{tree});
}

std::vector<TreePreview::Item> TreePreview::itemsFromBuilder(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                                             const ScanTreeBuilder& builder) {
    return itemsOf(node, nested, maxItemsPerLevel, BuilderSource{builder});
}

} // namespace Tarnwick
