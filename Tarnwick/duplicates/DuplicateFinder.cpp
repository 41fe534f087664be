/*
 * Finds duplicates in three stages, each run on what the one before left: equal data length, equal
 * sampled digest, equal full digest. find gathers the clutter to leave out, builds the search area
 * and passes it to a Search, whose run drives the stages and builds the report. Both digest passes
 * go through hashAll, where reads happen on the reader team and results are handled on the calling
 * thread. The passes share diskReads_, indexed by position in the running pass's node list, so it
 * has to be refitted between them. Files flagged as cloud files take a separate path and are
 * matched by name and size alone.
 */
#include "Tarnwick/duplicates/DuplicateFinder.h"

#include <algorithm>
#include <tuple>

#include "Tarnwick/duplicates/DuplicateSearchArea.h"
#include "Tarnwick/duplicates/ReaderTeam.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

namespace {

// Unknown residency is treated like cloud-only, so a file that might not be on the disk is not
// opened either.
constexpr NodeFlags cloudFlags{NodeFlags::cloudOnly, NodeFlags::residencyUnknown};
// Deleting one copy with either flag may leave its blocks in use through another link or a shared
// clone, so makeGroup does not count its bytes as freed.
constexpr NodeFlags notFreedFlags{NodeFlags::multipleLinks, NodeFlags::mayShareStorage};

// One file's digest in a pass.
struct Digested {
    uint64_t length;
    ContentDigest digest;
    int32_t node;
};

// A cloud-only file, matched by name and size.
struct NamedFile {
    // A view, not an owned string; possibleGroups makes a std::string of it before it enters the
    // report.
    std::string_view name;
    uint64_t size;
    int32_t node;
};

// Calls `each` with every run of two or more consecutive elements that `same` holds equal.
template <typename Element, typename Same, typename Each>
void forEachRun(const std::vector<Element>& sorted, Same same, Each each) {
    // `sorted` must already have equal elements side by side, since a run ends at the first
    // element unlike its first. `last` is one past the run: lengths 5, 7, 7, 9 give a single call
    // with (1, 3).
    for (size_t first = 0; first < sorted.size();) {
        size_t last = first + 1;
        while (last < sorted.size() && same(sorted[first], sorted[last])) ++last;
        if (last - first >= 2) each(first, last);
        first = last;
    }
}

// The closing slash keeps a prefix test on whole folder names: "/a/Downloads/" does not match
// "/a/Downloads2/x".
std::string withSlash(std::string_view folder) {
    std::string prefix(folder);
    if (!prefix.ends_with('/')) prefix += '/';
    return prefix;
}

} // namespace

// The state of one call of find: counters, progress and the two hashing passes.
class DuplicateFinder::Search {
public:
    // Keeps references to the finder, the tree and the progress function, so a Search must not
    // outlive the call of find that made it.
    Search(const DuplicateFinder& finder, const ScanTree& tree, const Progress& progress, std::stop_token stop)
        : finder_(finder), tree_(tree), onProgress_(progress), stop_(std::move(stop)) {}

    std::expected<DuplicateReport, Cancelled> run(const DuplicateSearchArea& area, bool includeCloudFolders) {
        std::vector<std::pair<uint64_t, int32_t>> sized;
        std::vector<NamedFile> cloud;
        const uint64_t minBytes = finder_.settings.duplicateMinBytes;
        area.forEachFile([&](int32_t file) {
            // Returning here keeps cloud files out of `sized`, and so out of both hashing passes.
            // Their limit is tested on the logical size, that of the others on the data length.
            if (tree_.flags(file).intersects(cloudFlags)) {
                const uint64_t logical = tree_.size(file).logical;
                if (includeCloudFolders && logical >= minBytes) cloud.push_back({tree_.rawName(file), logical, file});
                return;
            }
            const uint64_t length = tree_.dataLength(file);
            if (length >= minBytes) sized.emplace_back(length, file);
        });

        const std::vector<int32_t> candidates = sharingLength(std::move(sized));
        progress_.candidatesTotal = int64_t(candidates.size());
        report();
        // hashAll reads and writes diskReads_ by node position, so it needs one slot per candidate
        // before the pass starts.
        diskReads_.assign(candidates.size(), {});
        std::vector<Digested> sampled;
        // A failed read settles its candidate at once. A successful one stays open, because only
        // the comparison of all samples tells whether the file must be read again.
        const bool firstDone = hashAll(candidates, true, [&](int32_t node, ContentHasher::Result&& result) {
            if (!result) {
                settleFailure(result.error());
                return;
            }
            const uint64_t length = tree_.dataLength(node);
            // The two windows cover at most 131,072 bytes: a file of 100,000 bytes adds 100,000,
            // one of 1,000,000 adds 131,072.
            progress_.bytesHashed += std::min(length, sampledBytes);
            sampled.push_back({length, std::move(*result), node});
            report();
        });
        if (!firstDone) return std::unexpected(Cancelled{});

        const std::vector<int32_t> second = sharingDigest(sampled);
        // Settles all candidates that will not be read again, failed ones included. With 10
        // candidates, 2 failed and 5 still sharing a digest, the count goes from 2 to 5. It cannot
        // fall, since failed files never reach `second`.
        progress_.candidatesDone = progress_.candidatesTotal - int64_t(second.size());
        report();
        // Has to run between the passes: positions in `second` differ from those in `candidates`,
        // and the next hashAll would otherwise pick up another file's disk reads.
        carryDiskReads(candidates, second);

        std::vector<Digested> full;
        const bool secondDone = hashAll(second, false, [&](int32_t node, ContentHasher::Result&& result) {
            // A file that fails here just misses its group; only the unstable ones are counted as
            // skipped. Either way it is settled below, so the count still reaches the total.
            if (!result) {
                if (result.error().kind == HashError::Kind::unstable) ++skippedUnstable_;
            } else {
                const uint64_t length = tree_.dataLength(node);
                progress_.bytesHashed += length;
                full.push_back({length, std::move(*result), node});
            }
            ++progress_.candidatesDone;
            report();
        });
        if (!secondDone) return std::unexpected(Cancelled{});

        DuplicateReport result;
        result.generation = tree_.generation();
        result.groups = groups(std::move(full));
        result.possible = possibleGroups(std::move(cloud));
        result.skippedUnstable = skippedUnstable_;
        result.bytesHashed = progress_.bytesHashed;
        return result;
    }

private:
    using Handler = std::function<void(int32_t node, ContentHasher::Result&& result)>;

    void report() {
        if (onProgress_) onProgress_(progress_);
    }

    void settleFailure(const HashError& error) {
        if (error.kind == HashError::Kind::unstable) ++skippedUnstable_;
        ++progress_.candidatesDone;
        report();
    }

    // Every file whose data length another file shares, in node order.
    static std::vector<int32_t> sharingLength(std::vector<std::pair<uint64_t, int32_t>> sized) {
        // Pairs sort by length first, which puts equal lengths side by side for forEachRun.
        std::sort(sized.begin(), sized.end());
        std::vector<int32_t> nodes;
        forEachRun(sized, [](const auto& a, const auto& b) { return a.first == b.first; },
                   [&](size_t first, size_t last) {
                       for (size_t i = first; i < last; ++i) nodes.push_back(sized[i].second);
                   });
        // The runs come out by length, so node order is restored here. carryDiskReads relies on it
        // to match both passes' lists in one walk.
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }

    static void sortByDigest(std::vector<Digested>& digests) {
        // The node comes last as a tie-break, so the order does not depend on which read ended
        // first.
        std::sort(digests.begin(), digests.end(), [](const Digested& a, const Digested& b) {
            return std::tie(a.length, a.digest.bytes, a.node) < std::tie(b.length, b.digest.bytes, b.node);
        });
    }

    // The length is compared as well because a sampled digest covers only the ends of a long file.
    static bool sameDigest(const Digested& a, const Digested& b) { return a.length == b.length && a.digest == b.digest; }

    // Sorts the caller's vector in place. The result is a subset of the candidates in ascending
    // node order, as carryDiskReads needs.
    static std::vector<int32_t> sharingDigest(std::vector<Digested>& digests) {
        sortByDigest(digests);
        std::vector<int32_t> nodes;
        forEachRun(digests, sameDigest, [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i) nodes.push_back(digests[i].node);
        });
        std::sort(nodes.begin(), nodes.end());
        return nodes;
    }

    // One pass over `nodes` on the reader team; `handle` runs here, in the order reads end.
    bool hashAll(const std::vector<int32_t>& nodes, bool sampledPass, const Handler& handle) {
        // One slot per node, allocated up front, so each read writes only its own element and the
        // vector is never resized while reads run.
        std::vector<ContentHasher::Result> results(nodes.size());
        const ContentHasher& hasher = *finder_.hasher;
        auto read = [&](size_t index, std::stop_token stop) {
            const HashTarget target(tree_, nodes[index]);
            // The file's list of earlier disk reads travels into the call and is taken back after
            // it, so what this pass adds is kept for the next one.
            HashCall call{std::move(stop), sampledPass, std::move(diskReads_[index])};
            results[index] = sampledPass ? hasher.sampledDigest(target, sampleWindow, call) : hasher.digest(target, call);
            diskReads_[index] = std::move(call.diskReads);
        };
        auto handOn = [&](size_t index) {
            // A cancelled read is kept from `handle`, which therefore sees only digests and real
            // failures, and the false reports the pass as not completed.
            if (!results[index] && results[index].error().kind == HashError::Kind::cancelled) return false;
            handle(nodes[index], std::move(results[index]));
            return true;
        };
        return ReaderTeam::run(nodes.size(), read, handOn, stop_);
    }

    // Hands the first pass's disk reads to the files read again, and drops those of the others.
    void carryDiskReads(const std::vector<int32_t>& candidates, const std::vector<int32_t>& second) {
        // Walks both lists once; `second` must be an ordered subset of `candidates`. With
        // candidates 3, 8, 12 and second 3, 12, slots 0 and 2 move to 0 and 1, and slot 1 is
        // released if it holds any reads.
        std::vector<std::vector<ByteRange>> carried(second.size());
        std::vector<size_t> released;
        size_t next = 0;
        for (size_t index = 0; index < candidates.size(); ++index) {
            if (next < second.size() && second[next] == candidates[index]) {
                carried[next++] = std::move(diskReads_[index]);
            } else if (!diskReads_[index].empty()) {
                released.push_back(index);
            }
        }
        const ContentHasher& hasher = *finder_.hasher;
        // The empty stop token means that a stop request does not cut the release short.
        // diskReads_ is replaced only after the team returns, because the releases still index it
        // by candidate position.
        ReaderTeam::run(
            released.size(),
            [&](size_t index, std::stop_token) {
                const size_t candidate = released[index];
                hasher.releaseCache(HashTarget(tree_, candidates[candidate]), diskReads_[candidate]);
            },
            [](size_t) { return true; }, {});
        diskReads_ = std::move(carried);
    }

    // Turns each run of equal length and full digest into a group. The path of the first member is
    // built once and kept beside the group, so that sorting does not rebuild it at every
    // comparison.
    std::vector<DuplicateGroup> groups(std::vector<Digested> full) const {
        sortByDigest(full);
        std::vector<std::pair<DuplicateGroup, std::string>> made;
        forEachRun(full, sameDigest, [&](size_t first, size_t last) {
            std::vector<int32_t> members;
            for (size_t i = first; i < last; ++i) members.push_back(full[i].node);
            DuplicateGroup group = finder_.makeGroup(tree_, full[first].digest, full[first].length, members);
            std::string firstPath = tree_.fullPath(group.members.front());
            made.emplace_back(std::move(group), std::move(firstPath));
        });
        std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
            if (a.first.duplicateAllocated != b.first.duplicateAllocated)
                return a.first.duplicateAllocated > b.first.duplicateAllocated;
            return a.second < b.second;
        });
        std::vector<DuplicateGroup> sorted;
        sorted.reserve(made.size());
        for (auto& [group, path] : made) sorted.push_back(std::move(group));
        return sorted;
    }

    // Compares no content, which is why these groups are reported apart. Two files "a.mov" of 500
    // bytes form a group; a third of 600 bytes stays out.
    std::vector<PossibleDuplicateGroup> possibleGroups(std::vector<NamedFile> cloud) const {
        std::sort(cloud.begin(), cloud.end(), [](const NamedFile& a, const NamedFile& b) {
            return std::tie(a.name, a.size, a.node) < std::tie(b.name, b.size, b.node);
        });
        std::vector<std::pair<PossibleDuplicateGroup, std::string>> made;
        forEachRun(cloud, [](const NamedFile& a, const NamedFile& b) { return a.name == b.name && a.size == b.size; },
                   [&](size_t first, size_t last) {
                       std::vector<std::pair<std::string, int32_t>> members;
                       for (size_t i = first; i < last; ++i)
                           members.emplace_back(tree_.fullPath(cloud[i].node), cloud[i].node);
                       // Members are ordered by path, so the front one also supplies the group's
                       // sort key. It is moved out only after the node ids have been copied.
                       std::sort(members.begin(), members.end());
                       PossibleDuplicateGroup group{{}, std::string(cloud[first].name), cloud[first].size};
                       for (const auto& member : members) group.members.push_back(member.second);
                       made.emplace_back(std::move(group), std::move(members.front().first));
                   });
        std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) {
            if (a.first.size != b.first.size) return a.first.size > b.first.size;
            return a.second < b.second;
        });
        std::vector<PossibleDuplicateGroup> sorted;
        sorted.reserve(made.size());
        for (auto& [group, path] : made) sorted.push_back(std::move(group));
        return sorted;
    }

    const DuplicateFinder& finder_;
    const ScanTree& tree_;
    const Progress& onProgress_;
    DuplicateProgress progress_;
    int64_t skippedUnstable_ = 0;
    std::stop_token stop_;
    // Per node of the running pass: what earlier passes read from the disk and left cached.
    std::vector<std::vector<ByteRange>> diskReads_;
};

DuplicateFinder::DuplicateFinder(std::shared_ptr<const ContentHasher> hasher, InsightSettings settings,
                                 UserFolderTable folders, const std::vector<std::string>& syncedFolders,
                                 std::shared_ptr<const ClutterRuleSet> clutterRules, ProtectedPathTable protectedPaths)
    : hasher(std::move(hasher)), settings(settings), folders(std::move(folders)),
      clutterRules(std::move(clutterRules)), protectedPaths(std::move(protectedPaths)) {
    // `this->` is needed: the parameter of the same name has been moved from. The home folder is
    // normalised first because SyncedFolders is built from it.
    this->folders.home = normalizedPath(this->folders.home);
    synced = SyncedFolders(this->folders.home, syncedFolders);
}

std::shared_ptr<const ClutterRuleSet> DuplicateFinder::sharedClutterRules() {
    // A static local is initialised once, even with several threads calling. A failed load is kept
    // too: the empty set stays for the life of the process.
    static const std::shared_ptr<const ClutterRuleSet> rules = [] {
        auto loaded = ClutterRuleSet::fromResource();
        return std::make_shared<const ClutterRuleSet>(loaded ? std::move(*loaded) : ClutterRuleSet());
    }();
    return rules;
}

// Has to choose by the same tests as the DuplicateSearchArea constructor, or the user is told of
// another area than the one searched. The home folder wins even in a scan of "/"; the empty tree
// is settled before its root path is asked for.
DuplicateFinder::DefaultArea DuplicateFinder::defaultArea(const ScanTree& tree, std::string_view home) {
    if (tree.nodeCount() > 0 && tree.nodeAtPath(normalizedPath(home))) return DefaultArea::homeExceptLibraryAndHidden;
    if (tree.nodeCount() == 0) return DefaultArea::wholeScanExceptHidden;
    if (tree.rootPath() == "/" || tree.rootPath() == "/System/Volumes/Data")
        return DefaultArea::wholeDiskExceptSystemAndHidden;
    return DefaultArea::wholeScanExceptHidden;
}

std::expected<DuplicateReport, DuplicateFinder::Cancelled>
DuplicateFinder::find(const ScanTree& tree, std::optional<int32_t> scope, bool includeCloudFolders,
                      SearchArea including, const Progress& progress, std::stop_token stop) const {
    std::vector<int32_t> clutterNodes;
    // With a scope, or with clutter included, the list stays empty and the area then leaves out no
    // clutter.
    if (!scope && !including.contains(SearchArea::clutter) && clutterRules) {
        for (const ClutterMatch& match : clutterRules->matches(tree, folders.home, {}))
            clutterNodes.push_back(match.node);
    }
    // The area keeps references to `protection` and `folders`, so both have to live until run
    // returns.
    const ProtectedNodes protection(tree, folders.home, protectedPaths);
    const DuplicateSearchArea area(tree, scope, including, folders, std::move(clutterNodes), protection);
    Search search(*this, tree, progress, std::move(stop));
    return search.run(area, includeCloudFolders);
}

DuplicateGroup DuplicateFinder::makeGroup(const ScanTree& tree, const ContentDigest& digest, uint64_t length,
                                          std::span<const int32_t> members) const {
    const std::string downloads = withSlash(folders.downloads);
    const std::string bin = withSlash(folders.bin);
    struct Member {
        int rank;
        FileTimestamp modified;
        std::string path;
        int32_t node;
    };
    std::vector<Member> ordered;
    ordered.reserve(members.size());
    for (const int32_t node : members) {
        std::string path = tree.fullPath(node);
        // Lower ranks are kept first: 2 for Downloads and the Bin, 1 for synced folders, 0 for the
        // rest. Rank outweighs age, so a newer copy in Documents is kept before an older one in
        // Downloads. A synced folder inside Downloads still ranks 2.
        const int rank = path.starts_with(downloads) || path.starts_with(bin) ? 2 : synced.contains(path) ? 1 : 0;
        ordered.push_back({rank, tree.modified(node), std::move(path), node});
    }
    std::sort(ordered.begin(), ordered.end(), [](const Member& a, const Member& b) {
        return std::tie(a.rank, a.modified, a.path) < std::tie(b.rank, b.modified, b.path);
    });
    DuplicateGroup group;
    group.id = digest;
    group.sizePerCopy = length;
    for (size_t index = 0; index < ordered.size(); ++index) {
        const Member& member = ordered[index];
        const NodeFlags flags = tree.flags(member.node);
        group.members.push_back(member.node);
        // Index 0 is the copy to keep and frees nothing. Of three copies with 4,096 allocated
        // bytes each, the last of which may share storage, only the second counts, giving 4,096.
        if (index > 0 && !flags.intersects(notFreedFlags)) group.duplicateAllocated += tree.size(member.node).allocated;
        // Unlike the sum above, this also looks at the copy to keep.
        if (flags.contains(NodeFlags::mayShareStorage)) group.hasSharedStorage = true;
        if (synced.contains(member.path)) group.syncedMembers.insert(member.node);
    }
    return group;
}

} // namespace Tarnwick
