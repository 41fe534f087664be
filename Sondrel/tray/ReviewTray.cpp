#include "Sondrel/tray/ReviewTray.h"

#include <algorithm>
#include <limits>

#include "Sondrel/tray/SampleBin.h"
#include "Sondrel/tray/SystemBin.h"
#include "Sondrel/tray/TrayPaths.h"

namespace Sondrel {

using Tarnwick::FileIdentity;
using Tarnwick::NodeFlags;

namespace {

// Trees reopened from saved scans are outside input: sums stop at the largest value.
uint64_t saturatingAdd(uint64_t sum, uint64_t value) {
    return value > std::numeric_limits<uint64_t>::max() - sum ? std::numeric_limits<uint64_t>::max() : sum + value;
}

constexpr NodeFlags nothingOnThisComputer{NodeFlags::cloudOnly, NodeFlags::contentsUnknown};
constexpr NodeFlags notFullyListed{NodeFlags::unreadable, NodeFlags::excluded, NodeFlags::incomplete,
                                   NodeFlags::contentsUnknown};

std::string parentPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool isReread(const std::string& path, const std::string& root) {
    return root == "/" || path == root || (path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/');
}

} // namespace

ReviewTray::ReviewTray(QObject* parent) : ReviewTray(TrayDiskServices::live(), std::make_shared<SystemBin>(), parent) {}

ReviewTray::ReviewTray(TrayDiskServices services, std::shared_ptr<BinMoving> bin, QObject* parent)
    : QObject(parent), services_(std::move(services)), bin_(std::move(bin)) {}

ReviewTray::~ReviewTray() = default;

const std::vector<TrayItem>& ReviewTray::items() const {
    observation.access(Property::items);
    return items_;
}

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
    return duplicateGroups_;
}

void ReviewTray::setDuplicateGroups(std::vector<DuplicateGroupRow> groups) {
    if (groups == duplicateGroups_) return;
    storeDuplicateGroups(std::move(groups));
    observation.notify(Property::duplicateGroups);
}

void ReviewTray::storeDuplicateGroups(std::vector<DuplicateGroupRow> groups) {
    if (groups == duplicateGroups_) return;
    duplicateGroups_ = std::move(groups);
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

void ReviewTray::adoptTree(TreePointer tree) {
    const bool emptiesCache = (!tree && tree_) || (tree && (!tree_ || tree_->generation() != tree->generation()));
    if (emptiesCache) linkedInFolder_.clear();
    tree_ = std::move(tree);
}

void ReviewTray::forgetTree() {
    if (tree_) linkedInFolder_.clear();
    tree_.reset();
}

void ReviewTray::setStatus(TrayItem::Status status, std::string_view path) {
    const auto found = std::ranges::find_if(items_, [&](const TrayItem& item) { return item.path == path; });
    if (found == items_.end()) return;
    std::vector<TrayItem> changed = items_;
    changed[static_cast<size_t>(found - items_.begin())].status = status;
    setItems(std::move(changed));
}

bool ReviewTray::isGoneFromScan(const std::string& path, const Tarnwick::ScanTree& tree) const {
    std::string parent = parentPath(path);
    for (;;) {
        if (const std::optional<int32_t> node = tree.nodeAtPath(parent))
            return !tree.flags(*node).intersects(notFullyListed);
        if (parent == tree.rootPath() || parent == "/" || parent.empty()) return true;
        parent = parentPath(parent);
    }
}

void ReviewTray::reread(TreePointer tree) {
    if (!tree) return;
    adoptTree(items_.empty() ? nullptr : tree);
    const std::string& root = tree->rootPath();
    std::vector<TrayItem> items = items_;
    for (TrayItem& item : items) {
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
        for (size_t slash = path.rfind('/'); slash != std::string_view::npos && slash > 0; slash = path.rfind('/', slash - 1))
            if (paths_.contains(path.substr(0, slash))) return true;
        return path.starts_with('/') && paths_.contains("/");
    }
    bool holdsAtOrAncestorOf(std::string_view path) const { return contains(path) || holdsAncestorOf(path); }

private:
    std::unordered_set<std::string_view> paths_;
};

} // namespace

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
        if (item.isFolder()) folders.insert(item.path);
    }
    std::vector<const TrayItem*> topLevel;
    std::vector<bool> covered(present.size());
    for (size_t i = 0; i < present.size(); ++i) {
        covered[i] = folders.holdsAncestorOf(present[i]->path);
        if (!covered[i]) topLevel.push_back(present[i]);
    }
    setEstimate(bytesFreed(topLevel));

    std::vector<TrayWarning> warnings;
    for (const DuplicateGroupRow& group : duplicateGroups_) {
        if (group.copies.empty()) continue;
        const bool every = std::ranges::all_of(
            group.copies, [&](const InsightRow& copy) { return presentPaths.holdsAtOrAncestorOf(copy.path); });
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
    if (wanted.empty() || !tree_) return found;
    for (const TrayItem* item : items) {
        if (!item->isFolder()) continue;
        for (const FileIdentity& identity : linkedIdentitiesInFolder(item->path))
            if (wanted.contains(identity)) found.insert(identity);
    }
    return found;
}

const std::unordered_set<FileIdentity>& ReviewTray::linkedIdentitiesInFolder(const std::string& path) {
    if (const auto cached = linkedInFolder_.find(path); cached != linkedInFolder_.end()) return cached->second;
    std::unordered_set<FileIdentity>& answer = linkedInFolder_[path];
    const std::optional<int32_t> folder = tree_ ? tree_->nodeAtPath(path) : std::nullopt;
    if (!folder) return answer;
    ++folderWalks_;
    // The columns directly: this walk touches every node below the folder once.
    const Tarnwick::ScanTree::ColumnViews columns = tree_->columns();
    constexpr uint16_t linkBits = NodeFlags::multipleLinks.rawValue | NodeFlags::hardLink.rawValue;
    std::vector<int32_t> stack{*folder};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        const int32_t end = columns.firstChild[size_t(node) + 1];
        for (int32_t child = columns.firstChild[size_t(node)]; child < end; ++child) {
            const uint16_t flags = columns.storedFlags[size_t(child)].rawValue;
            if (flags & NodeFlags::directory.rawValue) stack.push_back(child);
            else if ((flags & linkBits) == NodeFlags::multipleLinks.rawValue) answer.insert(tree_->identity(child));
        }
    }
    return answer;
}

void ReviewTray::useSampleServices(TreePointer tree) {
    services_ = TrayDiskServices::sample(tree);
    bin_ = std::make_shared<SampleBin>();
    sample_ = true;
    adoptTree(std::move(tree));
}

} // namespace Sondrel
