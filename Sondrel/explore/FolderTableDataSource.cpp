/*
 * Answers the folder table's questions about a tree: which rows a folder has, in which order, and
 * what each cell says. Lists are cached by folder, order, size mode and tree generation, so
 * changing the order or mode leads to other entries and changing back finds the earlier ones. A
 * small folder is sorted inside children(). For a large one children() returns null while a
 * background job works, and the job's result comes back to finishBackgroundSort(), which stores it
 * and tells the listener.
 */
#include "Sondrel/explore/FolderTableDataSource.h"

#include <cmath>

#include <QLocale>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Tarnwick/model/values/BirthTime.h"
#include "Tarnwick/model/ChildSorter.h"

namespace Sondrel {

using Tarnwick::ItemCategory;
using Tarnwick::NodeFlags;
using Tarnwick::ScanTree;
using Tarnwick::SizeMode;

namespace {

// Stands for a missing value. toolTip() compares with it, so sizeText() must return exactly this
// text when it shows no size.
const QString dash = QStringLiteral("\u2014");

std::size_t mix(std::size_t seed, uint64_t value) {
    return seed ^ (std::hash<uint64_t>{}(value) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

} // namespace

std::size_t FolderTableDataSource::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<int32_t>{}(key.node);
    // The mode sits in the low bits, the direction at bit 8 and the sort key from bit 16: sort key
    // 2, ascending, mode 1 gives 0x20101.
    seed = mix(seed, uint64_t(key.sortKey) << 16 | uint64_t(key.ascending) << 8 | uint64_t(key.mode));
    return mix(seed, key.generation);
}

std::shared_ptr<FolderTableDataSource> FolderTableDataSource::make(std::shared_ptr<const ScanTree> tree, int32_t root,
                                                                   int64_t backgroundThreshold, Executor& background,
                                                                   Executor& gui) {
    // std::make_shared cannot reach the private constructor. A shared_ptr must own the object from
    // the start, because startBackgroundSort() relies on weak_from_this().
    return std::shared_ptr<FolderTableDataSource>(
        new FolderTableDataSource(std::move(tree), root, backgroundThreshold, background, gui));
}

FolderTableDataSource::FolderTableDataSource(std::shared_ptr<const ScanTree> tree, int32_t root,
                                             int64_t backgroundThreshold, Executor& background, Executor& gui)
    : tree_(std::move(tree)), root_(root), backgroundThreshold_(backgroundThreshold), background_(background),
      gui_(gui) {}

void FolderTableDataSource::setTree(std::shared_ptr<const ScanTree> tree) {
    // Must be read before tree_ is replaced. Another tree object of the same generation keeps the
    // lists and kind texts.
    const bool otherGeneration = tree->generation() != tree_->generation();
    tree_ = std::move(tree);
    if (!otherGeneration) return;
    // inFlight_ is left alone: its keys carry the old generation, so they do not hold up sorts of
    // the new tree, and each finishing sort removes its own.
    cache_.clear();
    kinds_.clear();
}

FolderTableDataSource::Key FolderTableDataSource::keyFor(int32_t node) const {
    return {node, sort_.key, sort_.ascending, mode_, tree_->generation()};
}

std::vector<int32_t> FolderTableDataSource::sortedVisibleChildren(const ScanTree& tree, int32_t node, Order order,
                                                                  SizeMode mode, FolderKindText& kinds) {
    const ScanTree::NodeRange range = tree.children(node);
    const std::vector<int32_t> ids(range.begin(), range.end());
    const Tarnwick::ChildSorter::KindText kindText = [&](int32_t child) { return kinds.text(tree, child); };
    std::vector<int32_t> sorted =
        Tarnwick::ChildSorter::sortedChildren(ids, tree, order.key, order.ascending, mode, kindText);
    // Dropping children after the sort keeps the order of the rest, but the list can then be
    // shorter than the folder's child count.
    if (tree.hasCloudSplit())
        std::erase_if(sorted, [&](int32_t child) { return !tree.isVisibleInMode(child, mode); });
    return sorted;
}

const std::vector<int32_t>* FolderTableDataSource::children(int32_t node) {
    const Key key = keyFor(node);
    if (const auto found = cache_.find(key); found != cache_.end()) return &found->second;
    // Counts all children, even those the mode hides. With a threshold of 10'000, a folder of
    // 10'000 is sorted here and one of 10'001 in the background.
    if (int64_t(tree_->childCount(node)) <= backgroundThreshold_) {
        FolderKindText& kinds = kinds_;
        return &cache_.emplace(key, sortedVisibleChildren(*tree_, node, sort_, mode_, kinds)).first->second;
    }
    // The view may ask many times during a sort; this keeps it to one job per key.
    if (!inFlight_.contains(key)) startBackgroundSort(key);
    return nullptr;
}

const std::vector<int32_t>* FolderTableDataSource::cachedChildren(int32_t node) const {
    const auto found = cache_.find(keyFor(node));
    return found == cache_.end() ? nullptr : &found->second;
}

void FolderTableDataSource::startBackgroundSort(const Key& key) {
    inFlight_.insert(key);
    // The job copies what it reads, so later changes to order, mode or tree do not reach it. The
    // GUI executor is held by reference and must outlive the job.
    background_.run([tree = tree_, key, order = sort_, &gui = gui_, owner = weak_from_this()]() mutable {
        FolderKindText kinds;
        std::vector<int32_t> list = sortedVisibleChildren(*tree, key.node, order, key.mode, kinds);
        tree.reset();
        gui.run([key, owner = std::move(owner), list = std::move(list)]() mutable {
            // Locked only here, on the GUI side, so that the background job never holds the last
            // reference and destroys the data source on its own thread.
            if (const auto self = owner.lock()) self->finishBackgroundSort(key, std::move(list));
        });
    });
}

void FolderTableDataSource::finishBackgroundSort(const Key& key, std::vector<int32_t> list) {
    // Removed even when the result is stale; otherwise this key could never be sorted again.
    inFlight_.erase(key);
    // Only order, mode and tree decide whether the list is still wanted: the table may have moved to
    // another folder meanwhile and come back.
    const Key now = keyFor(key.node);
    // If the order went from descending to ascending during the sort, the list is dropped; if it
    // has since gone back, the list is kept.
    if (now != key) return;
    cache_.insert_or_assign(key, std::move(list));
    // Called after storing, so that a listener asking for children() gets the list instead of
    // starting another sort.
    if (onChildrenReady) onChildrenReady(key.node);
}

bool FolderTableDataSource::isExpandable(int32_t node) const {
    if (!tree_->flags(node).contains(NodeFlags::directory)) return false;
    // With a cloud split a folder may have children of which none count in this mode, so the child
    // count alone would not do.
    if (tree_->hasCloudSplit()) return tree_->itemCountInMode(node, mode_) != 0;
    return tree_->childCount(node) != 0;
}

std::string_view FolderTableDataSource::symbolName(int32_t node) const {
    const NodeFlags flags = tree_->flags(node);
    // Tested before the directory flag, so a node with both gets the package icon.
    if (flags.contains(NodeFlags::package)) return "shippingbox";
    if (flags.contains(NodeFlags::directory)) return "folder";
    switch (tree_->category(node)) {
    case ItemCategory::developer: return "hammer";
    case ItemCategory::apps: return "square.grid.2x2";
    case ItemCategory::videoAudio: return "film";
    case ItemCategory::photosImages: return "photo";
    case ItemCategory::documents: return "doc.text";
    case ItemCategory::installersArchives: return "archivebox";
    case ItemCategory::other: return "ellipsis.circle";
    case ItemCategory::system: return "gearshape";
    }
    return "ellipsis.circle";
}

QStringList FolderTableDataSource::tagLabels(int32_t node) const {
    QStringList labels;
    for (ItemTag tag : displayTags(tree_->flags(node), tree_->size(node).allocated, duplicates.contains(node)))
        labels.append(label(tag));
    return labels;
}

bool FolderTableDataSource::isBlank(int32_t node) const {
    return tree_->flags(node).contains(NodeFlags::contentsUnknown) && tree_->size(node).logical == 0 &&
           tree_->itemCount(node) == 0;
}

QString FolderTableDataSource::sizeText(int32_t node, bool useBinaryUnits) const {
    const NodeFlags flags = tree_->flags(node);
    // Hard links show no size in either mode, clones none in allocated mode. fractionOfParent()
    // makes the same exceptions.
    if (flags.contains(NodeFlags::hardLink) || isBlank(node)) return dash;
    if (mode_ == SizeMode::allocated && flags.contains(NodeFlags::clone)) return dash;
    return formatByteCount(tree_->sizeInMode(node, mode_), useBinaryUnits);
}

QString FolderTableDataSource::lastOpenedText(int32_t node) const {
    if (!lastOpened) return dash;
    const LastOpenedCache::Entry entry = lastOpened->entry(tree_->fullPath(node));
    if (!entry.loaded || !entry.date) return dash;
    return formatDateTime(*entry.date, false);
}

QString FolderTableDataSource::cellText(FolderColumn column, int32_t node, bool useBinaryUnits) {
    switch (column) {
    case FolderColumn::name: return displayText(tree_->rawName(node));
    case FolderColumn::size: return sizeText(node, useBinaryUnits);
    case FolderColumn::percent: {
        const std::optional<double> fraction = fractionOfParent(node);
        if (isBlank(node) || !fraction) return dash;
        // Rounds to whole percent: 0.126 becomes 13%, and 0.004 becomes 0%.
        return QString::number(std::lround(*fraction * 100)) + QLatin1Char('%');
    }
    case FolderColumn::items:
        if (isBlank(node) || !tree_->flags(node).contains(NodeFlags::directory)) return dash;
        return QLocale().toString(qulonglong(tree_->itemCountInMode(node, mode_)));
    case FolderColumn::modified: return formatDateTime(tree_->modified(node).seconds, false);
    case FolderColumn::kind: return QString::fromStdString(kinds_.text(*tree_, node));
    case FolderColumn::added: {
        const std::optional<Tarnwick::FileTimestamp> added = Tarnwick::knownBirthTime(tree_->added(node));
        return added ? formatDateTime(added->seconds, false) : dash;
    }
    case FolderColumn::lastOpened: return lastOpenedText(node);
    }
    return dash;
}

std::optional<double> FolderTableDataSource::fractionOfParent(int32_t node) const {
    const NodeFlags flags = tree_->flags(node);
    if (flags.contains(NodeFlags::hardLink)) return std::nullopt;
    if (mode_ == SizeMode::allocated && flags.contains(NodeFlags::clone)) return std::nullopt;
    const std::optional<int32_t> parent = tree_->parent(node);
    if (!parent) return std::nullopt;
    const uint64_t parentSize = tree_->sizeInMode(*parent, mode_);
    // Avoids dividing by zero: children of an empty parent get a share of 0, not a missing one.
    if (parentSize == 0) return 0.0;
    return double(tree_->sizeInMode(node, mode_)) / double(parentSize);
}

std::optional<QString> FolderTableDataSource::toolTip(FolderColumn column, int32_t node) const {
    // Asking sizeText() keeps the rules for missing sizes in one place; the units do not affect
    // whether it gives a dash.
    if (column != FolderColumn::size || sizeText(node, false) == dash) return std::nullopt;
    return formatExactByteCount(tree_->sizeInMode(node, mode_));
}

} // namespace Sondrel
