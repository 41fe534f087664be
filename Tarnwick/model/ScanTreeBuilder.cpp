/*
 * Gathers a scan into flat columns while it runs: a node's id is its row, handed out in order of
 * arrival, and the root is row 0. Entries are first packed into ListingColumns; appendColumns then
 * copies them in bulk, links them to their parent, counts their bytes and rolls bytes and waiting
 * folders up to the root. Folders have records holding their parent, their runs of children and a
 * pending count of folders still to be listed at or below them. Whatever exceeds the node, name or
 * device limits is left out and its parent marked incomplete. A parent must be appended before its
 * children.
 */
#include "Tarnwick/model/ScanTreeBuilder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/model/SampleFileCategory.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/support/ShortCopy.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

// Flags that say a folder needs no listing: contents unknown, unreadable, excluded.
constexpr NodeFlags needsNoListing{uint16_t(0x0640)};

// A regular file has no flag of its own: it is a node with none of the three kind flags.
NodeFlags kindFlags(EntryKind kind) {
    switch (kind) {
    case EntryKind::directory: return NodeFlags::directory;
    case EntryKind::file: return {};
    case EntryKind::symlink: return NodeFlags::symlink;
    case EntryKind::special: return NodeFlags::special;
    }
    // Reached only by a value outside the enumerators, which is then treated like a regular file.
    return {};
}

// Only the exceptions are flagged, so a node with neither flag is local.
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
    // Bits outside the public set are dropped, so a caller cannot set internal bits such as listed
    // through here.
    NodeFlags result = flags.publicBits();
    if (result.contains(NodeFlags::incomplete)) result |= NodeFlags::incompleteHere;
    return result;
}

// Expects a path without a trailing slash, which would give an empty name. "/a/b" gives "b", "/"
// gives itself, and a path without a slash is used whole.
std::string_view rootName(std::string_view rootPath) {
    if (rootPath == "/") return rootPath;
    const size_t slash = rootPath.rfind('/');
    return slash == std::string_view::npos ? rootPath : rootPath.substr(slash + 1);
}

} // namespace

// "/a/b//" becomes "/a/b". The size test keeps the last character, so "///" becomes "/", and an
// empty path becomes "/" too.
std::string normalizedRootPath(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    return path.empty() ? std::string("/") : std::string(path);
}

ScanTreeBuilder::ScanTreeBuilder(std::string_view rootPath, int32_t rootDevice, uint64_t rootInode,
                                 FileTimestamp rootModified, Limits limits)
    : rootPath_(normalizedRootPath(rootPath)), limits_(limits) {
    // The root starts with one pending listing, its own, which the first appendColumns on it
    // settles.
    NodeAttributes root;
    root.flags = NodeFlags::directory;
    root.modified = rootModified;
    root.inode = rootInode;
    root.device = rootDevice;
    root.pending = 1;
    // Ids must fit Int32 and name offsets UInt32 whatever the caller asks; the root always fits.
    const std::string_view name = rootName(rootPath_);
    // Both limits are clamped before newNode, which checks against them. The lower bounds of one
    // node and the root name's length leave room for the root itself.
    limits_.maxNodes = std::clamp<int64_t>(limits_.maxNodes, 1, std::numeric_limits<int32_t>::max());
    limits_.maxNameBytes = std::clamp<uint64_t>(limits_.maxNameBytes, name.size(), NameTable::maxBytes);
    // Takes id 0 and opens the first block of children, with parent -1. As that block starts at 0,
    // parent() finds a block at or before any id.
    newNode(-1, name, root);
}

// Needs a table that has grown at least once: with indexBits_ at 0 the shift would be by 64 bits,
// which is undefined. insert() therefore checks for growth before calling this.
size_t ScanTreeBuilder::SeenIdentities::slotOf(FileIdentity identity) const {
    // Fibonacci hashing: the top bits of the product spread nearby inode numbers apart.
    const uint64_t hash = std::hash<FileIdentity>{}(identity) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash >> (64 - indexBits_));
}

// At least doubles the table, with 64 slots as the minimum, and puts every used slot in again,
// since an entry's place depends on indexBits_. The nested insert() calls cannot grow the table
// again, because the old entries filled at most half of the smaller one.
void ScanTreeBuilder::SeenIdentities::grow() {
    std::vector<Slot> old = std::exchange(slots_, {});
    indexBits_ = std::max(indexBits_ + 1, 6);
    slots_.resize(size_t(1) << indexBits_);
    // insert() counts each entry anew, so a count left standing would be doubled.
    count_ = 0;
    for (const Slot& slot : old)
        if (slot.used) insert({slot.device, slot.inode});
}

// Returns true the first time an identity is seen and false after that. Collisions move on to the
// next slot, wrapping at the end.
bool ScanTreeBuilder::SeenIdentities::insert(FileIdentity identity) {
    // Keeps the table at most half full, so the probe below always meets a free slot and ends.
    // With 64 slots, the insert after the 32nd entry finds 33 * 2 = 66 > 64 and grows to 128.
    if ((count_ + 1) * 2 > slots_.size()) grow();
    // The slot count is a power of two, so masking wraps the index like a remainder.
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

// Remembers the last answer, so a run of entries on one device asks the table once. An empty
// answer is not reused: the table is asked again.
std::optional<uint16_t> ScanTreeBuilder::deviceIndexOf(int32_t device) {
    if (!lastDeviceIndex_ || device != lastDevice_) {
        lastDeviceIndex_ = devices_.index(device);
        lastDevice_ = device;
    }
    return lastDeviceIndex_;
}

// Adds one row to every column, or returns -1 when a limit or the device table leaves no room. All
// checks come before the first append, so a refusal leaves the columns at equal length. Neither
// sizes nor pending counts are passed on to the ancestors here.
int32_t ScanTreeBuilder::newNode(int32_t parent, std::string_view name, const NodeAttributes& attributes) {
    const int64_t id = nodeCount();
    if (id >= limits_.maxNodes || names_.bytes.size() + name.size() > limits_.maxNameBytes) return -1;
    const std::optional<uint16_t> device = deviceIndexOf(attributes.device);
    if (!device) return -1;

    const auto node = static_cast<int32_t>(id);
    linkChildren(parent, node);
    const bool isFolder = attributes.flags.contains(NodeFlags::directory) || attributes.pending != 0;
    // A plain file gets -1 and no folder record; folderFor() makes one later if it is given
    // children.
    folderOf_.push_back(isFolder ? newFolder(parent, attributes.pending) : -1);
    if (!name.empty()) std::memcpy(names_.bytes.extend(name.size()), name.data(), name.size());
    names_.offsets.push_back(static_cast<uint32_t>(names_.bytes.size()));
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
    return node;
}

// A block is a run of consecutive ids with one parent, ending where the next block starts. If
// parent 2 gets ids 5 and 6, parent 3 gets 7, and parent 2 gets 8, the blocks start at 5, 7 and 8,
// and the record of parent 2 chains the first to the third.
void ScanTreeBuilder::linkChildren(int32_t parent, int32_t first) {
    // Right after more children of the same parent: their block grows.
    if (!blocks_.empty() && blocks_[blocks_.size() - 1].parent == parent) return;
    const auto block = static_cast<int32_t>(blocks_.size());
    // Blocks are appended as ids rise, which keeps them sorted by first id for the binary search
    // in parent().
    blocks_.push_back({first, parent, -1});
    if (parent < 0) return;
    Folder& folder = folderFor(parent);
    if (folder.lastBlock < 0)
        folder.firstBlock = block;
    else
        blocks_[size_t(folder.lastBlock)].next = block;
    folder.lastBlock = block;
}

// Makes the record on first need. The parent has to be looked up through the blocks at that
// moment, as there is no record yet to hold it.
ScanTreeBuilder::Folder& ScanTreeBuilder::folderFor(int32_t node) {
    if (folderOf_[node] < 0) folderOf_[node] = newFolder(parent(node), 0);
    return folders_[size_t(folderOf_[node])];
}

int32_t ScanTreeBuilder::newFolder(int32_t parent, int32_t pending) {
    folders_.push_back({parent, -1, -1, pending});
    return static_cast<int32_t>(folders_.size() - 1);
}

// A node with a folder record has its parent there. For others, the last block starting at or
// before the node names it: with blocks starting at 0, 1 and 7, node 5 finds the block at 7 as the
// first one after it and steps back to the one at 1.
int32_t ScanTreeBuilder::parent(int32_t node) const {
    if (folderOf_[node] >= 0) return folders_[size_t(folderOf_[node])].parent;
    const Block* after = std::upper_bound(blocks_.begin(), blocks_.end(), node,
                                          [](int32_t id, const Block& block) { return id < block.first; });
    return (after - 1)->parent;
}

ScanTreeBuilder::ListingColumns::ListingColumns(ListingColumns&& other) noexcept { *this = std::move(other); }

// The columns are bare pointers into the block, so both sides must be placed again after it
// changes hands. The source is left without room, and its next add() allocates.
ScanTreeBuilder::ListingColumns& ScanTreeBuilder::ListingColumns::operator=(ListingColumns&& other) noexcept {
    nameBytes = std::move(other.nameBytes);
    cloneIDs = std::move(other.cloneIDs);
    block_ = std::move(other.block_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    placeColumns();
    other.placeColumns();
    return *this;
}

// Widest values first, so that every column starts aligned for its values.
void ScanTreeBuilder::ListingColumns::placeColumns() {
    // All columns share one block, each taking capacity_ values. With room for 16 entries the
    // seven 8-byte columns take 128 bytes each, so modifiedNanos starts at byte 896.
    std::byte* next = block_.get();
    const auto place = [&](auto& column) {
        using Value = std::remove_reference_t<decltype(column[0])>;
        column.values_ = reinterpret_cast<Value*>(next);
        next += capacity_ * sizeof(Value);
    };
    place(nameEnds);
    place(logical);
    place(allocated);
    place(dataLength);
    place(modifiedSeconds);
    place(addedSeconds);
    place(inode);
    place(modifiedNanos);
    place(addedNanos);
    place(device);
    place(flags);
    place(ownCategory);
}

// Moves the entries into a larger block. The capacity must be no less than size_, as that many
// values of each column are copied.
void ScanTreeBuilder::ListingColumns::regrow(size_t capacity) {
    // Must match the columns that placeColumns() lays out: a column added there but not here would
    // run past the end of the block.
    constexpr size_t bytesPerEntry = 7 * sizeof(uint64_t) + 3 * sizeof(int32_t) + sizeof(NodeFlags) + sizeof(uint8_t);
    ListingColumns grown;
    grown.block_ = std::make_unique_for_overwrite<std::byte[]>(capacity * bytesPerEntry);
    grown.capacity_ = capacity;
    grown.placeColumns();
    const auto copy = [this](auto& to, const auto& from) {
        // Before the first allocation the source pointers are null, which memcpy does not allow
        // even for zero bytes.
        if (size_ > 0) std::memcpy(to.data(), from.data(), size_ * sizeof(from[0]));
    };
    copy(grown.nameEnds, nameEnds);
    copy(grown.logical, logical);
    copy(grown.allocated, allocated);
    copy(grown.dataLength, dataLength);
    copy(grown.modifiedSeconds, modifiedSeconds);
    copy(grown.addedSeconds, addedSeconds);
    copy(grown.inode, inode);
    copy(grown.modifiedNanos, modifiedNanos);
    copy(grown.addedNanos, addedNanos);
    copy(grown.device, device);
    copy(grown.flags, flags);
    copy(grown.ownCategory, ownCategory);
    // The old block is freed only here, after everything was copied out of it. The column pointers
    // still refer to it until placeColumns() runs.
    block_ = std::move(grown.block_);
    capacity_ = capacity;
    placeColumns();
}

void ScanTreeBuilder::ListingColumns::reserve(size_t entries, size_t nameBytes) {
    if (entries > capacity_) regrow(entries);
    this->nameBytes.reserve(nameBytes);
}

// Keeps the block and its capacity, so the same object can take the next listing without
// allocating its columns again.
void ScanTreeBuilder::ListingColumns::clear() {
    nameBytes.clear();
    cloneIDs.clear();
    size_ = 0;
}

void ScanTreeBuilder::ListingColumns::add(const RawEntry& entry, NodeFlags extraFlags,
                                          std::optional<ItemCategory> category) {
    constexpr size_t smallestRoom = 16;
    // Room starts at 16 entries and doubles, so the cost of copying stays proportional to the
    // entries added.
    if (size_ == capacity_) regrow(std::max(smallestRoom, 2 * capacity_));
    const bool isDirectory = entry.kind == EntryKind::directory;
    NodeFlags entryFlags = callerFlags(extraFlags) | kindFlags(entry.kind) | residencyFlags(entry.residency);
    // An entry whose sharing is unknown counts as not sharing.
    if (entry.mayShareStorage.value_or(false)) entryFlags |= NodeFlags::mayShareStorage;
    // This flag makes countBytes() check whether the file was already counted. Directories are
    // left out whatever their link count.
    if (!isDirectory && entry.linkCount >= 2) entryFlags |= NodeFlags::multipleLinks;
    // A folder that needs no listing counts as listed from the start.
    if (isDirectory && entryFlags.intersects(needsNoListing)) entryFlags |= NodeFlags::listed;
    // Recorded before size_ goes up, so the index is this entry's own. Indexes therefore rise,
    // which appendColumns() and countBytes() rely on.
    if (!isDirectory && entry.fullCloneID) cloneIDs.emplace_back(size_, *entry.fullCloneID);

    const size_t i = size_++;
    const size_t nameStart = nameBytes.size();
    const size_t nameEnd = nameStart + entry.name.size();
    // The size handed to the operation may be the new capacity (libstdc++ 12), so it is not used.
    nameBytes.resize_and_overwrite(nameEnd, [&](char* bytes, size_t) {
        copyShort(bytes + nameStart, entry.name.data(), entry.name.size());
        return nameEnd;
    });
    // Ends are cumulative within this listing: names "ab" and "c" give 2 and 3. They never fall,
    // so fittingCount() can search them by halving.
    nameEnds[i] = nameBytes.size();
    // A directory starts at zero because its size is built up from its contents by rollUp(); a
    // size of its own would be added on top.
    logical[i] = isDirectory ? 0 : entry.logicalSize;
    allocated[i] = isDirectory ? 0 : entry.allocatedSize;
    dataLength[i] = entry.dataLength;
    flags[i] = entryFlags;
    modifiedSeconds[i] = entry.modified.seconds;
    modifiedNanos[i] = entry.modified.nanoseconds;
    // The seconds value alone tells that the time is unknown; the nanoseconds are then 0.
    addedSeconds[i] = entry.added ? entry.added->seconds : FileTimestamp::unknownSeconds;
    addedNanos[i] = entry.added ? entry.added->nanoseconds : 0;
    ownCategory[i] = category ? rawValue(*category) : noCategoryRawValue;
    inode[i] = entry.identity.inode;
    device[i] = entry.identity.device;
}

std::string ScanTreeBuilder::NameColumns::name(int64_t index) const { return text::repairedUtf8(rawName(index)); }

// How many of the entries, from the first, fit the node and name-byte limits.
size_t ScanTreeBuilder::fittingCount(const ListingColumns& entries) const {
    size_t count = std::min<size_t>(entries.size(), static_cast<size_t>(limits_.maxNodes - nodeCount()));
    const uint64_t roomForNames = limits_.maxNameBytes - names_.bytes.size();
    // If the last candidate's name ends within the room, all of them do. Otherwise the first end
    // past the room gives the count: ends 5, 9 and 14 with room for 10 give 2.
    if (count > 0 && entries.nameEnds[count - 1] > roomForNames) {
        const auto past = entries.nameEnds.begin() + std::ptrdiff_t(count);
        count = size_t(std::upper_bound(entries.nameEnds.begin(), past, roomForNames) - entries.nameEnds.begin());
    }
    return count;
}

// Appends the entries that fit, from the first, and returns how many. Even an empty listing
// matters, as it marks the parent listed and settles its wait.
size_t ScanTreeBuilder::appendColumns(int32_t parent, const ListingColumns& entries) {
    // Must be read before any column grows, as it becomes the id of the first entry.
    const int32_t first = nodeCount();
    size_t count = fittingCount(entries);
    // The device table may fill up on the way: entries stop at the first device that does not fit.
    uint16_t* deviceIndexes = deviceIndex_.extend(count);
    for (size_t i = 0; i < count; ++i) {
        const std::optional<uint16_t> index = deviceIndexOf(entries.device[i]);
        if (!index) {
            count = i;
            // The column was extended for all candidates up front, so the unused rows are cut off
            // to keep it as long as the others.
            deviceIndex_.truncate(size_t(first) + count);
            break;
        }
        deviceIndexes[i] = *index;
    }

    if (count > 0) {
        // Skipped for an empty listing, since a block without ids would start at the same id as
        // the block after it.
        linkChildren(parent, first);
        const uint64_t nameBase = names_.bytes.size();
        const size_t byteCount = entries.nameEnds[count - 1];
        if (byteCount > 0) std::memcpy(names_.bytes.extend(byteCount), entries.nameBytes.data(), byteCount);
        uint32_t* offsets = names_.offsets.extend(count);
        // Turns ends within the listing into ends within all names: with 100 bytes already stored,
        // ends 2 and 3 become 102 and 103.
        for (size_t i = 0; i < count; ++i) offsets[i] = static_cast<uint32_t>(nameBase + entries.nameEnds[i]);

        const auto copy = [count](auto& column, const auto& source) {
            std::memcpy(column.extend(count), source.data(), count * sizeof(source[0]));
        };
        copy(logical_, entries.logical);
        copy(allocated_, entries.allocated);
        copy(dataLength_, entries.dataLength);
        copy(flags_, entries.flags);
        copy(modifiedSeconds_, entries.modifiedSeconds);
        copy(modifiedNanos_, entries.modifiedNanos);
        copy(addedSeconds_, entries.addedSeconds);
        copy(addedNanos_, entries.addedNanos);
        copy(ownCategory_, entries.ownCategory);
        copy(inode_, entries.inode);
    }

    // A folder waits for its listing unless it needs none.
    int32_t newWaitingFolders = 0;
    int32_t* folderOf = folderOf_.extend(count);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t raw = entries.flags[i].rawValue;
        folderOf[i] = -1;
        if (!(raw & NodeFlags::directory.rawValue)) continue;
        // add() has already set listed on folders that need no listing, so those start with
        // nothing pending.
        const int32_t waiting = raw & NodeFlags::listed.rawValue ? 0 : 1;
        folderOf[i] = newFolder(parent, waiting);
        newWaitingFolders += waiting;
    }
    for (const auto& [index, cloneID] : entries.cloneIDs) {
        // The indexes rise, so the first one past the cut ends the loop.
        if (index >= count) break;
        fullCloneIDs_.emplace(first + static_cast<int32_t>(index), cloneID);
    }
    const ListingSums sums = countBytes(entries, count);

    if (count < entries.size()) cutShort(parent);
    // Read before the flag is set: only the first listing of a folder settles its own wait. A
    // first listing with three folders to visit changes pending by 3 - 1 = 2, a further batch for
    // the same parent by the full 3.
    const bool wasListed = flags_[parent].contains(NodeFlags::listed);
    flags_[parent] |= NodeFlags::listed;
    const int32_t pendingChange = newWaitingFolders - (wasListed ? 0 : 1);
    rollUp(parent, sums.logical, sums.allocated, sums.categories, pendingChange);
    return count;
}

// The bytes of the first `count` entries, each file's once: further links of a file add nothing,
// further clones no allocated bytes.
ScanTreeBuilder::ListingSums ScanTreeBuilder::countBytes(const ListingColumns& entries, size_t count) {
    // The seen sets outlive a listing, so links and clones are recognised across folders and the
    // one appended first carries the bytes. With two links to a 100-byte file, both nodes show 100
    // but the ancestors gain 100 once.
    ListingSums sums;
    // Advances together with i through the clone list, which is sorted by entry index.
    size_t nextClone = 0;
    for (size_t i = 0; i < count; ++i) {
        const NodeFlags entryFlags = entries.flags[i];
        if (entryFlags.contains(NodeFlags::directory)) continue;
        while (nextClone < entries.cloneIDs.size() && entries.cloneIDs[nextClone].first < i) ++nextClone;
        // Entries without a clone id do not move the cursor past a later clone, so the index must
        // match exactly.
        const bool hasClone = nextClone < entries.cloneIDs.size() && entries.cloneIDs[nextClone].first == i;
        if (entryFlags.contains(NodeFlags::multipleLinks) && !seenLinks_.insert({entries.device[i], entries.inode[i]}))
            continue;
        uint64_t allocatedBytes = entries.allocated[i];
        // Clone ids are compared per device. A repeated clone still adds its logical bytes below.
        if (hasClone && !seenClones_.insert(CloneKey{entries.device[i], entries.cloneIDs[nextClone].second}).second)
            allocatedBytes = 0;
        sums.logical += entries.logical[i];
        sums.allocated += allocatedBytes;
        const uint8_t category = entries.ownCategory[i];
        // Raw values of 8 and above, such as the one for no category, are counted under other and
        // stay within the arrays.
        const size_t counted = category < 8 ? category : rawValue(ItemCategory::other);
        sums.categories.logical[counted] += entries.logical[i];
        sums.categories.allocated[counted] += allocatedBytes;
    }
    return sums;
}

// Packs the entries, appends them and returns the new ids. The result is shorter than the input
// when a limit cut the listing, and its ids match the entries from the first on. Both callbacks
// run for every entry, including those that turn out not to fit.
template <typename FlagsOf, typename CategoryOf>
std::vector<int32_t> ScanTreeBuilder::appendWith(int32_t parent, std::span<const RawEntry> entries, FlagsOf flagsOf,
                                                 CategoryOf categoryOf) {
    ListingColumns columns;
    columns.reserve(entries.size());
    for (const RawEntry& entry : entries) {
        const std::optional<ItemCategory> category = categoryOf(entry);
        columns.add(entry, flagsOf(entry), category);
    }
    // Taken before appending, since the ids given out run on from the current node count.
    const int32_t first = nodeCount();
    std::vector<int32_t> ids(appendColumns(parent, columns));
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = first + static_cast<int32_t>(i);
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

// Adds an entry of which only the name is known. The parent is not marked listed, so its own wait
// still has to be settled by appendColumns() or mark().
int32_t ScanTreeBuilder::appendFailedEntry(int32_t parent, std::string_view name) {
    NodeAttributes attributes;
    attributes.flags = NodeFlags::unreadable;
    const int32_t node = newNode(parent, name, attributes);
    if (node < 0) cutShort(parent);
    return node;
}

// Adds flags and never clears one. A folder still waiting that turns out to need no listing is
// settled here, lowering pending by one on it and each ancestor; as listed is then set, repeating
// the call does not lower it again.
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
    // The set keeps a folder from being recorded twice; the vector keeps the order in which
    // folders were first cut.
    if (cutShortSet_.insert(folder).second) cutShortFolders_.push_back(folder);
}

// Walks from the folder up to and including the root, adding the bytes and the pending change at
// each step.
void ScanTreeBuilder::rollUp(int32_t folder, uint64_t logicalBytes, uint64_t allocatedBytes,
                             const CategoryTotals& categories, int32_t pendingChange) {
    const bool hasBytes = logicalBytes != 0 || allocatedBytes != 0;
    if (!hasBytes && pendingChange == 0) return;
    // The two nodes just below the root on the way up keep live category totals.
    int32_t below = -1, twoBelow = -1;
    for (int32_t node = folder; node >= 0;) {
        // A node that is not a directory keeps its own size even if it has children, but its
        // pending count still changes.
        if (flags_[node].contains(NodeFlags::directory)) {
            logical_[node] += logicalBytes;
            allocated_[node] += allocatedBytes;
        }
        Folder& entry = folderFor(node);
        entry.pending += pendingChange;
        // The root has no parent and is not recorded. For the path 0, 3, 8, 20 starting at 20, the
        // walk ends with below = 3 and twoBelow = 8; starting at 3 only below is set, and at the
        // root neither.
        if (entry.parent >= 0) {
            twoBelow = below;
            below = node;
        }
        node = entry.parent;
    }
    if (!hasBytes) return;
    if (below >= 0) liveCategories_[below] += categories;
    if (twoBelow >= 0) liveCategories_[twoBelow] += categories;
}

std::vector<int32_t> ScanTreeBuilder::children(int32_t node) const {
    std::vector<int32_t> result;
    forEachChild(node, [&result](int32_t child) { result.push_back(child); });
    return result;
}

std::string ScanTreeBuilder::fullPath(int32_t node) const {
    std::vector<std::string_view> leafFirst;
    // Stops at the root, id 0, whose part of the path is rootPath_. Raw names are used, so the
    // path keeps the exact bytes.
    for (; node > 0; node = parent(node)) leafFirst.push_back(names_.rawName(node));
    return joinPathLeafFirst(rootPath_, leafFirst);
}

TreePreview::Item ScanTreeBuilder::previewItem(int32_t node) const {
    TreePreview::Item item;
    item.name = names_.name(node);
    item.path = fullPath(node);
    item.size = {logical_[node], allocated_[node]};
    // A category given to the item itself wins. Otherwise a folder takes the dominant category of
    // its live totals, which exist only for the two levels below the root; deeper folders keep the
    // item's default.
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

// Copies one node from finished trees, with attributes from one and the name from another. Nothing
// is rolled up to the ancestors, and the file is not entered in the seen links or clones.
int32_t ScanTreeBuilder::copyNode(int32_t parent, const ScanTree& attributeTree, int32_t attributeNode,
                                  const ScanTree& nameTree, int32_t nameNode) {
    const ScanTree& source = attributeTree;
    const int32_t at = attributeNode;
    NodeAttributes attributes;
    // Only the bits under the mask are carried over. With listed set, a later appendColumns() or
    // mark() does not settle a wait for this folder.
    attributes.flags = NodeFlags(uint16_t(source.storedFlags(at).rawValue & 0x36FF)) | NodeFlags::listed;
    // A finished folder's size already covers its contents, so only other nodes bring theirs
    // along.
    if (!source.storedFlags(at).contains(NodeFlags::directory)) {
        const SizePair size = source.size(at);
        attributes.logical = size.logical;
        attributes.allocated = size.allocated;
    }
    attributes.dataLength = source.dataLength(at);
    attributes.modified = source.modified(at);
    std::optional<FileTimestamp> added = source.added(at);
    // A scan records no birth time for its root, so a rescanned folder would lose the one the first
    // scan listed; the folder itself (same identity) still has it.
    if (!added && nameTree.identity(nameNode) == source.identity(at)) added = nameTree.added(nameNode);
    if (added) {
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

// Replaces the root's flags and pending count outright, so it has to run before folders that wait
// for a listing are appended or the root is marked; what they recorded there would be lost. The
// root's path, identity and modified time stay as constructed.
void ScanTreeBuilder::copyRootAttributes(const ScanTree& tree) {
    flags_[0] = NodeFlags(uint16_t(tree.storedFlags(0).rawValue & 0x36FF)) | NodeFlags::listed;
    folderFor(0).pending = 0;
    ownCategory_[0] = tree.ownCategoryRaw(0);
    dataLength_[0] = tree.dataLength(0);
    const auto added = tree.added(0);
    addedSeconds_[0] = added ? added->seconds : FileTimestamp::unknownSeconds;
    addedNanos_[0] = added ? added->nanoseconds : 0;
}

// Overwrites the sizes, data length and modified time of one node with those of a node in another
// tree. The ancestors' sizes and the live category totals are not adjusted for the difference.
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
