#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QFuture>
#include <QObject>

#include "Sondrel/explore/ExploreLayout.h"
#include "Sondrel/explore/ExtensionFilterResult.h"
#include "Sondrel/model/base/Observation.h"
#include "Sondrel/scanning/EmptyStateKind.h"
#include "Sondrel/views/ColorMode.h"
#include "Tarnwick/classify/FileKind.h"
#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/SortKey.h"

namespace Tarnwick {
class FileKindClassifier;
class ScanTree;
} // namespace Tarnwick

namespace Sondrel {

class DefaultsStore;
class Executor;
class Pasteboard;

// What the Explore screen shows of one scanned root beyond the tree: the folder in focus, the selection,
// the item under the pointer, the expanded folders, the history of focus folders, the duplicate marks,
// the show-one-type filter and the display settings (layout, split and sort remembered in the defaults
// store). Positions are full paths as bytes, exactly as the tree spells them, so that they survive a new
// tree of the same root and reach folders whose names are not valid UTF-8. GUI thread only; the filter's
// search alone runs on the user-initiated executor.
class ExploreViewModel : public QObject {
    Q_OBJECT

public:
    enum class Property : int {
        tree,
        extensionFilter,
        focusPath,
        selectionPath,
        alsoSelectedPaths,
        hover,
        duplicates,
        expandedPaths,
        history,
        visibleTiles,
        layout,
        colorMode,
        sizeMode,
        sort,
        storedSplit,
        historyIndex,
    };

    // The folder table's order: the key, and whether it ascends.
    using Sort = std::pair<Tarnwick::SortKey, bool>;
    using Tree = std::shared_ptr<const Tarnwick::ScanTree>;
    // The search behind filterByExtension: typed text, tree, scope (the root when none), stop token.
    using ExtensionFinder = std::function<ExtensionFilterResult(const std::string&, const Tarnwick::ScanTree&,
                                                                std::optional<int32_t>, std::stop_token)>;
    using ClassifierSource = std::function<std::shared_ptr<const Tarnwick::FileKindClassifier>()>;

    static constexpr double minimumSplit = 0.15;
    static constexpr double maximumSplit = 0.85;

    // `defaults` (may be null: nothing is remembered) and `pasteboard` belong to the caller and outlive
    // the model, as do the executors: `searching` runs filter searches, `gui` brings their results back.
    ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard, Executor& searching, Executor& gui,
                     QObject* parent = nullptr);
    // The same with executors of its own: a one-thread pool for the searches and the GUI thread.
    ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard, QObject* parent = nullptr);
    ~ExploreViewModel() override;

    // Observed properties.
    virtual const Tree& tree() const;
    virtual const std::optional<ExtensionFilterResult>& extensionFilter() const;
    const std::string& focusPath() const;
    const std::optional<std::string>& selectionPath() const;
    const std::vector<std::string>& alsoSelectedPaths() const;
    std::optional<int32_t> hover() const;
    const std::unordered_set<int32_t>& duplicates() const;
    const std::set<std::string>& expandedPaths() const;
    const std::vector<std::string>& history() const;
    const std::unordered_set<int32_t>& visibleTiles() const;
    ExploreLayout layout() const;
    ColorMode colorMode() const;
    Tarnwick::SizeMode sizeMode() const;
    const Sort& sort() const;
    double storedSplit() const;
    int historyIndex() const;

    void setExtensionFilter(std::optional<ExtensionFilterResult> filter);
    void setFocusPath(std::string path);
    virtual void setSelectionPath(std::optional<std::string> path);
    void setAlsoSelectedPaths(std::vector<std::string> paths);
    void setHover(std::optional<int32_t> node);
    virtual void setDuplicates(std::unordered_set<int32_t> nodes);
    void setExpandedPaths(std::set<std::string> paths);
    void setHistory(std::vector<std::string> history);
    void setVisibleTiles(std::unordered_set<int32_t> nodes);
    void setHistoryIndex(int index);

    // Display settings. The layout is written to the store on every write; the sort notifies and is
    // written on every write; the split is clamped and written by setSplit only.
    void setLayout(ExploreLayout layout);
    // Stores and writes the layout; observers are told only when it changed.
    virtual void storeLayout(ExploreLayout layout);
    void setSplit(double share);
    void setStoredSplit(double share);
    void setSort(Sort sort);
    void persistSort();
    void setColorMode(ColorMode mode);
    void setSizeMode(Tarnwick::SizeMode mode);

    // Looking up and carrying positions over.
    virtual std::optional<int32_t> resolve(const std::string& path) const;
    std::string nearestExistingPath(std::string path, bool foldersOnly) const;

    // Navigation.
    void focusNode(int32_t node);
    void goBack();
    void goForward();
    void zoomOut();
    bool canGoBack() const;
    bool canGoForward() const;
    void reveal(int32_t node);
    void activate(int32_t node);

    // Selection.
    std::optional<int32_t> selectedNode() const;
    void setSelectedNode(std::optional<int32_t> node);
    void selectFromList(const std::vector<int32_t>& nodes, std::optional<int32_t> primary);

    // Derived reads, computed on every call from observed properties.
    virtual std::vector<int32_t> selectedNodes() const;
    std::unordered_set<int32_t> expandedNodes() const;
    std::vector<int32_t> selectionChain() const;
    std::vector<int32_t> crumbs() const;
    std::optional<int32_t> highlightTarget(int32_t node) const;
    std::optional<EmptyStateKind> emptyState() const;
    // The folder in focus, or the root when its path does not resolve.
    int32_t focusNodeID() const;

    // A newer tree of the same root: positions carried over to the nearest surviving folders, and
    // everything belonging to the old tree dropped.
    virtual void replaceTree(Tree tree);

    // The show-one-type filter over the folder in focus. Each returns a future that finishes when its
    // search has ended, applied or superseded by a newer request, a focus change, a clear or a new tree.
    QFuture<void> filterByExtension(const std::string& typed);
    QFuture<void> filterByKind(Tarnwick::FileKind kind);
    // Drops the shown result and stops a search still running.
    void clearFilter();

    ExtensionFinder extensionFinder;
    // Where filterByKind gets its classifier; none means the kind filter does nothing.
    ClassifierSource classifierSource;

    Pasteboard* pasteboard() const { return pasteboard_; }
    DefaultsStore* defaults() const { return defaults_; }

    ObservationRegistrar observation{this};

private:
    using Search = std::function<ExtensionFilterResult(const Tarnwick::ScanTree&, std::stop_token)>;

    ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard, std::unique_ptr<Executor> searching,
                     std::unique_ptr<Executor> gui, QObject* parent);

    bool isFolder(int32_t node) const;
    bool isPlainFolder(int32_t node) const;
    bool liesInFocus(const std::string& path) const;
    void focusChanged(const std::string& previous);
    void sizeModeChanged(Tarnwick::SizeMode previous);
    void setTree(Tree tree);
    void cancelFilterSearch();
    QFuture<void> runFilter(Search search);
    void readStoredSettings();
    void rebuildHistory();

    Tree tree_;
    std::optional<ExtensionFilterResult> extensionFilter_;
    std::string focusPath_;
    std::optional<std::string> selectionPath_;
    std::vector<std::string> alsoSelectedPaths_;
    std::optional<int32_t> hover_;
    std::unordered_set<int32_t> duplicates_;
    std::set<std::string> expandedPaths_;
    std::vector<std::string> history_;
    std::unordered_set<int32_t> visibleTiles_;
    ExploreLayout layout_ = ExploreLayout::split;
    ColorMode colorMode_ = ColorMode::type;
    Tarnwick::SizeMode sizeMode_ = Tarnwick::SizeMode::allocated;
    Sort sort_{Tarnwick::SortKey::size, false};
    double storedSplit_ = 0.6;
    int historyIndex_ = 0;
    uint64_t filterRequest_ = 0;
    std::optional<std::stop_source> filterTask_;
    // Successful look-ups until the tree is replaced; the tree never changes under them.
    mutable std::unordered_map<std::string, int32_t> resolved_;
    DefaultsStore* defaults_ = nullptr;
    Pasteboard* pasteboard_ = nullptr;
    std::unique_ptr<Executor> ownSearching_;
    std::unique_ptr<Executor> ownGui_;
    Executor& searching_;
    Executor& gui_;
};

} // namespace Sondrel
