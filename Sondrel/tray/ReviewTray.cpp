/*
 * Keeps the items gathered for the Bin, works out what moving them would free and which warnings
 * apply, and carries out the move. recompute() derives the estimate and the warnings from items_
 * and duplicateGroups_, and runs after items are removed or reread and after the groups change. A
 * scan tree, when one is held, gives flags, sizes and hard links; the link walks are cached per
 * folder until the tree changes. A move takes two calls: plan() judges the targets and records the
 * path and identity of what it accepts, then moveToBin() judges them again and moves only what
 * that plan accepted.
 */
#include "Sondrel/tray/ReviewTray.h"

#include <algorithm>
#include <limits>

#include "Sondrel/model/base/SharedLists.h"
#include "Sondrel/tray/FileUrl.h"
#include "Sondrel/tray/FolderWalkOnPool.h"
#include "Sondrel/tray/SampleBin.h"
#include "Sondrel/tray/SystemBin.h"
#include "Sondrel/tray/TrayPaths.h"
#include "Sondrel/shell/system/SystemWorkspace.h"
#include "Tarnwick/platform/FreedesktopTrash.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

using Tarnwick::FileIdentity;
using Tarnwick::NodeFlags;

namespace {

// Trees reopened from saved scans are outside input: sums stop at the largest value.
uint64_t saturatingAdd(uint64_t sum, uint64_t value) {
    // The value is compared with the room left, because sum + value would already have wrapped
    // before it could be tested. With 5 left below the maximum, adding 10 gives the maximum and
    // adding 5 still adds exactly.
    return value > std::numeric_limits<uint64_t>::max() - sum ? std::numeric_limits<uint64_t>::max() : sum + value;
}

// Items with one of these flags count as zero bytes in bytesFreed() and get the cloud-only
// warning. An item of unknown residency is not among them: its size still counts, though notLocal
// below keeps it from moving.
constexpr NodeFlags nothingOnThisComputer{NodeFlags::cloudOnly, NodeFlags::contentsUnknown};
// A folder with one of these flags may hold more than the tree shows, so a name absent below it
// proves nothing about the disk.
constexpr NodeFlags notFullyListed{NodeFlags::unreadable, NodeFlags::excluded, NodeFlags::incomplete,
                                   NodeFlags::contentsUnknown};

// "/a/b" gives "/a", "/a" gives "/", and a path without a slash gives an empty string. "/" is its
// own parent, so a loop that climbs with this must stop there by itself.
std::string parentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The slash after the root is checked as well as the prefix: with root "/data", "/data/x" belongs
// to the scan and "/database" does not. Root "/" is answered first, since the character after it
// is already part of a name.
bool isReread(const std::string& path, const std::string& root) {
    return root == "/" || path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

} // namespace

ReviewTray::ReviewTray(QObject* parent)
    : ReviewTray(TrayDiskServices::live(), std::make_shared<SystemBin>(), std::make_shared<SystemWorkspace>(), parent) {}

ReviewTray::ReviewTray(Executor& walkPool, QObject* parent)
    : ReviewTray(TrayDiskServices::live(), std::make_shared<SystemBin>(), std::make_shared<SystemWorkspace>(), parent) {
    // The live walk is moved out, wrapped and put back, so each later folder check in moveToBin()
    // goes through the pool. The other services stay as the live set made them.
    services_.folderOnDisk = folderWalkOnPool(std::move(services_.folderOnDisk), walkPool);
}

ReviewTray::ReviewTray(TrayDiskServices services, std::shared_ptr<BinMoving> bin, QObject* parent)
    : ReviewTray(std::move(services), std::move(bin), std::make_shared<SystemWorkspace>(), parent) {}

ReviewTray::ReviewTray(TrayDiskServices services, std::shared_ptr<BinMoving> bin,
                       std::shared_ptr<WorkspaceOpening> workspace, QObject* parent)
    : QObject(parent), services_(std::move(services)), bin_(std::move(bin)), workspace_(std::move(workspace)) {}

ReviewTray::~ReviewTray() = default;

// The public getters report the read to `observation`. Methods in this class read the fields
// directly, so their own reads are not reported.
const std::vector<TrayItem>& ReviewTray::items() const {
    observation.access(Property::items);
    return items_;
}

// The new list is built apart and handed over whole, so that it can be compared with the old one.
// Editing items_ in place would leave nothing to compare. The estimate and the warnings are not
// touched: the caller runs recompute().
void ReviewTray::setItems(std::vector<TrayItem> items) { observation.storeOnChange(items_, std::move(items), Property::items); }

uint64_t ReviewTray::estimate() const {
    observation.access(Property::estimate);
    return estimate_;
}

void ReviewTray::setEstimate(uint64_t estimate) { observation.storeOnChange(estimate_, estimate, Property::estimate); }

const std::vector<TrayWarning>& ReviewTray::warnings() const {
    observation.access(Property::warnings);
    return warnings_;
}

void ReviewTray::setWarnings(std::vector<TrayWarning> warnings) {
    observation.storeOnChange(warnings_, std::move(warnings), Property::warnings);
}

const std::vector<DuplicateGroupRow>& ReviewTray::duplicateGroups() const {
    observation.access(Property::duplicateGroups);
    return *duplicateGroups_;
}

const SharedGroups& ReviewTray::sharedDuplicateGroups() const {
    observation.access(Property::duplicateGroups);
    return duplicateGroups_;
}

void ReviewTray::setDuplicateGroups(std::vector<DuplicateGroupRow> groups) {
    // Compared by content, so an equal list in new storage is dropped here. The shared variant
    // below compares storage only, which costs nothing for long lists but lets an equal list in
    // other storage through.
    if (groups == *duplicateGroups_) return;
    setSharedDuplicateGroups(std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(groups)));
}

// Like setDuplicateGroups(), but without the notice for the groups themselves. The estimate and
// the warnings are still set through their own setters in recompute().
void ReviewTray::storeDuplicateGroups(std::vector<DuplicateGroupRow> groups) {
    if (groups == *duplicateGroups_) return;
    storeSharedDuplicateGroups(std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(groups)));
}

void ReviewTray::setSharedDuplicateGroups(SharedGroups groups) {
    if (sameStorage(groups, duplicateGroups_)) return;
    storeSharedDuplicateGroups(std::move(groups));
    // The notice comes last, after recompute(), so whoever reacts to it reads warnings that
    // already match the new groups.
    observation.notify(Property::duplicateGroups);
}

void ReviewTray::storeSharedDuplicateGroups(SharedGroups groups) {
    if (sameStorage(groups, duplicateGroups_)) return;
    // The getters and recompute() dereference duplicateGroups_ without a test, so the pointer must
    // never be null.
    duplicateGroups_ = orEmpty(std::move(groups));
    recompute();
}

bool ReviewTray::contains(std::string_view id) const {
    return std::ranges::any_of(items_, [&](const TrayItem& item) { return item.path == id; });
}

void ReviewTray::remove(std::string_view id) {
    std::vector<TrayItem> kept = items_;
    std::erase_if(kept, [&](const TrayItem& item) { return item.path == id; });
    setItems(std::move(kept));
    recompute();
}

void ReviewTray::remove(const std::set<std::string>& ids) {
    std::vector<TrayItem> kept = items_;
    std::erase_if(kept, [&](const TrayItem& item) { return ids.contains(item.path); });
    setItems(std::move(kept));
    recompute();
}

void ReviewTray::removeAll() {
    setItems({});
    baseline.reset();
    // Dropping the tree also empties the link cache. With no items left, nothing here needs either
    // of them.
    adoptTree(nullptr);
    recompute();
}

void ReviewTray::adoptTree(TreePointer tree) {
    // Cached link sets belong to one generation of the tree. Another pointer to the same
    // generation keeps them; a different generation, or going from a tree to none, clears them.
    // From none to a tree clears them too, as folders asked for without a tree were cached as
    // empty.
    const bool emptiesCache = (!tree && tree_) || (tree && (!tree_ || tree_->generation() != tree->generation()));
    if (emptiesCache) linkedInFolder_.clear();
    tree_ = std::move(tree);
}

void ReviewTray::forgetTree() {
    if (tree_) linkedInFolder_.clear();
    tree_.reset();
}

// Does nothing when the path is no longer in the tray. The estimate and the warnings are not
// recomputed, which matters only for `missing`, the one status recompute() leaves out; moveToBin()
// makes up for it with one recompute at its end.
void ReviewTray::setStatus(TrayItem::Status status, std::string_view path) {
    const auto found = std::ranges::find_if(items_, [&](const TrayItem& item) { return item.path == path; });
    if (found == items_.end()) return;
    std::vector<TrayItem> changed = items_;
    changed[static_cast<size_t>(found - items_.begin())].status = status;
    setItems(std::move(changed));
}

// Climbs to the nearest ancestor the tree knows and asks whether that one was fully listed. For
// /d/a/b/f with /d/a known but not /d/a/b, a complete listing of /d/a means that b and all below
// it are gone. If /d/a was unreadable the answer is false, and the item becomes unchecked instead
// of missing.
bool ReviewTray::isGoneFromScan(const std::string& path, const Tarnwick::ScanTree& tree) const {
    std::string parent = parentPath(path);
    for (;;) {
        if (const std::optional<int32_t> node = tree.nodeAtPath(parent))
            return !tree.flags(*node).intersects(notFullyListed);
        // Without this stop the climb would never end, as the parent of "/" is "/" and the parent
        // of an empty path is empty.
        if (parent == tree.rootPath() || parent == "/" || parent.empty()) return true;
        parent = parentPath(parent);
    }
}

void ReviewTray::reread(TreePointer tree) {
    if (!tree) return;
    // An empty tray keeps no tree, so a large scan is not held in memory for nothing. The
    // parameter stays valid for the rest of the method either way.
    adoptTree(items_.empty() ? nullptr : tree);
    const std::string& root = tree->rootPath();
    std::vector<TrayItem> items = items_;
    for (TrayItem& item : items) {
        // Items outside the scanned root keep their status and values: this scan says nothing
        // about them.
        if (!isReread(item.path, root)) continue;
        const std::optional<int32_t> node = tree->nodeAtPath(item.path);
        if (!node) {
            item.status = isGoneFromScan(item.path, *tree) ? TrayItem::Status::missing : TrayItem::Status::unchecked;
            continue;
        }
        const FileIdentity identity = tree->identity(*node);
        const Tarnwick::SizePair size = tree->size(*node);
        const Tarnwick::FileTimestamp modified = tree->modified(*node);
        // Folders change size whenever anything inside them does; only their identity counts.
        const bool same = identity == item.identity && (item.isFolder() || (size == item.size && modified == item.modified));
        if (!same) item.status = TrayItem::Status::changed;
        else if (item.status == TrayItem::Status::unchecked) item.status = TrayItem::Status::unchanged;
        item.identity = identity;
        item.size = size;
        item.flags = tree->flags(*node);
        item.modified = modified;
    }
    setItems(std::move(items));
    recompute();
}

namespace {

// Paths as a set, to ask for a path and each of its ancestors in turn rather than compare every pair.
class PathSet {
public:
    void reserve(size_t count) { paths_.reserve(count); }
    void insert(std::string_view path) { paths_.insert(path); }
    bool contains(std::string_view path) const { return paths_.contains(path); }
    // Some ancestor of `path` is in the set ("/" being everything's ancestor but its own).
    bool holdsAncestorOf(std::string_view path) const {
        if (paths_.empty() || path == "/") return false;
        // Cuts one name at a time: for /a/b/c it asks for /a/b, then /a. The loop ends at the
        // leading slash, before slash - 1 could wrap around, and "/" is asked for separately
        // below.
        for (size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0; slash = path.rfind('/', slash - 1))
            if (paths_.contains(path.substr(0, slash))) return true;
        return path.starts_with('/') && paths_.contains("/");
    }
    bool holdsAtOrAncestorOf(std::string_view path) const { return contains(path) || holdsAncestorOf(path); }

private:
    // Views only, not copies: the strings behind them must outlive the set and stay unchanged. In
    // recompute() they are the paths in items_.
    std::unordered_set<std::string_view> paths_;
};

} // namespace

// Works on pointers and views into items_, so the list must not be replaced before the warnings
// are built. Missing items take no part in the estimate or in any warning.
void ReviewTray::recompute() {
    std::vector<const TrayItem*> present;
    PathSet folders;
    PathSet presentPaths;
    present.reserve(items_.size());
    presentPaths.reserve(items_.size());
    for (const TrayItem& item : items_) {
        if (item.status == TrayItem::Status::missing) continue;
        present.push_back(&item);
        presentPaths.insert(item.path);
        // Only folders can cover other items, so they get a set of their own. The duplicate check
        // uses presentPaths, where a chosen file counts as well.
        if (item.isFolder()) folders.insert(item.path);
    }
    std::vector<const TrayItem*> topLevel;
    // Runs parallel to `present`: covered[i] belongs to present[i]. It is kept so that the covered
    // warnings below need no second climb through the ancestors.
    std::vector<bool> covered(present.size());
    for (size_t i = 0; i < present.size(); ++i) {
        covered[i] = folders.holdsAncestorOf(present[i]->path);
        if (!covered[i]) topLevel.push_back(present[i]);
    }
    // Covered items are left out because their folder's size already includes them. With a folder
    // of 10 MB and a file of 2 MB inside it, the estimate is 10 MB.
    setEstimate(bytesFreed(topLevel));

    std::vector<TrayWarning> warnings;
    for (const DuplicateGroupRow& group : *duplicateGroups_) {
        // An empty group must be skipped, since all_of is true for an empty list and would raise
        // the warning.
        if (group.copies.empty()) continue;
        // A copy counts as selected when it or a folder above it is in the tray. With copies /a/x
        // and /b/x, the folder /a together with the file /b/x means that no copy would be left.
        const bool every = std::ranges::all_of(
            group.copies, [&](const InsightRow& copy) { return presentPaths.holdsAtOrAncestorOf(copy.path()); });
        if (every) warnings.push_back(TrayWarning::everyCopySelected(group.name));
    }
    for (const TrayItem* item : present)
        if (std::ranges::find(item->tags, ItemTag::reviewFirst) != item->tags.end())
            warnings.push_back(TrayWarning::reviewFirst(item->path));
    for (size_t i = 0; i < present.size(); ++i)
        if (covered[i]) warnings.push_back(TrayWarning::coveredByParent(present[i]->path));
    for (const TrayItem* item : present)
        if (item->flags.intersects(nothingOnThisComputer)) warnings.push_back(TrayWarning::cloudOnly(item->path));
    setWarnings(std::move(warnings));
}

uint64_t ReviewTray::bytesFreed(const std::vector<TrayItem>& items) {
    std::vector<const TrayItem*> pointers;
    pointers.reserve(items.size());
    for (const TrayItem& item : items) pointers.push_back(&item);
    return bytesFreed(pointers);
}

// A folder's size stands for all it holds, so the list must not contain items that lie inside a
// folder of the same list; callers take those out first. Files with several links are set aside
// and added by identity, since their blocks exist once however many names point at them.
uint64_t ReviewTray::bytesFreed(const std::vector<const TrayItem*>& items) {
    uint64_t sum = 0;
    std::vector<const TrayItem*> linked;
    std::vector<const TrayItem*> folders;
    for (const TrayItem* item : items) {
        if (item->isFolder()) folders.push_back(item);
        if (item->flags.intersects(nothingOnThisComputer)) continue;
        if (item->isFolder() || !item->flags.contains(NodeFlags::multipleLinks)) sum = saturatingAdd(sum, item->size.allocated);
        else linked.push_back(item);
    }
    if (linked.empty()) return sum;
    std::unordered_set<FileIdentity> wanted(linked.size() * 2);
    for (const TrayItem* item : linked) wanted.insert(item->identity);
    // Starts with the links that lie inside the listed folders, whose bytes came in with the
    // folder's size. A linked file is then added only if its identity is new: two names of one
    // 4096-byte file add 4096, and none if a listed folder holds a third.
    std::unordered_set<FileIdentity> counted = linkedIdentitiesInside(folders, wanted);
    counted.reserve(counted.size() + linked.size());
    for (const TrayItem* item : linked)
        if (counted.insert(item->identity).second) sum = saturatingAdd(sum, item->size.allocated);
    return sum;
}

std::unordered_set<FileIdentity> ReviewTray::linkedIdentitiesInside(const std::vector<TrayItem>& items,
                                                                    const std::unordered_set<FileIdentity>& wanted) {
    std::vector<const TrayItem*> pointers;
    for (const TrayItem& item : items) pointers.push_back(&item);
    return linkedIdentitiesInside(pointers, wanted);
}

std::unordered_set<FileIdentity> ReviewTray::linkedIdentitiesInside(const std::vector<const TrayItem*>& items,
                                                                    const std::unordered_set<FileIdentity>& wanted) {
    std::unordered_set<FileIdentity> found;
    // Without a tree nothing is known about the insides of folders, so each linked identity in the
    // list is counted once, even if a folder holds it too.
    if (wanted.empty() || !tree_) return found;
    for (const TrayItem* item : items) {
        if (!item->isFolder()) continue;
        for (const FileIdentity& identity : linkedIdentitiesInFolder(item->path))
            if (wanted.contains(identity)) found.insert(identity);
    }
    return found;
}

// The reference stays valid while other folders are added, as an unordered_map does not move its
// elements. It ends when adoptTree() or forgetTree() clears the cache.
const std::unordered_set<FileIdentity>& ReviewTray::linkedIdentitiesInFolder(const std::string& path) {
    if (const auto cached = linkedInFolder_.find(path); cached != linkedInFolder_.end()) return cached->second;
    // The entry is made before the lookup, so a folder the tree does not know is cached as empty
    // and not looked up again.
    std::unordered_set<FileIdentity>& answer = linkedInFolder_[path];
    const std::optional<int32_t> folder = tree_ ? tree_->nodeAtPath(path) : std::nullopt;
    if (!folder) return answer;
    ++folderWalks_;
    // The columns directly: this walk touches every node below the folder once.
    const Tarnwick::ScanTree::ColumnViews columns = tree_->columns();
    // Both bits are masked and compared with multipleLinks alone. A node that also carries
    // hardLink gives a different value and is left out.
    constexpr uint16_t linkBits = NodeFlags::multipleLinks.rawValue | NodeFlags::hardLink.rawValue;
    std::vector<int32_t> stack{*folder};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        // The children of a node are one contiguous run that ends where the next node's run
        // starts. If firstChild[3] is 10 and firstChild[4] is 12, node 3 has the children 10 and
        // 11; equal values mean no children.
        const int32_t end = columns.firstChild[size_t(node) + 1];
        for (int32_t child = columns.firstChild[size_t(node)]; child < end; ++child) {
            const uint16_t flags = columns.storedFlags[size_t(child)].rawValue;
            if (flags & NodeFlags::directory.rawValue) stack.push_back(child);
            else if ((flags & linkBits) == NodeFlags::multipleLinks.rawValue) answer.insert(tree_->identity(child));
        }
    }
    return answer;
}

// The services get their copy of the tree before it is moved into adoptTree(); the other way round
// they would receive a null pointer. The workspace stays the one given at construction.
void ReviewTray::useSampleServices(TreePointer tree) {
    services_ = TrayDiskServices::sample(tree);
    bin_ = std::make_shared<SampleBin>();
    sample_ = true;
    adoptTree(std::move(tree));
}

} // namespace Sondrel

namespace Sondrel {

namespace {

// Wider than nothingOnThisComputer: not knowing whether the bytes are local is enough to refuse a
// move, as moving could then touch something that is only in the cloud.
constexpr NodeFlags notLocal{NodeFlags::cloudOnly, NodeFlags::contentsUnknown, NodeFlags::residencyUnknown};
// contentsUnknown is not repeated here, because reasonFromScan() has already refused such a folder
// through notLocal.
constexpr NodeFlags notListed{NodeFlags::unreadable, NodeFlags::excluded, NodeFlags::incomplete};
// Moving such an item may free less than its size, as other files can hold the same blocks. It is
// still accepted, and plan() names it in mayFreeLittle.
constexpr NodeFlags sharesStorage{NodeFlags::multipleLinks, NodeFlags::mayShareStorage, NodeFlags::clone};

// Tests what lies below the folder, not the folder's own flags, which the caller has checked. An
// explicit stack keeps deep trees off the call stack, and the walk stops at the first hit.
bool subtreeHoldsCloudItems(int32_t folder, const Tarnwick::ScanTree& tree) {
    std::vector<int32_t> stack{folder};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        for (const int32_t child : tree.children(node)) {
            const NodeFlags flags = tree.flags(child);
            if (flags.intersects(notLocal)) return true;
            if (flags.contains(NodeFlags::directory)) stack.push_back(child);
        }
    }
    return false;
}

// The closing slash means that something must follow: an item inside CloudStorage matches, the
// CloudStorage folder itself does not.
bool isInSyncedLocation(std::string_view path) {
    return path.find("/Library/Mobile Documents/") != std::string_view::npos ||
           path.find("/Library/CloudStorage/") != std::string_view::npos;
}

bool isSyncedItem(const TrayItem& item, const std::vector<std::string>& syncedFolders) {
    if (std::ranges::find(item.tags, ItemTag::synced) != item.tags.end()) return true;
    if (isInSyncedLocation(item.path)) return true;
    return isAtOrInside(item.path, syncedFolders);
}

QUrl fileUrl(std::string_view path) { return fileUrlOfBytes(path); }

BinSkip::Held heldOf(Tarnwick::ProtectedPathTable::Place::Kind kind) {
    switch (kind) {
    case Tarnwick::ProtectedPathTable::Place::Kind::home: return BinSkip::Held::home;
    case Tarnwick::ProtectedPathTable::Place::Kind::userFolder: return BinSkip::Held::userFolder;
    case Tarnwick::ProtectedPathTable::Place::Kind::bin: return BinSkip::Held::bin;
    case Tarnwick::ProtectedPathTable::Place::Kind::appFolder: return BinSkip::Held::appFolder;
    case Tarnwick::ProtectedPathTable::Place::Kind::accountHome: return BinSkip::Held::accountHome;
    case Tarnwick::ProtectedPathTable::Place::Kind::system: return BinSkip::Held::system;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new kind is not handled.
    return BinSkip::Held::home;
}

Tarnwick::EntryKind entryKindOf(const TrayItem& item) {
    if (item.isFolder()) return Tarnwick::EntryKind::directory;
    if (item.flags.contains(NodeFlags::symlink)) return Tarnwick::EntryKind::symlink;
    if (item.flags.contains(NodeFlags::special)) return Tarnwick::EntryKind::special;
    return Tarnwick::EntryKind::file;
}

} // namespace

// An empty selection means the whole tray. The result holds copies, which plan() and moveToBin()
// depend on: a status change during their loops replaces items_, and references into it would
// dangle.
std::vector<TrayItem> ReviewTray::targets(const std::vector<std::string>& selection) const {
    // A selection of thousands of rows is looked up by hash, not searched once per item.
    const std::unordered_set<std::string_view> chosenIds(selection.begin(), selection.end());
    std::vector<TrayItem> chosen;
    for (const TrayItem& item : items_) {
        if (item.status == TrayItem::Status::missing) continue;
        if (!selection.empty() && !chosenIds.contains(item.path)) continue;
        chosen.push_back(item);
    }
    // A folder's path is shorter than any path inside it, so /a comes before /a/b. plan() and
    // moveToBin() need this order to recognise items that go with a folder already taken. Equal
    // lengths keep the tray's order.
    std::ranges::stable_sort(chosen, {}, [](const TrayItem& item) { return item.path.size(); });
    return chosen;
}

bool ReviewTray::hasTargets(const std::set<std::string>& selection) const {
    return std::ranges::any_of(items_, [&](const TrayItem& item) {
        return item.status != TrayItem::Status::missing && (selection.empty() || selection.contains(item.path));
    });
}

// Judges by the scan and by a picture of the disk taken once per call of plan() or moveToBin().
// The first reason that applies is the one reported, so the order decides what the user reads. The
// walk through the folder's subtree comes after the cheaper folder checks.
std::optional<BinSkip> ReviewTray::reasonFromScan(const TrayItem& item, const std::optional<std::string>& root,
                                                  const std::string& home, const OnDisk& disk) const {
    using enum BinSkip::Reason;
    const auto skip = [&](BinSkip::Reason reason) { return BinSkip{item.name, reason, {}}; };
    // A later scan found another object at its path: what would move is not what the user gathered.
    if (item.status == TrayItem::Status::changed) return skip(changed);
    if (item.flags.intersects(notLocal)) return skip(cloudOnly);
    // Judged at its own path and wherever another mount of its file system shows it: "/" mounted again
    // at view shows /etc as view/etc.
    const auto isProtected = [&](const std::string& path) { return services_.isProtected(path, root, home); };
    if (isProtected(item.path) || std::ranges::any_of(disk.places.otherPaths(item.path), isProtected))
        return BinSkip::refused(item.name, item.isFolder());
    // Asked by identity, so a protected folder is recognised under a path that no table lists. A
    // match that only holds a place is left for the folder branch, which can name the place.
    const std::optional<ProtectedPlaces::Found> found = disk.places.find(item.identity);
    if (found && found->itself) return BinSkip::refused(item.name, item.isFolder());
    if (item.isFolder()) {
        // What a folder holds goes with it: a mounted drive, or a folder that is never moved, reached by
        // any path (a link, a bind mount) to it or to a folder above it.
        if (disk.drivesInside && disk.drivesInside(item.path)) return skip(holdsDrive);
        if (found) return BinSkip::holding(item.name, heldOf(found->place.kind), lastPathComponent(found->place.path));
        const std::optional<int32_t> node = tree_ ? tree_->nodeAtPath(item.path) : std::nullopt;
        // Without a node the contents cannot be judged, so no folder is accepted while the tray
        // has no tree or the tree does not cover it.
        if (!node) return skip(needsRescan);
        if (tree_->flags(*node).intersects(notListed)) return skip(couldntLookInside);
        if (subtreeHoldsCloudItems(*node, *tree_)) return skip(holdsCloudOnly);
    }
    // A volume answer that cannot be read counts as a volume.
    if (services_.isVolume(item.path).value_or(true)) return BinSkip::refused(item.name, item.isFolder());
    return std::nullopt;
}

// Taken once and shared by all items of a call, as finding the places and mounts again for each
// item would be repeated work. Either service may be unset; then the places stay empty or the
// drive check is skipped.
ReviewTray::OnDisk ReviewTray::onDiskNow(const std::string& home) const {
    OnDisk disk;
    if (services_.protectedPlaces) disk.places = services_.protectedPlaces(home);
    if (services_.drivesInside) disk.drivesInside = services_.drivesInside();
    return disk;
}

TrayItemOnDisk ReviewTray::onDisk(const TrayItem& item) const {
    // The logical size stands in for the data length when the tree has no node for the item, and
    // the birth time then stays unset.
    TrayItemOnDisk check{item, item.size.logical, std::nullopt};
    if (const std::optional<int32_t> node = tree_ ? tree_->nodeAtPath(item.path) : std::nullopt) {
        check.dataLength = tree_->dataLength(*node);
        check.born = tree_->added(*node);
    }
    return check;
}

// Besides answering, it writes the finding into the tray through setStatus(), which replaces
// items_. The item passed in must therefore be a copy if the caller goes on using it.
std::optional<BinSkip::Reason> ReviewTray::reasonOnDisk(const TrayItem& item) {
    switch (services_.itemOnDisk(onDisk(item))) {
    case Tarnwick::ValidationOutcome::missing:
        setStatus(TrayItem::Status::missing, item.path);
        return BinSkip::Reason::gone;
    case Tarnwick::ValidationOutcome::changed:
        setStatus(TrayItem::Status::changed, item.path);
        return BinSkip::Reason::changed;
    case Tarnwick::ValidationOutcome::same: return std::nullopt;
    }
    return BinSkip::Reason::changed;
}

// Moves nothing and changes nothing in the tray; what it accepts is the list that moveToBin()
// later checks against.
BinPlan ReviewTray::plan(const std::vector<std::string>& selection, std::optional<std::string> root,
                         const std::string& home) {
    BinPlan plan;
    const std::vector<TrayItem> chosen = targets(selection);
    const OnDisk disk = onDiskNow(home);
    std::vector<TrayItem> accepted;
    for (const TrayItem& item : chosen) {
        if (std::optional<BinSkip> skip = reasonFromScan(item, root, home, disk)) {
            plan.leftOut.push_back(std::move(*skip));
            continue;
        }
        // Only accepted folders cover their contents. If /a was left out, /a/b is judged by itself
        // and can still be accepted.
        if (isInsideFolderItem(item.path, accepted)) {
            ++plan.inside;
            continue;
        }
        accepted.push_back(item);
    }
    const std::vector<std::string> synced = services_.syncedFolders();
    for (const TrayItem& item : accepted) {
        plan.names.push_back(item.name);
        // Path and identity together are what moveToBin() compares, so an object that has since
        // taken the same path does not pass as confirmed.
        plan.accepted.push_back({item.path, item.identity});
        if (item.flags.intersects(sharesStorage)) plan.mayFreeLittle.push_back(item.name);
        if (isSyncedItem(item, synced)) plan.synced = true;
    }
    plan.total = bytesFreed(accepted);
    for (const TrayWarning& warning : warnings_) {
        const bool concernsTarget = std::ranges::any_of(chosen, [&](const TrayItem& item) { return item.path == warning.payload; });
        // The payload of an everyCopySelected warning is a group name, not a path, so it could not
        // match a target and is passed on whatever is selected. The other warnings carry a path
        // and stay only if that item is a target.
        if (warning.kind == TrayWarning::Kind::everyCopySelected || concernsTarget) plan.warnings.push_back(warning);
    }
    return plan;
}

// Each item passes the scan's reasons, the confirmed plan, the disk check and, for folders, a walk
// of the contents before the Bin is asked. An item that fails is recorded in `skipped` and the
// loop goes on, so one refusal does not stop the others.
ReviewTray::MoveResult ReviewTray::moveToBin(const BinPlan& confirmed, const std::vector<std::string>& selection,
                                             std::optional<std::string> root, const std::string& home) {
    MoveResult result;
    std::vector<TrayItem> moved;
    // The moved items as they left: a folder with the bytes measured right before it moved.
    std::vector<TrayItem> left;
    const OnDisk disk = onDiskNow(home);
    for (const TrayItem& item : targets(selection)) {
        if (isInsideFolderItem(item.path, moved)) continue; // it went with its folder
        const auto skip = [&](BinSkip::Reason reason) { result.skipped.push_back({item.name, reason, {}}); };
        if (std::optional<BinSkip> fromScan = reasonFromScan(item, root, home, disk)) {
            result.skipped.push_back(std::move(*fromScan));
            continue;
        }
        // Only what the user confirmed moves, and only as the object the plan saw.
        const auto planned = std::ranges::find(confirmed.accepted, item.path, &PlannedItem::path);
        // Fails for an item gathered after the plan was made, and for one whose identity a reread
        // has replaced since.
        if (planned == confirmed.accepted.end() || planned->identity != item.identity) {
            skip(BinSkip::Reason::changed);
            continue;
        }
        if (const std::optional<BinSkip::Reason> reason = reasonOnDisk(item)) {
            skip(*reason);
            continue;
        }
        // A separate copy takes the measured size, while `moved` keeps the item as scanned. Only
        // the sum of freed bytes uses the measure.
        TrayItem leaving = item;
        if (item.isFolder()) {
            const FolderOnDisk folder = services_.folderOnDisk(item.path);
            if (folder.finding == FolderOnDisk::Finding::mountedDrive) {
                skip(BinSkip::Reason::holdsDrive);
                continue;
            }
            if (folder.finding == FolderOnDisk::Finding::unreadable) {
                skip(BinSkip::Reason::couldntLookInside);
                continue;
            }
            // Mounted drives and unreadable folders are handled above, so any other finding is
            // reported as cloud-only contents.
            if (folder.finding != FolderOnDisk::Finding::nothing) {
                skip(BinSkip::Reason::holdsCloudOnly);
                continue;
            }
            // The user chose the folder, so it moves as it is now; what it frees is what it holds now.
            if (folder.allocated) leaving.size.allocated = *folder.allocated;
        } else if (services_.datalessOnDisk(item.path)) {
            skip(BinSkip::Reason::cloudOnly);
            continue;
        }
        // The walk of a big folder takes a while: the item is checked again right before it moves.
        if (item.isFolder()) {
            if (const std::optional<BinSkip::Reason> reason = reasonOnDisk(item)) {
                skip(*reason);
                continue;
            }
        }
        // The identity and kind go along with the path, so the mover can tell when another object
        // stands there. It reports that as `replaced`, which marks the item changed and does not
        // count as a failed move.
        auto binned = bin_->moveToBin({item.path, item.identity, entryKindOf(item)});
        if (!binned) {
            if (binned.error().replaced) {
                setStatus(TrayItem::Status::changed, item.path);
                skip(BinSkip::Reason::changed);
            } else {
                result.skipped.push_back(BinSkip::failedWith(item.name, binned.error().reason));
            }
            continue;
        }
        BinMoved entry{item.path, item.name, binned->path, false, binned->holdsDrive};
        if (entry.binPath) {
            const std::optional<FileIdentity> inBin = services_.identityOnDisk(*entry.binPath);
            // Compares what arrived with what was scanned. If the identity in the Bin cannot be
            // read the flag stays false, so it speaks only of a proven difference.
            entry.notTheScannedItem = inBin && *inBin != item.identity;
        }
        result.moved.push_back(std::move(entry));
        moved.push_back(item);
        left.push_back(std::move(leaving));
    }
    // The scan's figures where nothing changed (a file that changed does not move; a folder's measure
    // equals the scan's when nothing in it did), else the measure taken right before the move.
    result.freed = bytesFreed(left);
    // Items inside a moved folder leave the tray too, whether or not they were selected, as their
    // paths went with the folder. They are counted in alsoRemoved; skipped items stay.
    std::vector<TrayItem> kept;
    for (const TrayItem& item : items_) {
        const bool wasMoved = std::ranges::any_of(moved, [&](const TrayItem& m) { return m.path == item.path; });
        if (wasMoved) continue;
        if (isInsideFolderItem(item.path, moved)) {
            ++result.alsoRemoved;
            continue;
        }
        kept.push_back(item);
    }
    setItems(std::move(kept));
    recompute();
    return result;
}

// Shows the items that are still the gathered objects. Paths with nothing on disk are passed over,
// and those that now hold another object are marked changed and not shown.
ActionOutcome ReviewTray::showAllInFinder(WorkspaceOpening::Shown shown) {
    std::vector<const TrayItem*> kept;
    std::vector<std::string> changedPaths;
    for (const TrayItem& item : items_) {
        if (item.status == TrayItem::Status::missing) continue;
        const std::optional<FileIdentity> identity = services_.identityOnDisk(item.path);
        if (!identity) continue;
        if (*identity != item.identity) changedPaths.push_back(item.path);
        else kept.push_back(&item);
    }
    QList<QUrl> urls;
    std::unordered_set<std::string> parents;
    for (const TrayItem* item : kept) {
        urls << fileUrl(item->path);
        parents.insert(parentPath(item->path));
    }
    // Must come after the URLs and parents are built: setStatus() replaces items_, and `kept`
    // points into it. The changed paths were copied for the same reason.
    for (const std::string& path : changedPaths) setStatus(TrayItem::Status::changed, path);
    if (urls.isEmpty()) return ActionOutcome::of(ActionOutcome::Case::missing);
    // Counts distinct parent folders, not items: twenty files in one folder raise no question, six
    // files in six folders do. A refusal still leaves the changed marks in place.
    if (parents.size() >= 6 && !confirmManyFolders(static_cast<int>(parents.size())))
        return ActionOutcome::of(ActionOutcome::Case::cancelledByUser);
    workspace_->revealInFinder(urls, std::move(shown));
    return ActionOutcome::of(ActionOutcome::Case::done);
}

// Entries without a known path in the Bin are passed over. If none has one, the workspace is not
// called and `shown` is not handed on.
void ReviewTray::revealInBin(const std::vector<BinMoved>& moved, WorkspaceOpening::Shown shown) {
    QList<QUrl> urls;
    for (const BinMoved& entry : moved)
        if (entry.binPath) urls << fileUrl(*entry.binPath);
    if (!urls.isEmpty()) workspace_->revealInFinder(urls, std::move(shown));
}

// The copy shares the services, the Bin and the workspace but starts without items or a tree, so
// folders are refused in it until it gets one. The groups are shared by pointer and stored without
// a notice of their own.
std::unique_ptr<ReviewTray> ReviewTray::scratchCopy() const {
    auto copy = std::make_unique<ReviewTray>(services_, bin_, workspace_);
    copy->sample_ = sample_;
    copy->storeSharedDuplicateGroups(duplicateGroups_);
    return copy;
}

// Takes out the moved paths and all that lies inside them, by path alone. Nothing on disk is
// asked, and an empty list returns before any work.
void ReviewTray::removeMoved(const std::vector<BinMoved>& moved) {
    if (moved.empty()) return;
    std::vector<std::string> paths;
    for (const BinMoved& entry : moved) paths.push_back(entry.path);
    std::vector<TrayItem> kept;
    for (const TrayItem& item : items_)
        if (!isAtOrInside(item.path, paths)) kept.push_back(item);
    setItems(std::move(kept));
    recompute();
}

} // namespace Sondrel
