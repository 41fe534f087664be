#include "Tarnwick/model/TreePreview.h"

#include <algorithm>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/text/LocalizedCompare.h"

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

template <typename Iterator>
TreePreview::Item otherBucket(Iterator begin, Iterator end, std::string path) {
    TreePreview::Item bucket;
    bucket.name = "Other (" + std::to_string(end - begin) + " items)";
    bucket.path = std::move(path);
    bucket.category = ItemCategory::other;
    bucket.isOtherBucket = true;
    for (Iterator it = begin; it != end; ++it) {
        bucket.size += it->first.size;
        bucket.isComplete = bucket.isComplete && it->first.isComplete;
    }
    return bucket;
}

} // namespace

std::vector<TreePreview::Item> TreePreview::levelItems(int32_t node, bool nested, const ChildrenOf& childrenOf,
                                                       const ItemOf& itemOf, int64_t maxItemsPerLevel) {
    const std::vector<int32_t> children = childrenOf(node);
    std::vector<std::pair<Item, int32_t>> items;
    items.reserve(children.size());
    for (int32_t child : children) items.emplace_back(itemOf(child), child);

    const size_t kept = static_cast<size_t>(std::max<int64_t>(maxItemsPerLevel, 0));
    const auto order = [](const auto& a, const auto& b) { return comesFirst(a.first, b.first); };
    // Only the kept items need their exact order; the rest are only summed.
    if (items.size() > kept) std::nth_element(items.begin(), items.begin() + kept, items.end(), order);
    const auto keptEnd = items.begin() + std::min(kept, items.size());
    std::sort(items.begin(), keptEnd, order);

    std::vector<Item> result;
    result.reserve(std::min(kept, items.size()) + 1);
    for (auto it = items.begin(); it != keptEnd; ++it) {
        // Folded items would drop their children, so only kept ones get them.
        if (nested) it->first.children = levelItems(it->second, false, childrenOf, itemOf, maxItemsPerLevel);
        result.push_back(std::move(it->first));
    }
    if (keptEnd != items.end()) result.push_back(otherBucket(keptEnd, items.end(), itemOf(node).path));
    return result;
}

std::vector<TreePreview::Item> TreePreview::itemsFromTree(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                                          const ScanTree& tree) {
    return levelItems(
        node, nested,
        [&tree](int32_t parent) {
            const ScanTree::NodeRange children = tree.childIDs(parent);
            return std::vector<int32_t>(children.begin(), children.end());
        },
        [&tree](int32_t child) { return tree.previewItem(child); }, maxItemsPerLevel);
}

std::vector<TreePreview::Item> TreePreview::itemsFromBuilder(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                                             const ScanTreeBuilder& builder) {
    return levelItems(
        node, nested, [&builder](int32_t parent) { return builder.children(parent); },
        [&builder](int32_t child) { return builder.previewItem(child); }, maxItemsPerLevel);
}

} // namespace Tarnwick
