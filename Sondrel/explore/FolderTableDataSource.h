#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>

#include "Sondrel/explore/FolderColumn.h"
#include "Sondrel/explore/FolderKindText.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/SortKey.h"

namespace Sondrel {

// Everything the folder table shows of a tree: each folder's rows in the chosen order, whether a row
// opens, and every cell's text, icon, tags and tooltip. GUI thread only; it reads the tree and changes
// nothing.
//
// A folder is sorted once per order, size mode and tree, and its list kept until another tree comes.
// Folders with more children than the threshold are sorted on the background executor over the shared
// tree and values taken at the start; the result comes back through the GUI executor, holding the data
// source only weakly, and is kept only when the order, mode and tree are still those asked for.
class FolderTableDataSource : public std::enable_shared_from_this<FolderTableDataSource> {
public:
    struct Order {
        Tarnwick::SortKey key = Tarnwick::SortKey::size;
        bool ascending = false;
        bool operator==(const Order&) const = default;
    };

    // The folder table passes this threshold.
    static constexpr int64_t tableThreshold = 10'000;

    static std::shared_ptr<FolderTableDataSource> make(std::shared_ptr<const Tarnwick::ScanTree> tree, int32_t root,
                                                       int64_t backgroundThreshold, Executor& background,
                                                       Executor& gui);

    const Tarnwick::ScanTree& tree() const { return *tree_; }
    const std::shared_ptr<const Tarnwick::ScanTree>& sharedTree() const { return tree_; }
    // A tree of another generation empties the sorted lists and the kind texts; sorts under way finish
    // and are dropped.
    void setTree(std::shared_ptr<const Tarnwick::ScanTree> tree);

    int32_t root() const { return root_; }
    void setRoot(int32_t root) { root_ = root; }
    Order sort() const { return sort_; }
    void setSort(Order sort) { sort_ = sort; }
    Tarnwick::SizeMode mode() const { return mode_; }
    void setMode(Tarnwick::SizeMode mode) { mode_ = mode; }

    // Folders the table has open; the table keeps this.
    std::unordered_set<int32_t> expanded;
    // Items that have a duplicate: they carry the duplicate tag.
    std::unordered_set<int32_t> duplicates;
    // Where "Last opened" dates come from; none shows "—".
    QPointer<LastOpenedCache> lastOpened;
    // Told the folder whose background sort has just been stored.
    std::function<void(int32_t folder)> onChildrenReady;

    // The rows under a folder in order, or null while its background sort runs. The list stays valid
    // until the tree changes.
    const std::vector<int32_t>* children(int32_t node);
    // The rows under a folder if they are sorted already; never starts a sort.
    const std::vector<int32_t>* cachedChildren(int32_t node) const;
    bool isExpandable(int32_t node) const;
    // The design's symbol name of the row's icon ("folder", "doc.text", …).
    std::string_view symbolName(int32_t node) const;
    QStringList tagLabels(int32_t node) const;
    QString cellText(FolderColumn column, int32_t node, bool useBinaryUnits);
    // The node's share of its parent's size; none for the root, a hard link, or a clone on disk.
    std::optional<double> fractionOfParent(int32_t node) const;
    // The exact byte count, for a size cell that shows a size.
    std::optional<QString> toolTip(FolderColumn column, int32_t node) const;

    // Sorts under way.
    std::size_t inFlightCount() const { return inFlight_.size(); }
    std::size_t cachedListCount() const { return cache_.size(); }

    // A folder's children in `order` by the sizes of `mode`, keeping those that count in `mode`.
    // Any thread; `kinds` is asked only for the key kind.
    static std::vector<int32_t> sortedVisibleChildren(const Tarnwick::ScanTree& tree, int32_t node, Order order,
                                                      Tarnwick::SizeMode mode, FolderKindText& kinds);

private:
    struct Key {
        int32_t node;
        Tarnwick::SortKey sortKey;
        bool ascending;
        Tarnwick::SizeMode mode;
        uint64_t generation;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    FolderTableDataSource(std::shared_ptr<const Tarnwick::ScanTree> tree, int32_t root, int64_t backgroundThreshold,
                          Executor& background, Executor& gui);

    Key keyFor(int32_t node) const;
    void startBackgroundSort(const Key& key);
    void finishBackgroundSort(const Key& key, std::vector<int32_t> list);
    // Blank: contents unknown, and neither bytes nor items to show.
    bool isBlank(int32_t node) const;
    QString sizeText(int32_t node, bool useBinaryUnits) const;
    QString lastOpenedText(int32_t node) const;

    std::shared_ptr<const Tarnwick::ScanTree> tree_;
    int32_t root_;
    Order sort_;
    Tarnwick::SizeMode mode_ = Tarnwick::SizeMode::logical;
    int64_t backgroundThreshold_;
    Executor& background_;
    Executor& gui_;
    std::unordered_map<Key, std::vector<int32_t>, KeyHash> cache_;
    std::unordered_set<Key, KeyHash> inFlight_;
    FolderKindText kinds_;
};

} // namespace Sondrel
