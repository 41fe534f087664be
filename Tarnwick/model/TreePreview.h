#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/support/SharedList.h"

namespace Tarnwick {

class ScanTree;
class ScanTreeBuilder;

// A bounded two-level picture of a tree: the root's children, each with its own children. Every
// list is largest first and cut to a maximum, the rest folded into one "Other (n items)" bucket.
struct TreePreview {
    struct Item {
        std::string name;  // for display: invalid UTF-8 repaired
        std::string path;  // exact bytes; for a bucket, the path of the folder whose children it folds
        SizePair size;
        ItemCategory category = ItemCategory::other;
        bool isComplete = true;
        bool isOtherBucket = false;
        // Shared by the copies of a preview: every progress value of a scan carries the latest
        // preview, and a copy of its second level would be tens of thousands of items.
        SharedList<Item> children;

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> items;

    using ChildrenOf = std::function<std::vector<int32_t>(int32_t node)>;
    using ItemOf = std::function<Item(int32_t node)>;

    // The items of `node`'s children; with `nested`, each kept item also gets its own children's items.
    static std::vector<Item> levelItems(int32_t node, bool nested, const ChildrenOf& childrenOf, const ItemOf& itemOf,
                                        int64_t maxItemsPerLevel);
    static std::vector<Item> itemsFromTree(int32_t node, bool nested, int64_t maxItemsPerLevel, const ScanTree& tree);
    // Large builders are read from a few threads at once: nothing may change `builder` until it returns.
    static std::vector<Item> itemsFromBuilder(int32_t node, bool nested, int64_t maxItemsPerLevel,
                                              const ScanTreeBuilder& builder);

    bool operator==(const TreePreview&) const = default;
};

} // namespace Tarnwick
