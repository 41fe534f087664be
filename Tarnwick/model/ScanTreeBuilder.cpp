#include "Tarnwick/model/ScanTreeBuilder.h"

#include <algorithm>
#include <utility>

#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/support/SampleTrees.h"

namespace Tarnwick {

namespace {

// Flags that say a folder needs no listing: contents unknown, unreadable, excluded.
constexpr NodeFlags needsNoListing{uint16_t(0x0640)};

NodeFlags kindFlags(EntryKind kind) {
    switch (kind) {
    case EntryKind::directory: return NodeFlags::directory;
    case EntryKind::file: return {};
    case EntryKind::symlink: return NodeFlags::symlink;
    case EntryKind::special: return NodeFlags::special;
    }
    return {};
}

NodeFlags residencyFlags(Residency residency) {
    switch (residency) {
    case Residency::local: return {};
    case Residency::cloudOnly: return NodeFlags::cloudOnly;
    case Residency::unknown: return NodeFlags::residencyUnknown;
    }
    return {};
}

// Public flags as a caller gives them, with "incomplete here" beside incomplete.
NodeFlags callerFlags(NodeFlags flags) {
    NodeFlags result = flags.publicBits();
    if (result.contains(NodeFlags::incomplete)) result |= NodeFlags::incompleteHere;
    return result;
}

std::string_view rootName(std::string_view rootPath) {
    if (rootPath == "/") return rootPath;
    const size_t slash = rootPath.rfind('/');
    return slash == std::string_view::npos ? rootPath : rootPath.substr(slash + 1);
}

} // namespace

std::string normalizedRootPath(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return path.empty() ? std::string("/") : std::string(path);
}

ScanTreeBuilder::ScanTreeBuilder(std::string_view rootPath, int32_t rootDevice, uint64_t rootInode,
                                 FileTimestamp rootModified, Limits limits)
    : rootPath_(normalizedRootPath(rootPath)), limits_(limits) {
    NodeAttributes root;
    root.flags = NodeFlags::directory;
    root.modified = rootModified;
    root.inode = rootInode;
    root.device = rootDevice;
    root.pending = 1;
    // Ids must fit Int32 and name offsets UInt32 whatever the caller asks; the root always fits.
    const std::string_view name = rootName(rootPath_);
    limits_.maxNodes = std::clamp<int64_t>(limits_.maxNodes, 1, std::numeric_limits<int32_t>::max());
    limits_.maxNameBytes = std::clamp<uint64_t>(limits_.maxNameBytes, name.size(), NameTable::maxBytes);
    newNode(-1, name, root);
}

size_t ScanTreeBuilder::SeenIdentities::slotOf(FileIdentity identity) const {
    // Fibonacci hashing: the top bits of the product spread nearby inode numbers apart.
    const uint64_t hash = std::hash<FileIdentity>{}(identity) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash >> (64 - indexBits_));
}

void ScanTreeBuilder::SeenIdentities::grow() {
    std::vector<Slot> old = std::exchange(slots_, {});
    indexBits_ = std::max(indexBits_ + 1, 6);
    slots_.resize(size_t(1) << indexBits_);
    count_ = 0;
    for (const Slot& slot : old)
        if (slot.used) insert({slot.device, slot.inode});
}

bool ScanTreeBuilder::SeenIdentities::insert(FileIdentity identity) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    for (size_t at = slotOf(identity);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (!slot.used) {
            slot = {identity.inode, identity.device, true};
            ++count_;
            return true;
        }
        if (slot.inode == identity.inode && slot.device == identity.device) return false;
    }
}

std::optional<uint16_t> ScanTreeBuilder::deviceIndexOf(int32_t device) {
    if (!lastDeviceIndex_ || device != lastDevice_) {
        lastDeviceIndex_ = devices_.index(device);
        lastDevice_ = device;
    }
    return lastDeviceIndex_;
}

int32_t ScanTreeBuilder::newNode(int32_t parent, std::string_view name, const NodeAttributes& attributes) {
    const int64_t id = nodeCount();
    if (id >= limits_.maxNodes || names_.bytes.size() + name.size() > limits_.maxNameBytes) return -1;
    const std::optional<uint16_t> device = deviceIndexOf(attributes.device);
    if (!device || names_.append(name) < 0) return -1;

    const auto node = static_cast<int32_t>(id);
    parent_.push_back(parent);
    firstChild_.push_back(-1);
    lastChild_.push_back(-1);
    nextSibling_.push_back(-1);
    if (parent >= 0) {
        if (lastChild_[parent] < 0)
            firstChild_[parent] = node;
        else
            nextSibling_[lastChild_[parent]] = node;
        lastChild_[parent] = node;
    }
    logical_.push_back(attributes.logical);
    allocated_.push_back(attributes.allocated);
    dataLength_.push_back(attributes.dataLength);
    flags_.push_back(attributes.flags);
    modifiedSeconds_.push_back(attributes.modified.seconds);
    modifiedNanos_.push_back(attributes.modified.nanoseconds);
    addedSeconds_.push_back(attributes.addedSeconds);
    addedNanos_.push_back(attributes.addedNanos);
    ownCategory_.push_back(attributes.ownCategory);
    inode_.push_back(attributes.inode);
    deviceIndex_.push_back(*device);
    pending_.push_back(attributes.pending);
    return node;
}

void ScanTreeBuilder::countBytes(int32_t node, const RawEntry& entry, uint8_t category, ListingSums& sums) {
    const bool multiplyLinked = flags_[node].contains(NodeFlags::multipleLinks);
    if (multiplyLinked && !seenLinks_.insert(entry.identity)) return;
    uint64_t allocatedBytes = entry.allocatedSize;
    if (entry.fullCloneID && !seenClones_.insert(CloneKey{entry.identity.device, *entry.fullCloneID}).second)
        allocatedBytes = 0;
    sums.logical += entry.logicalSize;
    sums.allocated += allocatedBytes;
    const ItemCategory counted = itemCategoryFromRaw(category).value_or(ItemCategory::other);
    sums.categories.add(counted, entry.logicalSize, allocatedBytes);
}

bool ScanTreeBuilder::appendEntry(int32_t parent, const RawEntry& entry, NodeFlags extraFlags, uint8_t category,
                                  ListingSums& sums) {
    const bool isDirectory = entry.kind == EntryKind::directory;
    NodeAttributes attributes;
    attributes.flags = callerFlags(extraFlags) | kindFlags(entry.kind) | residencyFlags(entry.residency);
    if (entry.mayShareStorage.value_or(false)) attributes.flags |= NodeFlags::mayShareStorage;
    if (!isDirectory && entry.linkCount >= 2) attributes.flags |= NodeFlags::multipleLinks;
    if (!isDirectory) {
        attributes.logical = entry.logicalSize;
        attributes.allocated = entry.allocatedSize;
    }
    attributes.dataLength = entry.dataLength;
    attributes.modified = entry.modified;
    if (entry.added) {
        attributes.addedSeconds = entry.added->seconds;
        attributes.addedNanos = entry.added->nanoseconds;
    }
    attributes.ownCategory = category;
    attributes.inode = entry.identity.inode;
    attributes.device = entry.identity.device;
    if (isDirectory) {
        if (attributes.flags.intersects(needsNoListing)) {
            attributes.flags |= NodeFlags::listed;
        } else {
            attributes.pending = 1;
            ++sums.newWaitingFolders;
        }
    }

    const int32_t node = newNode(parent, entry.name, attributes);
    if (node < 0) {
        if (isDirectory && attributes.pending == 1) --sums.newWaitingFolders;
        return false;
    }
    if (!isDirectory) {
        if (entry.fullCloneID) fullCloneIDs_.emplace(node, *entry.fullCloneID);
        countBytes(node, entry, category, sums);
    }
    return true;
}

template <typename FlagsOf, typename CategoryOf>
std::vector<int32_t> ScanTreeBuilder::appendWith(int32_t parent, std::span<const RawEntry> entries, FlagsOf flagsOf,
                                                 CategoryOf categoryOf) {
    std::vector<int32_t> ids;
    ids.reserve(entries.size());
    ListingSums sums;
    for (const RawEntry& entry : entries) {
        const std::optional<ItemCategory> category = categoryOf(entry);
        const uint8_t raw = category ? rawValue(*category) : noCategoryRawValue;
        if (!appendEntry(parent, entry, flagsOf(entry), raw, sums)) {
            cutShort(parent);
            break;
        }
        ids.push_back(nodeCount() - 1);
    }
    const bool wasListed = flags_[parent].contains(NodeFlags::listed);
    flags_[parent] |= NodeFlags::listed;
    const int32_t pendingChange = sums.newWaitingFolders - (wasListed ? 0 : 1);
    rollUp(parent, sums.logical, sums.allocated, sums.categories, pendingChange);
    return ids;
}

std::vector<int32_t> ScanTreeBuilder::appendListing(int32_t parent, std::span<const RawEntry> entries,
                                                    const ExtraFlags& extraFlags, const OwnCategory& ownCategory) {
    return appendWith(parent, entries, extraFlags, ownCategory);
}

std::vector<int32_t> ScanTreeBuilder::appendEntries(int32_t parent, std::span<const RawEntry> entries) {
    return appendWith(
        parent, entries, [](const RawEntry&) { return NodeFlags{}; },
        [](const RawEntry&) { return std::optional<ItemCategory>{}; });
}

std::vector<int32_t> ScanTreeBuilder::appendSampleEntries(int32_t parent, std::span<const RawEntry> entries) {
    return appendWith(
        parent, entries, [](const RawEntry&) { return NodeFlags{}; }, SampleTrees::fileCategory);
}

int32_t ScanTreeBuilder::appendFailedEntry(int32_t parent, std::string_view name) {
    NodeAttributes attributes;
    attributes.flags = NodeFlags::unreadable;
    const int32_t node = newNode(parent, name, attributes);
    if (node < 0) cutShort(parent);
    return node;
}

void ScanTreeBuilder::mark(int32_t node, NodeFlags flags) {
    const NodeFlags added = callerFlags(flags);
    flags_[node] |= added;
    const bool waiting = flags_[node].contains(NodeFlags::directory) && !flags_[node].contains(NodeFlags::listed);
    if (added.intersects(needsNoListing) && waiting) {
        flags_[node] |= NodeFlags::listed;
        rollUp(node, 0, 0, CategoryTotals{}, -1);
    }
}

void ScanTreeBuilder::cutShort(int32_t folder) {
    flags_[folder] |= NodeFlags::incomplete | NodeFlags::incompleteHere;
    if (cutShortSet_.insert(folder).second) cutShortFolders_.push_back(folder);
}

void ScanTreeBuilder::rollUp(int32_t folder, uint64_t logicalBytes, uint64_t allocatedBytes,
                             const CategoryTotals& categories, int32_t pendingChange) {
    const bool hasBytes = logicalBytes != 0 || allocatedBytes != 0;
    if (!hasBytes && pendingChange == 0) return;
    // The two nodes just below the root on the way up keep live category totals.
    int32_t below = -1, twoBelow = -1;
    for (int32_t node = folder; node >= 0; node = parent_[node]) {
        if (flags_[node].contains(NodeFlags::directory)) {
            logical_[node] += logicalBytes;
            allocated_[node] += allocatedBytes;
        }
        pending_[node] += pendingChange;
        if (parent_[node] >= 0) {
            twoBelow = below;
            below = node;
        }
    }
    if (!hasBytes) return;
    if (below >= 0) liveCategories_[below] += categories;
    if (twoBelow >= 0) liveCategories_[twoBelow] += categories;
}

std::vector<int32_t> ScanTreeBuilder::children(int32_t node) const {
    std::vector<int32_t> result;
    for (int32_t child = firstChild_[node]; child >= 0; child = nextSibling_[child]) result.push_back(child);
    return result;
}

std::string ScanTreeBuilder::fullPath(int32_t node) const {
    std::vector<std::string_view> leafFirst;
    for (; node > 0; node = parent_[node]) leafFirst.push_back(names_.rawName(node));
    return joinPathLeafFirst(rootPath_, leafFirst);
}

TreePreview::Item ScanTreeBuilder::previewItem(int32_t node) const {
    TreePreview::Item item;
    item.name = names_.name(node);
    item.path = fullPath(node);
    item.size = {logical_[node], allocated_[node]};
    if (const auto own = itemCategoryFromRaw(ownCategory_[node])) {
        item.category = *own;
    } else if (flags_[node].contains(NodeFlags::directory)) {
        const auto live = liveCategories_.find(node);
        if (live != liveCategories_.end()) item.category = live->second.dominantCategory().value_or(ItemCategory::other);
    }
    item.isComplete = isPreviewComplete(node);
    return item;
}

TreePreview ScanTreeBuilder::preview(int64_t maxItemsPerLevel) const {
    return TreePreview{TreePreview::itemsFromBuilder(0, true, maxItemsPerLevel, *this)};
}

int32_t ScanTreeBuilder::copyNode(int32_t parent, const ScanTree& attributeTree, int32_t attributeNode,
                                  const ScanTree& nameTree, int32_t nameNode) {
    const ScanTree& source = attributeTree;
    const int32_t at = attributeNode;
    NodeAttributes attributes;
    attributes.flags = NodeFlags(uint16_t(source.storedFlags(at).rawValue & 0x36FF)) | NodeFlags::listed;
    if (!source.storedFlags(at).contains(NodeFlags::directory)) {
        const SizePair size = source.size(at);
        attributes.logical = size.logical;
        attributes.allocated = size.allocated;
    }
    attributes.dataLength = source.dataLength(at);
    attributes.modified = source.modified(at);
    if (const auto added = source.added(at)) {
        attributes.addedSeconds = added->seconds;
        attributes.addedNanos = added->nanoseconds;
    }
    attributes.ownCategory = source.ownCategoryRaw(at);
    const FileIdentity identity = source.identity(at);
    attributes.inode = identity.inode;
    attributes.device = identity.device;
    const int32_t node = newNode(parent, nameTree.rawName(nameNode), attributes);
    if (node < 0) {
        cutShort(parent);
        return node;
    }
    if (const auto cloneID = source.fullCloneID(at)) fullCloneIDs_.emplace(node, *cloneID);
    return node;
}

void ScanTreeBuilder::copyRootAttributes(const ScanTree& tree) {
    flags_[0] = NodeFlags(uint16_t(tree.storedFlags(0).rawValue & 0x36FF)) | NodeFlags::listed;
    pending_[0] = 0;
    ownCategory_[0] = tree.ownCategoryRaw(0);
    dataLength_[0] = tree.dataLength(0);
    const auto added = tree.added(0);
    addedSeconds_[0] = added ? added->seconds : FileTimestamp::unknownSeconds;
    addedNanos_[0] = added ? added->nanoseconds : 0;
}

void ScanTreeBuilder::refreshLinkedSizes(int32_t node, const ScanTree& tree, int32_t treeNode) {
    const SizePair size = tree.size(treeNode);
    logical_[node] = size.logical;
    allocated_[node] = size.allocated;
    dataLength_[node] = tree.dataLength(treeNode);
    const FileTimestamp modified = tree.modified(treeNode);
    modifiedSeconds_[node] = modified.seconds;
    modifiedNanos_[node] = modified.nanoseconds;
}

} // namespace Tarnwick
