// Turning a builder into the immutable tree. Linear in the node count apart from sorting the
// members of hard-link and clone groups; full paths are built only for members of such groups.
//
// A builder appends each listing as one block of consecutive ids, and listings arrive roughly
// level by level, so the breadth-first order is a short list of runs of consecutive builder ids:
// columns are copied run by run. A builder that finishing may consume hands its columns' pages
// over to the tree's columns as soon as it no longer needs them.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <span>
#include <thread>

#include "Tarnwick/model/CategoryTotals.h"
#include "Tarnwick/model/CloneKey.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/support/RunAside.h"
#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Tarnwick {

namespace {

// Flags kept from the builder: hard link, incomplete and clone are decided again here.
constexpr uint16_t keptBuilderFlags = 0x76FF;
// A folder with none of these was found but never listed.
constexpr uint16_t listedOrNeedsNone = 0x4640;
constexpr uint8_t otherCategory = 6;

bool isDirectory(NodeFlags flags) { return flags.contains(NodeFlags::directory); }

// Of each group of equal keys, every member but the one with the byte-wise smallest full path (the
// lower id on equal paths) gets `mark`.
template <typename Key, typename PathOf>
void markAllButSmallestPath(std::vector<std::pair<Key, int32_t>>& members, NodeFlags mark,
                            ScanTreeColumn<NodeFlags>& flags, PathOf pathOf) {
    std::sort(members.begin(), members.end());
    for (size_t start = 0; start < members.size();) {
        size_t end = start + 1;
        while (end < members.size() && members[end].first == members[start].first) ++end;
        if (end - start >= 2) {
            int32_t keeper = members[start].second;
            std::string keeperPath = pathOf(keeper);
            for (size_t i = start + 1; i < end; ++i) {
                std::string path = pathOf(members[i].second);
                // Members are in id order within a group, so only a strictly smaller path wins.
                if (text::byteCompare(path, keeperPath) < 0) {
                    keeper = members[i].second;
                    keeperPath = std::move(path);
                }
            }
            for (size_t i = start; i < end; ++i)
                if (members[i].second != keeper) flags[size_t(members[i].second)] |= mark;
        }
        start = end;
    }
}

// Gives a consumed builder column's pages back while it is read once, piece by piece and in any
// order: each stretch of pages goes as soon as every element in it has been read. Does nothing for
// a builder that is only read.
template <typename T>
class ReadOnce {
public:
    explicit ReadOnce(ScanTreeColumn<T>* column) : column_(column) {
        if (!column_) return;
        const size_t size = column_->size();
        left_.assign((size + perStretch - 1) / perStretch, perStretch);
        if (size % perStretch != 0) left_.back() = size % perStretch;
    }

    // Elements [first, last) have been read for the last time.
    void read(size_t first, size_t last) {
        if (!column_) return;
        while (first < last) {
            const size_t stretch = first / perStretch;
            const size_t stretchEnd = std::min((stretch + 1) * perStretch, column_->size());
            const size_t end = std::min(last, stretchEnd);
            left_[stretch] -= end - first;
            if (left_[stretch] == 0) column_->discard(stretch * perStretch, stretchEnd);
            first = end;
        }
    }

private:
    // Large enough that giving pages back costs few system calls (each makes every other core drop
    // its cached mappings of the process), small enough that little waits.
    static constexpr size_t perStretch = 1024 * 1024 / sizeof(T);

    ScanTreeColumn<T>* column_;
    std::vector<size_t> left_;
};

} // namespace

ScanTree::ScanTree(const ScanTreeBuilder& builder) : rootPath_(builder.rootPath()), generation_(nextTreeGeneration()) {
    finish(builder, nullptr);
}

ScanTree::ScanTree(ScanTreeBuilder&& builder) : rootPath_(builder.rootPath()), generation_(nextTreeGeneration()) {
    finish(builder, &builder);
}

namespace {

// Below this many nodes the copies are not worth a thread each.
constexpr size_t parallelFrom = 100'000;

// Nodes numbered at once when none of them has children.
constexpr int32_t numberedAtOnce = 8;

// Whether none of `numberedAtOnce` nodes, given by their entries in `folders` (-1 for none), has children.
template <typename Folder>
bool noneHasChildren(const int32_t* folderOf, const Folder* folders) {
    int32_t all = -1;
    for (int32_t i = 0; i < numberedAtOnce; ++i) all &= folderOf[i];
    if (all < 0) return true;
    for (int32_t i = 0; i < numberedAtOnce; ++i)
        if (folderOf[i] >= 0 && folders[folderOf[i]].firstBlock >= 0) return false;
    return true;
}

// Runs `work` on a thread of its own when `parallel` (and a thread can be had), else at once; the
// result is waited for.
template <typename Work>
std::future<void> started(bool parallel, Work work) {
    if (parallel) return runAside(work);
    work();
    return {};
}

// Does `work(first, last)` for stretches that cover [0, count) on the team's threads: backing
// separate stretches of pages goes on side by side.
template <typename Work>
void inStretches(size_t count, WorkTeam& team, const Work& work) {
    const size_t pieces = team.size();
    team.run(pieces, [&](size_t piece) { work(count * piece / pieces, count * (piece + 1) / pieces); });
}

// The pieces each copy of a large tree is split into, for the finishing team's threads to take as
// they come free.
constexpr size_t piecesPerCopy = 8;

// Where each piece of the runs begins, the pieces holding about as many nodes each, and where the
// last ends.
template <typename Run>
std::vector<size_t> runPieces(const std::vector<Run>& runs, size_t n, size_t pieces) {
    std::vector<size_t> starts{0};
    size_t r = 0;
    for (size_t piece = 1; piece < pieces; ++piece) {
        while (r < runs.size() && size_t(runs[r].to) + size_t(runs[r].length) <= n * piece / pieces) ++r;
        starts.push_back(r);
    }
    starts.push_back(runs.size());
    return starts;
}

} // namespace

void ScanTree::finish(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed) {
    const auto n = size_t(builder.nodeCount());
    const bool parallel = n >= parallelFrom;
    // Threads kept for the whole of finishing: the bottom-up pass splits even narrow levels among
    // them, which would not pay for a thread start each. Half the cores, as copies run beside them
    // on threads of their own, and a piece whose thread loses its core holds up its whole level.
    // Made on another thread while the nodes are numbered.
    std::optional<WorkTeam> team;
    // The tree holds more than the builder. The new pages it needs first, the child starts and the
    // pages of the first wide column, are backed on that thread too.
    firstChild_ = ScanTreeColumn<int32_t>::inRegion(MappedRegion(), n + 1);
    MappedRegion widePages;
    // Most trees hold no hard links and no clones: then no group needs marking, and the inodes,
    // which only the groups read, are copied beside the bottom-up pass rather than before it.
    bool groupsWanted = !builder.fullCloneIDs().empty();
    std::future<void> pagesReady = started(parallel, [&] {
        if (consumed) {
            // What only the running scan needed goes first; numbering does not read it.
            consumed->liveCategories_ = {};
            consumed->seenClones_ = {};
            consumed->seenLinks_ = {};
        }
        team.emplace(parallel ? std::max(std::thread::hardware_concurrency() / 2, 2u) - 1 : 0);
        if (!groupsWanted) {
            groupsWanted = std::ranges::any_of(builder.flags(), [](NodeFlags flags) {
                return flags.contains(NodeFlags::multipleLinks);
            });
        }
        inStretches(n + 1, *team, [&](size_t first, size_t last) { firstChild_.populate(first, last); });
        if (n * sizeof(uint64_t) <= ScanTreeColumn<uint64_t>::vectorLimit) return;
        widePages.resize(n * sizeof(uint64_t));
        inStretches(n, *team, [&](size_t first, size_t last) {
            widePages.populate(first * sizeof(uint64_t), last * sizeof(uint64_t));
        });
    });
    NewOrder order;
    order.runs = numberBreadthFirst(builder, n);
    order.pieces = runPieces(order.runs, n, parallel ? piecesPerCopy : 1);
    waitFor(pagesReady);
    MappedRegion folderPages;
    if (consumed) {
        folderPages = consumed->folderOf_.takeRegion();
        consumed->folders_ = {};
        consumed->blocks_ = {};
    }
    // The names on a thread of their own. Only paths need them, so they are waited for just before
    // a path is first built, or at the end.
    std::future<void> names = started(parallel, [&] { copyNames(builder, consumed, n, order.runs); });
    // The columns the bottom-up pass and the groups read come first, the narrow ones beside the wide
    // ones; the others, and the parents, follow in the pages the wide ones leave, while this thread
    // goes on.
    std::future<void> narrow =
        started(parallel, [&] { copyNarrowColumns(builder, consumed, n, order, std::move(folderPages), *team); });
    MappedRegion pages =
        copyWideColumnsReadFirst(builder, consumed, n, order, std::move(widePages), groupsWanted, *team);
    std::future<void> rest = started(parallel, [&] {
        copyOtherColumns(builder, consumed, n, order, std::move(pages), !groupsWanted, *team);
    });
    waitFor(narrow);
    const auto pathsReady = [&] {
        waitFor(rest);
        waitFor(names);
        if (consumed) consumed->names_ = {};
    };
    devices_ = builder.devices();
    if (groupsWanted) markLinkAndCloneGroups(builder, order.runs, pathsReady);
    if (consumed) consumed->fullCloneIDs_ = {};
    const bool cloudRelated = rollUpBottomUp(*team);
    pathsReady();
    if (cloudRelated) cloudSplit_ = CloudSplit::compute(parents_, storedFlags_, logical_);
}

// Fills the child starts, whose room the caller made, and returns where each builder node goes.
std::vector<ScanTree::Run> ScanTree::numberBreadthFirst(const ScanTreeBuilder& builder, size_t count) {
    const auto n = static_cast<int32_t>(count);
    const int32_t* builderFolderOf = builder.folderOf_.data();
    const ScanTreeBuilder::Folder* builderFolders = builder.folders_.data();
    const ScanTreeBuilder::Block* builderBlocks = builder.blocks_.data();
    const NodeFlags* builderFlags = builder.flags_.data();

    std::vector<Run> runs{{0, 0, 1}};
    int32_t numbered = 1;
    int32_t m = 0;
    // The last run grows while it is walked, so its length is read again at every step.
    // Runs jump through the builder's columns, so the next ones are fetched ahead, and so are the
    // folder entries of nodes a few places ahead.
    const auto fetchRun = [&](size_t r) {
        if (r >= runs.size()) return;
        __builtin_prefetch(builderFlags + runs[r].from);
        __builtin_prefetch(builderFolderOf + runs[r].from);
    };
    constexpr int32_t foldersAhead = 4;
    for (size_t r = 0; r < runs.size(); ++r) {
        fetchRun(r + 2);
        for (int32_t k = 0; k < runs[r].length;) {
            const int32_t node = runs[r].from + k;
            // Most nodes are files: a chunk of them without children is numbered at once.
            if (k + numberedAtOnce <= runs[r].length && noneHasChildren(builderFolderOf + node, builderFolders)) {
                std::fill_n(firstChild_.data() + m, numberedAtOnce, numbered);
                k += numberedAtOnce;
                m += numberedAtOnce;
                continue;
            }
            if (k + foldersAhead < runs[r].length) {
                const int32_t ahead = builderFolderOf[node + foldersAhead];
                if (ahead >= 0) __builtin_prefetch(builderFolders + ahead);
            }
            firstChild_[size_t(m)] = numbered;
            const int32_t folder = builderFolderOf[node];
            for (int32_t block = folder < 0 ? -1 : builderFolders[folder].firstBlock; block >= 0;
                 block = builderBlocks[block].next) {
                const int32_t child = builderBlocks[block].first;
                const int32_t length = builder.blockEnd(block) - child;
                Run& tail = runs.back();
                if (child == tail.from + tail.length) {
                    tail.length += length;
                } else {
                    runs.push_back({child, numbered, length});
                }
                numbered += length;
            }
            ++k;
            ++m;
        }
    }
    firstChild_[size_t(n)] = n;
    return runs;
}

namespace {

// A builder column in the new order: in `pages`, resized to fit, or taken over whole when the
// order is the builder's own and the builder is consumed. A consumed builder's column then leaves
// its own pages in `pages` for the next.
template <typename NewOrder, typename T>
ScanTreeColumn<T> inNewOrder(const ScanTreeColumn<T>& source, ScanTreeColumn<T>* consumed, const NewOrder& order,
                             size_t n, MappedRegion& pages, WorkTeam& team) {
    const auto& runs = order.runs;
    if (consumed && runs.size() == 1 && size_t(runs[0].length) == n) {
        ScanTreeColumn<T> whole = std::move(*consumed);
        whole.shrinkToFit();
        return whole;
    }
    const bool fresh = !pages.data();
    ScanTreeColumn<T> result = ScanTreeColumn<T>::inRegion(std::move(pages), n);
    if (fresh) result.populate();
    T* to = result.data();
    const T* from = source.data();
    team.run(order.pieces.size() - 1, [&](size_t piece) {
        for (size_t r = order.pieces[piece]; r < order.pieces[piece + 1]; ++r)
            std::memcpy(to + runs[r].to, from + runs[r].from, size_t(runs[r].length) * sizeof(T));
    });
    if (consumed) pages = consumed->takeRegion();
    return result;
}

} // namespace

// Columns are copied one after the other, each in the pages of the builder column copied before
// it, so that the builder gives back what the tree takes; in each chain the widest come first, so
// that its pages only ever shrink.

// The narrow columns the bottom-up pass and the groups read, in the builder's folder column; then
// the bottom-up pass's own columns: its categories in the pages the last copy leaves, and its item
// counts in new pages, backed now that the copies have given some back.
void ScanTree::copyNarrowColumns(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                                 const NewOrder& order, MappedRegion&& folderPages, WorkTeam& team) {
    MappedRegion pages = std::move(folderPages);
    const auto take = [&](auto ScanTreeBuilder::*member) {
        return inNewOrder(builder.*member, consumed ? &(consumed->*member) : nullptr, order, n, pages, team);
    };
    storedFlags_ = take(&ScanTreeBuilder::flags_);
    // A folder never listed is marked "incomplete here".
    for (NodeFlags& flags : storedFlags_) {
        const uint16_t raw = flags.rawValue;
        flags.rawValue = uint16_t(raw & keptBuilderFlags);
        if ((raw & NodeFlags::directory.rawValue) && !(raw & listedOrNeedsNone))
            flags.rawValue |= NodeFlags::incompleteHere.rawValue;
    }
    deviceIndex_ = take(&ScanTreeBuilder::deviceIndex_);
    ownCategory_ = take(&ScanTreeBuilder::ownCategory_);
    categories_ = ScanTreeColumn<uint8_t>::inRegion(std::move(pages), n);
    itemCounts_ = ScanTreeColumn<uint32_t>::inRegion(MappedRegion(), n);
    itemCounts_.populate();
}

// The wide columns the bottom-up pass reads, and the inodes when the groups need them, in
// `widePages`. Returns the pages the last one leaves.
MappedRegion ScanTree::copyWideColumnsReadFirst(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                                                const NewOrder& order, MappedRegion&& widePages, bool withInodes,
                                                WorkTeam& team) {
    MappedRegion pages = std::move(widePages);
    const auto take = [&](auto ScanTreeBuilder::*member) {
        return inNewOrder(builder.*member, consumed ? &(consumed->*member) : nullptr, order, n, pages, team);
    };
    // Folder sizes among these are summed again by the bottom-up pass.
    logical_ = take(&ScanTreeBuilder::logical_);
    allocated_ = take(&ScanTreeBuilder::allocated_);
    if (withInodes) inodes_ = take(&ScanTreeBuilder::inode_);
    return pages;
}

// The columns nothing reads while finishing (the inodes too when `withInodes`), then the parents,
// in the pages the last of them leaves.
void ScanTree::copyOtherColumns(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                                const NewOrder& order, MappedRegion&& widePages, bool withInodes, WorkTeam& team) {
    MappedRegion pages = std::move(widePages);
    const auto take = [&](auto ScanTreeBuilder::*member) {
        return inNewOrder(builder.*member, consumed ? &(consumed->*member) : nullptr, order, n, pages, team);
    };
    if (withInodes) inodes_ = take(&ScanTreeBuilder::inode_);
    dataLengths_ = take(&ScanTreeBuilder::dataLength_);
    modifiedSeconds_ = take(&ScanTreeBuilder::modifiedSeconds_);
    addedSeconds_ = take(&ScanTreeBuilder::addedSeconds_);
    modifiedNanos_ = take(&ScanTreeBuilder::modifiedNanos_);
    addedNanos_ = take(&ScanTreeBuilder::addedNanos_);
    fillParents(std::move(pages), n, order.pieces.size() - 1, team);
}

// Each node's parent, from where the children of each node begin.
void ScanTree::fillParents(MappedRegion&& pages, size_t n, size_t pieces, WorkTeam& team) {
    parents_ = ScanTreeColumn<int32_t>::inRegion(std::move(pages), n);
    int32_t* parents = parents_.data();
    parents[0] = -1;
    team.run(pieces, [&](size_t piece) {
        for (size_t m = n * piece / pieces; m < n * (piece + 1) / pieces; ++m)
            std::fill(parents + firstChild_[m], parents + firstChild_[m + 1], static_cast<int32_t>(m));
    });
}

// The names' bytes and where each name ends, run by run, side by side, each copy giving back the
// pages of the builder column it alone reads as it goes.
void ScanTree::copyNames(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                         const std::vector<Run>& runs) {
    // Where each run's names lie, read before any offset is given back.
    const ScanTreeColumn<uint32_t>& offsets = builder.names_.offsets;
    std::vector<NameSpan> spans;
    spans.reserve(runs.size());
    for (const Run& run : runs) spans.push_back({offsets[size_t(run.from)], offsets[size_t(run.from + run.length)]});
    std::future<void> bytes = started(n >= parallelFrom, [&] { copyNameBytes(builder, consumed, spans); });
    copyNameOffsets(builder, consumed, n, runs, spans);
    waitFor(bytes);
}

void ScanTree::copyNameBytes(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed,
                             const std::vector<NameSpan>& spans) {
    const ScanTreeColumn<uint8_t>& from = builder.names_.bytes;
    ReadOnce<uint8_t> read(consumed ? &consumed->names_.bytes : nullptr);
    names_.bytes.clear();
    names_.bytes.reserve(from.size());
    MappedRegion::populate(names_.bytes.data(), names_.bytes.capacity());
    for (const NameSpan& span : spans) {
        names_.bytes.insert(names_.bytes.end(), from.data() + span.first, from.data() + span.last);
        read.read(span.first, span.last);
    }
}

// A run's first offset is its span's start, so each run reads only the offsets where its own names
// end.
void ScanTree::copyNameOffsets(const ScanTreeBuilder& builder, ScanTreeBuilder* consumed, size_t n,
                               const std::vector<Run>& runs, const std::vector<NameSpan>& spans) {
    const ScanTreeColumn<uint32_t>& from = builder.names_.offsets;
    ReadOnce<uint32_t> read(consumed ? &consumed->names_.offsets : nullptr);
    read.read(0, 1);
    names_.offsets.assign(1, 0);
    names_.offsets.reserve(n + 1);
    MappedRegion::populate(names_.offsets.data(), names_.offsets.capacity() * sizeof(uint32_t));
    uint32_t base = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const auto ends = size_t(runs[r].from) + 1, past = ends + size_t(runs[r].length);
        const uint32_t start = spans[r].first;
        for (size_t k = ends; k < past; ++k) names_.offsets.push_back(base + (from[k] - start));
        read.read(ends, past);
        base += spans[r].last - start;
    }
}

void ScanTree::markLinkAndCloneGroups(const ScanTreeBuilder& builder, const std::vector<Run>& runs,
                                      const std::function<void()>& pathsReady) {
    const auto pathOf = [&](int32_t node) {
        pathsReady();
        return fullPath(node);
    };
    const int32_t n = nodeCount();

    // Hard links: one member of each group keeps the bytes.
    std::vector<std::pair<FileIdentity, int32_t>> linked;
    for (int32_t node = 0; node < n; ++node)
        if (storedFlags_[size_t(node)].contains(NodeFlags::multipleLinks)) linked.emplace_back(identity(node), node);
    markAllButSmallestPath(linked, NodeFlags::hardLink, storedFlags_, pathOf);

    // Clones: one member of each group keeps its allocated bytes; further hard links take no part.
    if (builder.fullCloneIDs().empty()) return;
    std::vector<Run> byBuilderID = runs;
    std::sort(byBuilderID.begin(), byBuilderID.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
    const auto newID = [&](int32_t builderID) {
        const auto after = std::upper_bound(byBuilderID.begin(), byBuilderID.end(), builderID,
                                            [](int32_t id, const Run& run) { return id < run.from; });
        const Run& run = *(after - 1);
        return run.to + (builderID - run.from);
    };
    std::vector<std::pair<CloneKey, int32_t>> cloned;
    for (const auto& [builderID, cloneID] : builder.fullCloneIDs()) {
        const int32_t node = newID(builderID);
        if (isDirectory(storedFlags_[size_t(node)])) continue;
        fullCloneIDs_.emplace(node, cloneID);
        if (storedFlags_[size_t(node)].contains(NodeFlags::hardLink)) continue;
        cloned.emplace_back(CloneKey{identity(node).device, cloneID}, node);
    }
    markAllButSmallestPath(cloned, NodeFlags::clone, storedFlags_, pathOf);
}

namespace {

// A level is done on several threads when it and its children hold at least this many nodes.
constexpr int32_t parallelLevelFrom = 8 * 1024;
constexpr size_t piecesPerLevel = 8;
// Folders are counted in blocks of this many nodes, so that the rank of any node is found quickly.
constexpr size_t rankBlock = 512;

// The number of folders before each node, found from counts per block.
class FolderRanks {
public:
    explicit FolderRanks(std::span<const NodeFlags> flags) : flags_(flags) {
        before_.reserve(flags.size() / rankBlock + 2);
        before_.push_back(0);
        for (size_t first = 0; first < flags.size(); first += rankBlock)
            before_.push_back(before_.back() + count(first, std::min(first + rankBlock, flags.size())));
    }

    size_t rank(size_t node) const { return before_[node / rankBlock] + count(node / rankBlock * rankBlock, node); }

private:
    size_t count(size_t first, size_t last) const {
        size_t folders = 0;
        for (size_t i = first; i < last; ++i) folders += isDirectory(flags_[i]) ? 1 : 0;
        return folders;
    }

    std::span<const NodeFlags> flags_;
    std::vector<size_t> before_;
};

// Where one level's folders keep their category totals in the table both levels at work share:
// the folder of rank r in slot r - firstRank + firstSlot.
struct LevelSlots {
    size_t firstRank = 0;
    size_t firstSlot = 0;
};

// What a node gathers from some of its children.
struct Pulled {
    uint32_t items = 0;
    uint16_t incomplete = 0;
    bool unusual = false;
    uint64_t logical = 0;
    uint64_t allocated = 0;
    CategoryTotals totals;

    Pulled& operator+=(const Pulled& other) {
        items += other.items;
        incomplete |= other.incomplete;
        unusual |= other.unusual;
        logical += other.logical;
        allocated += other.allocated;
        totals += other.totals;
        return *this;
    }
};

// A node with this many children has them read by several threads.
constexpr int32_t parallelChildrenFrom = 64 * 1024;

} // namespace

// Children have larger ids than their parent and ids are breadth-first, so each level is a range of
// ids whose children are the next level: going up level by level finishes every child before its
// parent, and the nodes of one level can be split among threads. Each node pulls sizes, item
// counts, incomplete marks and category totals from its children (a consecutive range of ids); the
// totals of the level below wait in a table by folder rank. The root's totals are the tree's
// category totals; the pass also notes whether a cloud split is needed.
bool ScanTree::rollUpBottomUp(WorkTeam& team) {
    const bool parallel = team.size() > 1;
    std::vector<std::pair<int32_t, int32_t>> levels{{0, 1}};
    while (firstChild_[size_t(levels.back().first)] < firstChild_[size_t(levels.back().second)])
        levels.emplace_back(firstChild_[size_t(levels.back().first)], firstChild_[size_t(levels.back().second)]);
    const FolderRanks ranks(storedFlags_.span());
    // Levels take turns at the table's front and back, so that two next to each other never
    // share a slot; folders without children leave an empty slot rather than 128 bytes of zeros.
    std::vector<size_t> folders;
    for (const auto& [first, last] : levels) folders.push_back(ranks.rank(size_t(last)) - ranks.rank(size_t(first)));
    size_t slots = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        slots = std::max(slots, folders[i] + (i + 1 < levels.size() ? folders[i + 1] : 0));
    std::vector<CategoryTotals> waitingTotals(slots);
    std::vector<uint8_t> slotHolds(slots, 0);
    LevelSlots below, here;

    CategoryTotals rootTotals;
    // Nodes that are not folders but have children, and folders marked as further hard links,
    // never come from a scan; they make the root's totals differ from the tree's.
    std::atomic<bool> unusual = false;
    std::atomic<uint16_t> allFlags = 0;
    constexpr uint16_t incompleteBit = NodeFlags::incomplete.rawValue;
    constexpr uint16_t hardLinkBit = NodeFlags::hardLink.rawValue;
    constexpr uint16_t cloneBit = NodeFlags::clone.rawValue;
    constexpr uint16_t directoryBit = NodeFlags::directory.rawValue;

    // Children [first, last), whose folders take the slots from `childSlot` on; `childSlot` moves
    // past them. Only folders take their children's category totals.
    const auto pullChildren = [&](int32_t first, int32_t last, size_t& childSlot, bool directory) {
        Pulled pulled;
        for (int32_t child = first; child < last; ++child) {
            const auto c = size_t(child);
            const uint16_t childFlags = storedFlags_[c].rawValue;
            const bool childIsDirectory = childFlags & directoryBit;
            const size_t slot = childIsDirectory ? childSlot++ : 0;
            pulled.items += itemCounts_[c] + 1;
            pulled.incomplete |= childFlags & incompleteBit;
            if (childFlags & hardLinkBit) {
                pulled.unusual |= childIsDirectory;
                continue;
            }
            const uint64_t childLogical = logical_[c];
            const uint64_t childAllocated = (childFlags & cloneBit) ? 0 : allocated_[c];
            pulled.logical += childLogical;
            pulled.allocated += childAllocated;
            if (childIsDirectory) {
                if (directory && slotHolds[slot]) pulled.totals += waitingTotals[slot];
            } else if (directory) {
                pulled.totals.logical[categories_[c]] += childLogical;
                pulled.totals.allocated[categories_[c]] += childAllocated;
            }
        }
        return pulled;
    };

    // Nodes [first, last) of the level whose totals go to `here`, pulling from `below`, and the
    // slots of their first folder and first child folder, found before any thread writes flags.
    struct Piece {
        int32_t first;
        int32_t last;
        size_t slot;
        size_t childSlot;
    };
    const auto piece = [&](int32_t first, int32_t last) {
        return Piece{first, last, ranks.rank(size_t(first)) - here.firstRank + here.firstSlot,
                     ranks.rank(size_t(firstChild_[size_t(first)])) - below.firstRank + below.firstSlot};
    };
    const auto finishNodes = [&](const Piece& nodes) {
        const auto [first, last, firstSlot, firstChildSlot] = nodes;
        size_t slot = firstSlot, childSlot = firstChildSlot;
        bool unusualHere = false;
        uint16_t flagsHere = 0;
        for (int32_t p = first; p < last; ++p) {
            const auto at = size_t(p);
            uint16_t flags = storedFlags_[at].rawValue;
            if (flags & NodeFlags::incompleteHere.rawValue) flags |= incompleteBit;
            const bool directory = flags & directoryBit;
            const uint8_t own = ownCategory_[at];
            const int32_t begin = firstChild_[at], end = firstChild_[at + 1];
            if (begin == end) {
                storedFlags_[at].rawValue = flags;
                flagsHere |= flags;
                itemCounts_[at] = 0;
                categories_[at] = own < 8 ? own : otherCategory;
                if (directory) {
                    logical_[at] = allocated_[at] = 0;
                    slotHolds[slot++] = 0;
                }
                continue;
            }

            Pulled pulled;
            if (parallel && end - begin >= parallelChildrenFrom) {
                // Slots where the folders of each piece of the children begin, from the children alone.
                std::array<int32_t, piecesPerLevel + 1> starts{};
                std::array<size_t, piecesPerLevel> childSlots{};
                for (size_t i = 0; i <= piecesPerLevel; ++i)
                    starts[i] = begin + int32_t(int64_t(end - begin) * int64_t(i) / int64_t(piecesPerLevel));
                for (size_t i = 0; i < piecesPerLevel; ++i) {
                    childSlots[i] = childSlot;
                    for (int32_t c = starts[i]; c < starts[i + 1]; ++c)
                        childSlot += (storedFlags_[size_t(c)].rawValue & directoryBit) ? 1 : 0;
                }
                std::array<Pulled, piecesPerLevel> pieces;
                team.run(piecesPerLevel, [&](size_t i) {
                    size_t slotHere = childSlots[i];
                    pieces[i] = pullChildren(starts[i], starts[i + 1], slotHere, directory);
                });
                for (const Pulled& piece : pieces) pulled += piece;
            } else {
                pulled = pullChildren(begin, end, childSlot, directory);
            }
            flags |= pulled.incomplete;
            unusualHere |= pulled.unusual;
            const uint32_t items = pulled.items;
            const uint64_t logicalBelow = pulled.logical, allocatedBelow = pulled.allocated;
            const CategoryTotals& totals = pulled.totals;
            storedFlags_[at].rawValue = flags;
            flagsHere |= flags;
            itemCounts_[at] = items;
            if (directory) {
                // The builder's running sums are replaced by the finished ones.
                logical_[at] = logicalBelow;
                allocated_[at] = allocatedBelow;
                categories_[at] = own < 8 ? own : rawValue(totals.dominantCategory().value_or(ItemCategory::other));
                waitingTotals[slot] = totals;
                slotHolds[slot++] = 1;
                if (p == 0) rootTotals = totals;
            } else {
                unusualHere = true;
                logical_[at] += logicalBelow;
                allocated_[at] += allocatedBelow;
                categories_[at] = own < 8 ? own : otherCategory;
            }
        }
        if (unusualHere) unusual = true;
        allFlags.fetch_or(flagsHere, std::memory_order_relaxed);
    };

    for (size_t level = levels.size(); level-- > 0;) {
        const auto [first, last] = levels[level];
        below = here;
        here = {ranks.rank(size_t(first)), level % 2 == 0 ? 0 : slots - folders[level]};
        // Pieces of about as much work each: their nodes and their nodes' children.
        const auto work = [&](int32_t p) {
            return int64_t(p - first) + (firstChild_[size_t(p)] - firstChild_[size_t(first)]);
        };
        const int64_t allWork = work(last);
        if (!parallel || allWork < parallelLevelFrom) {
            finishNodes(piece(first, last));
            continue;
        }
        std::vector<Piece> pieces;
        int32_t start = first;
        for (size_t i = 1; i <= piecesPerLevel; ++i) {
            const int64_t wanted = allWork * int64_t(i) / int64_t(piecesPerLevel);
            int32_t low = start, high = last;
            while (low < high) {
                const int32_t mid = low + (high - low) / 2;
                if (work(mid) < wanted) low = mid + 1;
                else high = mid;
            }
            pieces.push_back(piece(start, low));
            start = low;
        }
        team.run(pieces.size(), [&](size_t i) { finishNodes(pieces[i]); });
    }
    // The root folder's totals hold every counted item once, which is what the tree's are.
    if (unusual || !(storedFlags_[0].rawValue & directoryBit)) {
        categoryTotals_ = computeCategoryTotals(categories_, storedFlags_, logical_, allocated_);
    } else {
        categoryTotals_.clear();
        for (ItemCategory category : allItemCategories) {
            const SizePair pair{rootTotals.logical[rawValue(category)], rootTotals.allocated[rawValue(category)]};
            if (pair != SizePair::zero()) categoryTotals_.emplace(category, pair);
        }
    }
    constexpr uint16_t cloudRelated = 0x70;
    return allFlags & cloudRelated;
}

} // namespace Tarnwick
