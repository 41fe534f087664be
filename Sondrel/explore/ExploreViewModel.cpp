/*
 * Holds the state of an Explore screen: focus, selection, history, filter and display settings.
 * Focus, selection, history and expansion are kept as paths and turned into node numbers by
 * resolve(), so that replaceTree() can carry them over to another tree. The setters report changes
 * to observation; a changed focus or size mode also runs focusChanged() or sizeModeChanged(),
 * which drop what no longer fits. Filter searches run on one executor and are applied through
 * another, where a request number and the tree's generation decide whether a result still counts.
 */
#include "Sondrel/explore/ExploreViewModel.h"

#include <algorithm>
#include <cmath>

#include <QByteArray>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QVariant>
#include <nlohmann/json.hpp>

#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Tarnwick/classify/FileKindClassifier.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;

namespace {

const QString layoutKey = QStringLiteral("explore.layout");
const QString splitKey = QStringLiteral("explore.split");
const QString sortKey = QStringLiteral("explore.sort");

// Stored sort data larger than this is not the sort we write: it is ignored unread.
constexpr qsizetype maxStoredSortBytes = 4096;

// The path without its last component: /a/b gives /a, /a gives /, and a path without a slash gives "".
std::string withoutLastComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    if (slash == 0) return "/";
    // A run of slashes counts as one: /a//b is cut to /a/ here, and the loop below makes that /a.
    path.resize(slash);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A stored split as a number: anything that is no number reads as 0.
double storedNumber(const QVariant& value) {
    bool ok = false;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::QString: number = value.toString().trimmed().toDouble(&ok); break;
    case QMetaType::QByteArray: number = value.toByteArray().trimmed().toDouble(&ok); break;
    default: number = value.toDouble(&ok); break;
    }
    // An infinite number is let through; readStoredSettings clamps it to the nearer bound.
    if (!ok || std::isnan(number)) return 0;
    return number;
}

// Gives a sort only when the value is a byte array holding a JSON object with a known "key" and a
// boolean "ascending". Anything else gives nothing, so the present sort stays.
std::optional<ExploreViewModel::Sort> decodedSort(const QVariant& value) {
    if (value.typeId() != QMetaType::QByteArray) return std::nullopt;
    const QByteArray data = value.toByteArray();
    if (data.size() > maxStoredSortBytes) return std::nullopt;
    // With exceptions turned off, malformed text yields a discarded value, which the object test
    // below rejects.
    const nlohmann::json json = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    const auto key = json.find("key");
    const auto ascending = json.find("ascending");
    if (key == json.end() || ascending == json.end() || !ascending->is_boolean()) return std::nullopt;
    const auto sortKeyValue = Tarnwick::sortKeyFromJson(*key);
    if (!sortKeyValue) return std::nullopt;
    return ExploreViewModel::Sort{*sortKeyValue, ascending->get<bool>()};
}

// Finishes its future when the last copy goes, however the search ends: applied, dropped, or never run
// because its executor went away.
class FilterCompletion {
public:
    FilterCompletion() { promise_.start(); }
    // A QPromise destroyed unfinished would cancel its future; finishing it here lets waiters see
    // a normal end even when the result was dropped.
    ~FilterCompletion() { promise_.finish(); }
    FilterCompletion(const FilterCompletion&) = delete;
    FilterCompletion& operator=(const FilterCompletion&) = delete;
    QFuture<void> future() { return promise_.future(); }

private:
    QPromise<void> promise_;
};

} // namespace

// The tree must not be null: the focus and the one-entry history are both read from its root here.
// tree_ has to be declared before those two members, since members are initialised in declaration
// order.
ExploreViewModel::ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard, Executor& searching,
                                   Executor& gui, QObject* parent)
    : QObject(parent),
      extensionFinder([](const std::string& typed, const ScanTree& searched, std::optional<int32_t> scope,
                         std::stop_token stop) { return ExtensionFilterResult::search(typed, searched, scope, stop); }),
      classifierSource(&Tarnwick::FileKindClassifier::shared),
      tree_(std::move(tree)),
      focusPath_(tree_->rootPath()),
      history_{tree_->rootPath()},
      defaults_(defaults),
      pasteboard_(pasteboard),
      searching_(searching),
      gui_(gui) {
    readStoredSettings();
}

ExploreViewModel::ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard, QObject* parent)
    : ExploreViewModel(std::move(tree), defaults, pasteboard,
                       std::make_unique<ThreadPoolExecutor>(ThreadPoolExecutor::Priority::userInitiated, 1),
                       std::make_unique<GuiExecutor>(), parent) {}

// The delegated constructor binds references to the two executors while the parameters still own
// them. Moving the pointers afterwards changes the owner but not the objects' addresses, so
// searching_ and gui_ stay valid.
ExploreViewModel::ExploreViewModel(Tree tree, DefaultsStore* defaults, Pasteboard* pasteboard,
                                   std::unique_ptr<Executor> searching, std::unique_ptr<Executor> gui, QObject* parent)
    : ExploreViewModel(std::move(tree), defaults, pasteboard, *searching, *gui, parent) {
    ownSearching_ = std::move(searching);
    ownGui_ = std::move(gui);
}

ExploreViewModel::~ExploreViewModel() {
    // Needed for executors passed in from outside too: there ownSearching_ is empty, the reset
    // below does nothing, and the search is only asked to stop.
    cancelFilterSearch();
    // An own pool waits for a search still running: stopped above, it ends within a few thousand nodes.
    ownSearching_.reset();
}

// MARK: observed properties

const ExploreViewModel::Tree& ExploreViewModel::tree() const {
    // The getters report a read to observation before handing out the member. Code here that reads
    // a bare member, as goBack() does with historyIndex_, reports nothing, while canGoBack() uses
    // the getter and does.
    observation.access(Property::tree);
    return tree_;
}

const std::optional<ExtensionFilterResult>& ExploreViewModel::extensionFilter() const {
    observation.access(Property::extensionFilter);
    return extensionFilter_;
}

const std::string& ExploreViewModel::focusPath() const {
    observation.access(Property::focusPath);
    return focusPath_;
}

const std::optional<std::string>& ExploreViewModel::selectionPath() const {
    observation.access(Property::selectionPath);
    return selectionPath_;
}

const std::vector<std::string>& ExploreViewModel::alsoSelectedPaths() const {
    observation.access(Property::alsoSelectedPaths);
    return alsoSelectedPaths_;
}

std::optional<int32_t> ExploreViewModel::hover() const {
    observation.access(Property::hover);
    return hover_;
}

const std::unordered_set<int32_t>& ExploreViewModel::duplicates() const {
    observation.access(Property::duplicates);
    return duplicates_;
}

const std::set<std::string>& ExploreViewModel::expandedPaths() const {
    observation.access(Property::expandedPaths);
    return expandedPaths_;
}

const std::vector<std::string>& ExploreViewModel::history() const {
    observation.access(Property::history);
    return history_;
}

const std::unordered_set<int32_t>& ExploreViewModel::visibleTiles() const {
    observation.access(Property::visibleTiles);
    return visibleTiles_;
}

ExploreLayout ExploreViewModel::layout() const {
    observation.access(Property::layout);
    return layout_;
}

ColorMode ExploreViewModel::colorMode() const {
    observation.access(Property::colorMode);
    return colorMode_;
}

SizeMode ExploreViewModel::sizeMode() const {
    observation.access(Property::sizeMode);
    return sizeMode_;
}

const ExploreViewModel::Sort& ExploreViewModel::sort() const {
    observation.access(Property::sort);
    return sort_;
}

double ExploreViewModel::storedSplit() const {
    observation.access(Property::storedSplit);
    return storedSplit_;
}

int ExploreViewModel::historyIndex() const {
    observation.access(Property::historyIndex);
    return historyIndex_;
}

void ExploreViewModel::setTree(Tree tree) {
    if (tree == tree_) return;
    tree_ = std::move(tree);
    observation.notify(Property::tree);
}

void ExploreViewModel::setExtensionFilter(std::optional<ExtensionFilterResult> filter) {
    observation.storeOnChange(extensionFilter_, std::move(filter), Property::extensionFilter);
}

void ExploreViewModel::setFocusPath(std::string path) {
    // focusChanged() gets the former path and does nothing when it equals the new one, so setting
    // the same focus again keeps the selection and the filter.
    observation.storeOnChange(focusPath_, std::move(path), Property::focusPath,
                              [this](const std::string& previous) { focusChanged(previous); });
}

void ExploreViewModel::setSelectionPath(std::optional<std::string> path) {
    observation.storeOnChange(selectionPath_, std::move(path), Property::selectionPath);
}

void ExploreViewModel::setAlsoSelectedPaths(std::vector<std::string> paths) {
    observation.storeOnChange(alsoSelectedPaths_, std::move(paths), Property::alsoSelectedPaths);
}

void ExploreViewModel::setHover(std::optional<int32_t> node) {
    observation.storeOnChange(hover_, node, Property::hover);
}

void ExploreViewModel::setDuplicates(std::unordered_set<int32_t> nodes) {
    observation.storeOnChange(duplicates_, std::move(nodes), Property::duplicates);
}

void ExploreViewModel::setExpandedPaths(std::set<std::string> paths) {
    observation.storeOnChange(expandedPaths_, std::move(paths), Property::expandedPaths);
}

void ExploreViewModel::setHistory(std::vector<std::string> history) {
    observation.storeOnChange(history_, std::move(history), Property::history);
}

void ExploreViewModel::setVisibleTiles(std::unordered_set<int32_t> nodes) {
    observation.storeOnChange(visibleTiles_, std::move(nodes), Property::visibleTiles);
}

void ExploreViewModel::setHistoryIndex(int index) {
    if (index == historyIndex_) return;
    historyIndex_ = index;
    observation.notify(Property::historyIndex);
}

// MARK: display settings

void ExploreViewModel::setLayout(ExploreLayout layout) { storeLayout(layout); }

void ExploreViewModel::storeLayout(ExploreLayout layout) {
    observation.storeOnChange(layout_, layout, Property::layout);
    // Written even when the layout is unchanged; without a store the layout lives in memory only.
    if (defaults_) defaults_->setValue(layoutKey, QString::fromLatin1(rawValue(layout)));
}

void ExploreViewModel::setSplit(double share) {
    // NaN is no share at all: it goes to the smallest.
    const double clamped = std::isnan(share) ? minimumSplit : std::clamp(share, minimumSplit, maximumSplit);
    observation.storeOnChange(storedSplit_, clamped, Property::storedSplit);
    // Saves the member and not the argument, so the store receives the clamped share.
    if (defaults_) defaults_->setValue(splitKey, storedSplit_);
}

// Neither clamps nor saves: the caller must pass a share already within the bounds, as
// readStoredSettings does.
void ExploreViewModel::setStoredSplit(double share) {
    observation.storeOnChange(storedSplit_, share, Property::storedSplit);
}

void ExploreViewModel::setSort(Sort sort) {
    observation.storeEveryStore(sort_, sort, Property::sort);
    // Must follow the store above, because persistSort() writes what sort_ holds.
    persistSort();
}

void ExploreViewModel::persistSort() {
    if (!defaults_) return;
    const nlohmann::json saved{{"key", Tarnwick::sortKeyToJson(sort_.first)}, {"ascending", sort_.second}};
    // Saved as a byte array because decodedSort() accepts no other type; the same JSON in a
    // QString would be ignored when read back.
    defaults_->setValue(sortKey, QByteArray::fromStdString(saved.dump()));
}

void ExploreViewModel::setColorMode(ColorMode mode) {
    if (mode == colorMode_) return;
    colorMode_ = mode;
    observation.notify(Property::colorMode);
}

void ExploreViewModel::setSizeMode(SizeMode mode) {
    observation.storeOnChange(sizeMode_, mode, Property::sizeMode,
                              [this](SizeMode previous) { sizeModeChanged(previous); });
}

// Brings focus and selection in line with the nodes visible in the new mode. The focus goes first,
// since moving it runs focusChanged(), which may already clear the selection and the additional
// paths.
void ExploreViewModel::sizeModeChanged(SizeMode previous) {
    if (previous == sizeMode_) return;
    const ScanTree& current = *tree_;
    const auto visible = [&](int32_t node) { return current.isVisibleInMode(node, sizeMode_); };

    const int32_t focus = focusNodeID();
    if (!visible(focus)) {
        // Ancestors come root first, so the search runs backwards to find the closest visible one.
        // If none is visible, the focus falls back to node 0.
        std::vector<int32_t> above = current.ancestors(focus);
        const auto nearest = std::find_if(above.rbegin(), above.rend(), visible);
        setFocusPath(nearest != above.rend() ? current.fullPath(*nearest) : current.fullPath(0));
    }
    if (selectionPath_) {
        // Only a selection that resolves to a hidden node is dropped; one that does not resolve
        // stays. The additional paths below are held to more: they must resolve and be visible.
        if (const auto selected = resolve(*selectionPath_); selected && !visible(*selected))
            setSelectionPath(std::nullopt);
    }
    // Additional paths cannot stand without a main selection, so they go with it.
    if (!selectionPath_) {
        setAlsoSelectedPaths({});
        return;
    }
    std::vector<std::string> kept;
    for (const std::string& path : alsoSelectedPaths_) {
        const auto node = resolve(path);
        if (node && visible(*node)) kept.push_back(path);
    }
    setAlsoSelectedPaths(std::move(kept));
}

// Restores each setting on its own, so one unusable value does not affect the others. An unknown
// layout or sort keeps the default, but a split that is present and unreadable becomes 0 and is
// then clamped. Layout and sort pass through the ordinary setters and are therefore written back.
void ExploreViewModel::readStoredSettings() {
    if (!defaults_) return;
    const QVariant layout = defaults_->value(layoutKey);
    if (layout.typeId() == QMetaType::QString) {
        if (const auto stored = exploreLayoutFromRaw(layout.toString().toStdString())) setLayout(*stored);
    }
    if (const QVariant split = defaults_->value(splitKey); split.isValid()) {
        setStoredSplit(std::clamp(storedNumber(split), minimumSplit, maximumSplit));
    }
    if (const auto sort = decodedSort(defaults_->value(sortKey))) setSort(*sort);
}

// MARK: positions

std::optional<int32_t> ExploreViewModel::resolve(const std::string& path) const {
    // Only paths that were found are cached; a miss is looked up again each time. The cached
    // numbers belong to the current tree, which is why replaceTree() empties the cache.
    if (const auto cached = resolved_.find(path); cached != resolved_.end()) return cached->second;
    const auto node = tree_->nodeAtPath(path);
    if (node) resolved_.emplace(path, *node);
    return node;
}

// Climbs from the path towards the root until something exists. With root /data and /data/x/y
// gone, it tries /data/x/y, then /data/x, then returns /data. The length test ends the loop for
// paths outside the root as well, since each step shortens the path until it is no longer than the
// root's.
std::string ExploreViewModel::nearestExistingPath(std::string path, bool foldersOnly) const {
    const std::string& rootPath = tree_->rootPath();
    while (true) {
        if (path == rootPath || path.size() <= rootPath.size()) return rootPath;
        if (const auto node = tree_->nodeAtPath(path); node && (!foldersOnly || isFolder(*node))) return path;
        path = withoutLastComponent(std::move(path));
    }
}

bool ExploreViewModel::isFolder(int32_t node) const { return tree_->flags(node).contains(NodeFlags::directory); }

// A package carries the directory flag too, so it passes isFolder() but not this test; activate()
// therefore selects it instead of entering it.
bool ExploreViewModel::isPlainFolder(int32_t node) const {
    return isFolder(node) && !tree_->flags(node).contains(NodeFlags::package);
}

// Falls back to node 0 when the focus path is not in the tree, so callers always have a node to
// work with.
int32_t ExploreViewModel::focusNodeID() const { return resolve(focusPath()).value_or(0); }

bool ExploreViewModel::liesInFocus(const std::string& path) const {
    if (path == focusPath_ || focusPath_ == "/") return true;
    // The slash test keeps siblings apart: with focus /a, the path /a/b lies inside but /ab does
    // not. A focus of "/" is handled above because its own slash would already be the last
    // character compared.
    return path.size() > focusPath_.size() && path.starts_with(focusPath_) && path[focusPath_.size()] == '/';
}

// A filter result covers only the folder that was focused when its search began, so both the
// result and any running search are dropped. The main selection survives if it still lies inside
// the new focus; the additional paths never do.
void ExploreViewModel::focusChanged(const std::string& previous) {
    if (previous == focusPath_) return;
    setAlsoSelectedPaths({});
    cancelFilterSearch();
    setExtensionFilter(std::nullopt);
    if (selectionPath_ && !liesInFocus(*selectionPath_)) setSelectionPath(std::nullopt);
}

// MARK: navigation

void ExploreViewModel::focusNode(int32_t node) {
    if (!isFolder(node)) return;
    std::string path = tree_->fullPath(node);
    if (path == focusPath_) return;
    // Visiting a new folder discards the forward entries: with history /, /a, /b and index 1,
    // focusing /c gives /, /a, /c and index 2.
    std::vector<std::string> visited(history_.begin(), history_.begin() + historyIndex_ + 1);
    visited.push_back(path);
    const int last = static_cast<int>(visited.size()) - 1;
    // The history is set before its index; the other way round, the index could briefly point past
    // the end.
    setHistory(std::move(visited));
    setHistoryIndex(last);
    setFocusPath(std::move(path));
}

bool ExploreViewModel::canGoBack() const { return historyIndex() > 0; }

bool ExploreViewModel::canGoForward() const {
    return historyIndex() < static_cast<int>(history().size()) - 1;
}

// Moves through the history by index and sets the focus directly. Going through focusNode() would
// cut off the forward entries that goForward() needs.
void ExploreViewModel::goBack() {
    if (historyIndex_ == 0) return;
    setHistoryIndex(historyIndex_ - 1);
    setFocusPath(history_[size_t(historyIndex_)]);
}

void ExploreViewModel::goForward() {
    if (historyIndex_ >= static_cast<int>(history_.size()) - 1) return;
    setHistoryIndex(historyIndex_ + 1);
    setFocusPath(history_[size_t(historyIndex_)]);
}

// Going up is a new visit that enters the history, not a step back; at the root there is no parent
// and nothing happens.
void ExploreViewModel::zoomOut() {
    if (const auto parent = tree_->parent(focusNodeID())) focusNode(*parent);
}

void ExploreViewModel::reveal(int32_t node) {
    // A node hidden in the present mode would not show up, so the mode is switched first: cloud
    // goes to allocated, any other mode to cloud. Without a cloud split the mode is left alone.
    if (tree_->hasCloudSplit() && !tree_->isVisibleInMode(node, sizeMode_))
        setSizeMode(sizeMode_ == SizeMode::cloud ? SizeMode::allocated : SizeMode::cloud);
    // Packages are entered here as well, unlike in activate(), which only enters plain folders.
    if (isFolder(node)) {
        focusNode(node);
        return;
    }
    if (const auto parent = tree_->parent(node)) focusNode(*parent);
    setSelectionPath(tree_->fullPath(node));
    setAlsoSelectedPaths({});
}

void ExploreViewModel::activate(int32_t node) {
    if (isPlainFolder(node)) {
        focusNode(node);
        return;
    }
    setSelectionPath(tree_->fullPath(node));
    setAlsoSelectedPaths({});
}

// MARK: selection

std::optional<int32_t> ExploreViewModel::selectedNode() const {
    const auto& path = selectionPath();
    if (!path) return std::nullopt;
    return resolve(*path);
}

void ExploreViewModel::setSelectedNode(std::optional<int32_t> node) {
    setSelectionPath(node ? std::optional(tree_->fullPath(*node)) : std::nullopt);
    setAlsoSelectedPaths({});
}

void ExploreViewModel::selectFromList(const std::vector<int32_t>& nodes, std::optional<int32_t> primary) {
    if (!primary) {
        setSelectionPath(std::nullopt);
        setAlsoSelectedPaths({});
        return;
    }
    setSelectionPath(tree_->fullPath(*primary));
    std::vector<std::string> others;
    // Seeding the set with the primary keeps it out of the others and also removes repeats: nodes
    // 4, 7, 4, 9 with primary 7 leave 4 and 9.
    std::unordered_set<int32_t> seen{*primary};
    for (const int32_t node : nodes)
        if (seen.insert(node).second) others.push_back(tree_->fullPath(node));
    setAlsoSelectedPaths(std::move(others));
}

// MARK: derived reads

std::vector<int32_t> ExploreViewModel::selectedNodes() const {
    // The primary comes last, after the additional nodes; paths that do not resolve are left out.
    std::vector<int32_t> nodes;
    for (const std::string& path : alsoSelectedPaths())
        if (const auto node = resolve(path)) nodes.push_back(*node);
    if (const auto primary = selectedNode()) nodes.push_back(*primary);
    return nodes;
}

std::unordered_set<int32_t> ExploreViewModel::expandedNodes() const {
    std::unordered_set<int32_t> nodes;
    for (const std::string& path : expandedPaths())
        if (const auto node = resolve(path)) nodes.insert(*node);
    return nodes;
}

std::vector<int32_t> ExploreViewModel::crumbs() const {
    const int32_t focus = focusNodeID();
    std::vector<int32_t> chain = tree()->ancestors(focus);
    chain.push_back(focus);
    return chain;
}

std::vector<int32_t> ExploreViewModel::selectionChain() const {
    const auto selected = selectedNode();
    // Without a resolvable selection the chain ends at the focused folder instead.
    if (!selected) return crumbs();
    std::vector<int32_t> chain = tree()->ancestors(*selected);
    chain.push_back(*selected);
    return chain;
}

std::optional<int32_t> ExploreViewModel::highlightTarget(int32_t node) const {
    const auto& tiles = visibleTiles();
    if (tiles.empty()) return std::nullopt;
    // Climbs from the node to the first ancestor with a visible tile. If node 9 has no tile but
    // its parent 5 does, the answer is 5; if the climb passes the root, there is none.
    for (std::optional<int32_t> at = node; at; at = tree_->parent(*at))
        if (tiles.contains(*at)) return at;
    return std::nullopt;
}

std::optional<EmptyStateKind> ExploreViewModel::emptyState() const {
    if (tree()->flags(focusNodeID()).contains(NodeFlags::unreadable))
        return EmptyStateKind(EmptyStateKind::Case::folderUnreadable);
    return std::nullopt;
}

// MARK: a new tree

void ExploreViewModel::replaceTree(Tree tree) {
    // Done while the old tree is still in place, so that sizeModeChanged() works with node numbers
    // and cached paths that match it.
    if (!tree->hasCloudSplit()) setSizeMode(SizeMode::allocated);
    setExtensionFilter(std::nullopt);
    setDuplicates({});
    setTree(std::move(tree));
    resolved_.clear();
    // Hover and tiles are node numbers, which mean nothing in another tree, so they are emptied
    // rather than mapped like the paths.
    setHover(std::nullopt);
    setVisibleTiles({});
    setFocusPath(nearestExistingPath(focusPath_, true));

    std::vector<std::string> others;
    for (const std::string& path : alsoSelectedPaths_)
        if (tree_->nodeAtPath(path)) others.push_back(path);
    setAlsoSelectedPaths(std::move(others));
    // When the main selection is gone, the last surviving additional path takes its place and
    // leaves the list, so no path is selected twice.
    if (selectionPath_ && !tree_->nodeAtPath(*selectionPath_)) {
        if (alsoSelectedPaths_.empty()) {
            setSelectionPath(std::nullopt);
        } else {
            std::vector<std::string> remaining = alsoSelectedPaths_;
            std::string later = std::move(remaining.back());
            remaining.pop_back();
            setSelectionPath(std::move(later));
            setAlsoSelectedPaths(std::move(remaining));
        }
    }

    std::set<std::string> expanded;
    // A vanished folder is replaced by its nearest existing one, and the set merges those that
    // coincide. The root is then taken out, as vanished folders may have climbed up to it.
    for (const std::string& path : expandedPaths_) expanded.insert(nearestExistingPath(path, true));
    expanded.erase(tree_->rootPath());
    setExpandedPaths(std::move(expanded));

    rebuildHistory();
}

// Maps each entry to its nearest existing folder and merges neighbours that become equal, so that
// going back always changes the focus. With /, /a, /a/b, /c at index 2 and /a/b gone, the result
// is /, /a, /c with index 1.
void ExploreViewModel::rebuildHistory() {
    std::vector<std::string> mapped;
    int newIndex = 0;
    for (size_t index = 0; index < history_.size(); ++index) {
        std::string path = nearestExistingPath(history_[index], true);
        if (mapped.empty() || mapped.back() != path) mapped.push_back(std::move(path));
        if (static_cast<int>(index) == historyIndex_) newIndex = static_cast<int>(mapped.size()) - 1;
    }
    setHistory(std::move(mapped));
    setHistoryIndex(newIndex);
}

// MARK: the filter

void ExploreViewModel::cancelFilterSearch() {
    // The new number alone makes a late result be ignored; the stop request merely saves the work,
    // as a search may already have finished with its result waiting.
    ++filterRequest_;
    if (filterTask_) filterTask_->request_stop();
}

void ExploreViewModel::clearFilter() {
    cancelFilterSearch();
    setExtensionFilter(std::nullopt);
}

QFuture<void> ExploreViewModel::filterByExtension(const std::string& typed) {
    const int32_t scope = focusNodeID();
    // The finder, the typed text and the scope are captured by value, so the search does not touch
    // this object from the other executor.
    return runFilter([finder = extensionFinder, typed, scope](const ScanTree& tree, std::stop_token stop) {
        return finder(typed, tree, scope, std::move(stop));
    });
}

QFuture<void> ExploreViewModel::filterByKind(Tarnwick::FileKind kind) {
    auto classifier = classifierSource ? classifierSource() : nullptr;
    // Returns before runFilter(), so the present filter and any running search stay as they are.
    if (!classifier) return QtFuture::makeReadyFuture();
    const int32_t scope = focusNodeID();
    return runFilter([classifier = std::move(classifier), kind, scope](const ScanTree& tree, std::stop_token stop) {
        return ExtensionFilterResult::search(kind, tree, scope, *classifier, std::move(stop));
    });
}

// Starts a search that replaces the one before it. The future finishes when the last holder of the
// completion lets go, so it marks the end of the search and not that a filter was applied.
QFuture<void> ExploreViewModel::runFilter(Search search) {
    const uint64_t request = ++filterRequest_;
    Tree searched = tree_;
    if (filterTask_) filterTask_->request_stop();
    std::stop_source task;
    filterTask_ = task;

    auto completion = std::make_shared<FilterCompletion>();
    QFuture<void> future = completion->future();
    // The first lambda copies the tree handle rather than moving it, because the second reads its
    // generation and the order in which arguments are evaluated is not fixed.
    runThenApply(
        searching_, gui_, this,
        [search = std::move(search), searched, stop = task.get_token()] { return search(*searched, stop); },
        [this, request, generation = searched->generation(), completion](ExtensionFilterResult result) {
            // The number rejects searches that were cancelled or replaced. The generation is
            // needed besides, since replaceTree() does not cancel a search when the focus stays
            // the same, and the result would hold nodes of the old tree.
            if (filterRequest_ == request && tree_->generation() == generation)
                setExtensionFilter(std::move(result));
        });
    return future;
}

} // namespace Sondrel
