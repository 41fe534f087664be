/*
 * Builds the insight lists from a scan tree. Clutter is matched first, because ListAreas takes the
 * matches as input; one walk in ascending node order then fills Gathered. The walk keeps one byte
 * per node, derived from the parent's byte, so what holds for a folder reaches its contents
 * without climbing the tree again. Last-used dates are asked for afterwards, and only for the big
 * files the walk kept. The walk's bytes are also what decides which clutter matches stay, so that
 * filter has to run after the walk.
 */
#include "Tarnwick/insights/InsightsEngine.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Tarnwick/insights/LargestFileList.h"
#include "Tarnwick/insights/ListAreas.h"
#include "Tarnwick/insights/ProtectedNodes.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick::InsightsEngine {

namespace {

using Clock = std::chrono::system_clock;

// One byte of walk state per node: the needed areas in the low bits (as SearchArea bits), then
// whether the node lies inside a package and inside an app container, then its protection mark.
constexpr uint8_t areaBits = static_cast<uint8_t>(SearchArea::clutter.rawValue | SearchArea::library.rawValue);
// The area bits lie below this value, so both SearchArea bits used in areaBits must fit into 1 and
// 2.
constexpr uint8_t insidePackageBit = 4;
constexpr uint8_t inContainerBit = 8;
constexpr int protectionShift = 4;
constexpr uint8_t protectedBit = ProtectedNodes::Mark::protectedBit << protectionShift;
constexpr uint8_t unsettledBelowBits =
    (ProtectedNodes::Mark::allBelowBit | ProtectedNodes::Mark::someBelowBit) << protectionShift;
// The protection mark gets the upper four bits of the byte; a fifth mark bit would be cut off by
// the uint8_t casts.
static_assert((ProtectedNodes::Mark::bits << protectionShift) <= 0xFF);

// A folder whose contents were not fully read can look empty in the tree without being so, and a
// package is not judged as a plain folder.
constexpr uint16_t skippedFolderFlags = NodeFlags{NodeFlags::package, NodeFlags::contentsUnknown,
                                                  NodeFlags::unreadable, NodeFlags::excluded, NodeFlags::incomplete}
                                            .rawValue;
constexpr uint16_t skippedFileFlags =
    NodeFlags{NodeFlags::symlink, NodeFlags::special, NodeFlags::hardLink, NodeFlags::unreadable, NodeFlags::excluded}
        .rawValue;
constexpr uint16_t notAnItemFlags = NodeFlags{NodeFlags::directory, NodeFlags::symlink, NodeFlags::special}.rawValue;

// Being a power of two lets the walk test `node & (cancellationStride - 1)` instead of dividing.
constexpr int32_t cancellationStride = 65'536; // a power of two

// At present-day dates a double still resolves well under a microsecond, which is ample for
// cutoffs counted in days.
double secondsOf(FileTimestamp time) { return double(time.seconds) + double(time.nanoseconds) / 1e9; }

double secondsOf(Clock::time_point date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// Dates of trees from saved scans are unchecked: beyond the clock's range they stop at its ends.
Clock::time_point dateOf(FileTimestamp time) {
    using namespace std::chrono;
    constexpr int64_t margin = 3; // room for an unchecked nanosecond field of up to ±2.1 s
    // With a nanosecond clock the maximum is about 9,223,372,036 s, so the limit is 9,223,372,033
    // s; adding 2.1 s of nanoseconds still stays in range.
    constexpr int64_t limit = duration_cast<seconds>(Clock::duration::max()).count() - margin;
    if (time.seconds > limit) return Clock::time_point::max();
    if (time.seconds < -limit) return Clock::time_point::min();
    return Clock::time_point(duration_cast<Clock::duration>(seconds(time.seconds)) +
                             duration_cast<Clock::duration>(nanoseconds(time.nanoseconds)));
}

// Leaves "/" as it is, so a prefix test against the result also works for the root.
std::string withSlash(std::string path) {
    if (!path.ends_with('/')) path += '/';
    return path;
}

// Matches whole path parts: "/a/b" is below "/a", but "/ab" is not. `folder` must come without a
// trailing slash, because the character looked at is the one right after it. The size test comes
// first and keeps that index inside `path`.
bool isAtOrBelow(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Counts the non-empty parts, so "a//b/" gives 2. When no slash is left, `end` is the size and
// `start` moves past it, which ends the loop.
size_t partCount(std::string_view rest) {
    size_t count = 0;
    size_t start = 0;
    while (start < rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        if (end > start) ++count;
        start = end + 1;
    }
    return count;
}

// Only the ASCII letters of the extensions matter, so the raw bytes are enough. Most names are turned
// away by three byte tests: no "." where an extension of 3, 4 or 7 letters would begin.
static_assert(std::ranges::all_of(installerExtensions, [](std::string_view extension) {
    // Ties the list to the three lengths tested in hasInstallerExtension: an extension of another
    // length would be turned away there without being compared.
    return extension.size() == 3 || extension.size() == 4 || extension.size() == 7;
}));

bool hasInstallerExtension(std::string_view name) {
    const size_t size = name.size();
    // The size has to exceed the length, so there is room for the dot: "dmg" fails, ".dmg" passes.
    // For "Setup.DMG" and length 3 the dot is found at index 5, and the last three letters are
    // then compared in lower case.
    const auto dotAt = [&](size_t length) { return size > length && name[size - length - 1] == '.'; };
    if (!dotAt(3) && !dotAt(4) && !dotAt(7)) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    return std::ranges::any_of(installerExtensions, [&](std::string_view extension) {
        // This must stay ahead of the substr call: for a name shorter than the extension the
        // subtraction would wrap round.
        return dotAt(extension.size()) &&
               std::ranges::equal(name.substr(size - extension.size()), extension,
                                  [&](char c, char e) { return lower(c) == e; });
    });
}

// Where the insight lists look for the user's things, worked out once per run.
struct Places {
    // The constructor builds homeSlash from `home`, and members are initialised in declaration
    // order, so `home` has to stay declared before it.
    std::string home;       // normalised
    std::string homeSlash;  // home followed by "/", or "/"
    std::string downloadsPrefix;
    std::string bin;        // normalised
    // For a home of "/home/u" and a Bin at "/home/u/.local/share/Trash" this is 3. It stays 0 when
    // the Bin is unnamed or lies outside home.
    size_t binPartsBelowHome = 0; // how many parts of an installer's path below home are the Bin's own
    std::vector<std::string> libraryFolders; // normalised, below home

    Places(std::string_view homePath, const UserFolderTable& folders)
        : home(normalizedPath(homePath)), homeSlash(withSlash(home)),
          downloadsPrefix(withSlash(normalizedPath(folders.downloads))),
          bin(folders.bin.empty() ? std::string() : normalizedPath(folders.bin)) {
        if (!bin.empty() && bin.starts_with(homeSlash))
            binPartsBelowHome = partCount(std::string_view(bin).substr(homeSlash.size()));
        for (const std::string& folder : folders.libraryFolders) {
            std::string path = normalizedPath(folder);
            // A library folder that is home itself or lies above it is left out; taken along, it
            // would rule out the user's ordinary folders too.
            if (path.starts_with(homeSlash) && path.size() > homeSlash.size()) libraryFolders.push_back(std::move(path));
        }
    }
};

struct InstallerCandidate {
    int32_t node;
    std::string path;
    bool inDownloads;
    uint64_t allocated;
};

struct ForgottenCandidate {
    ForgottenItem item;
    uint64_t allocated;
    std::string path;
};

// Below home, outside ~/Library (its synced folders aside) and outside hidden folders (the Bin's own
// path aside). Returns whether the installer is in Downloads, or nothing when it does not count.
std::optional<bool> installerPlace(std::string_view path, const Places& places) {
    // homeSlash ends in a slash, so a sibling such as "/home/user2" does not pass for a home of
    // "/home/user".
    if (!path.starts_with(places.homeSlash)) return std::nullopt;
    const std::string_view rest = path.substr(places.homeSlash.size());
    if (rest.starts_with("Library/") && !rest.starts_with("Library/CloudStorage/") &&
        !rest.starts_with("Library/Mobile Documents/"))
        return std::nullopt;
    // An installer in the Bin skips the library folder test below, since the Bin may itself lie
    // inside one of those folders.
    const bool inBin = !places.bin.empty() && isAtOrBelow(path, places.bin);
    if (!inBin &&
        std::ranges::any_of(places.libraryFolders, [&](const std::string& folder) { return isAtOrBelow(path, folder); }))
        return std::nullopt;
    // With the Bin at "/home/u/.local/share/Trash" the first three parts may be hidden, so
    // ".local" passes. In "files/.old/x.deb" below it, ".old" is part 4, counted from 0, and the
    // installer is refused.
    const size_t exempt = inBin ? places.binPartsBelowHome : 0;
    size_t part = 0;
    size_t start = 0;
    while (start < rest.size()) {
        const size_t end = std::min(rest.find('/', start), rest.size());
        if (end > start) {
            // The last part is the file's own name, so a hidden file is refused just like one in a
            // hidden folder.
            if (rest[start] == '.' && part >= exempt) return std::nullopt;
            ++part;
        }
        start = end + 1;
    }
    return path.starts_with(places.downloadsPrefix);
}

// A folder counts as empty with no children or with nothing but a plain file called ".DS_Store".
// One that holds only empty subfolders does not count, as a directory child fails the flag test.
bool isEmptyFolder(const ScanTree& tree, int32_t folder) {
    for (const int32_t child : tree.children(folder)) {
        if ((tree.flags(child).rawValue & notAnItemFlags) || tree.rawName(child) != ".DS_Store") return false;
    }
    return true;
}

// The lists the walk gathers.
struct Gathered {
    explicit Gathered(const ScanTree& tree) : largest(tree, largestLimit) {}

    LargestFileList largest;
    // Files that meet the size limit alone; their dates are checked later, in forgotten().
    std::vector<int32_t> bigCandidates;
    std::vector<InstallerCandidate> installers;
    std::vector<int32_t> emptyFolders;
    std::vector<int32_t> zeroByteFiles;
    std::unordered_map<int32_t, SearchArea> needs;
    bool cancelled = false;

    // What the Bin refuses counts as lying in the Library area, as the system's own folders do.
    void recordNeeds(int32_t node, uint8_t state) {
        // Turns the walk's byte into the areas a list must include before it may show the node. A
        // protected node gets the library bit even when it lies in no such area.
        const uint8_t areas = (state & areaBits) | ((state & protectedBit) ? uint8_t(SearchArea::library.rawValue) : 0);
        // Nothing is stored for a node without needs, which filtered() reads as allowed. A second
        // call for the same node changes nothing: with a size limit of 0, a zero-byte file is
        // recorded both as empty and as big.
        if (areas) needs.emplace(node, SearchArea(areas));
    }
};

class Walk {
public:
    Walk(const ScanTree& tree, const ListAreas& areas, const ProtectedNodes& protection, const InsightSettings& settings,
         const Places& places, double installerCutoff, Gathered& gathered)
        : tree(tree), areas(areas), protection(protection), settings(settings), places(places),
          installerCutoff(installerCutoff), gathered(gathered), state(static_cast<size_t>(tree.nodeCount()), 0) {}

    void run(const std::stop_token& stop) {
        if (state.empty()) return;
        // The root has no parent to inherit from, so its byte is set by hand. The loop starts at
        // 1, and the root itself enters none of the gathered lists.
        state[0] = uint8_t((areas.rootIsContainer() ? inContainerBit : 0) | (protection.root().packed() << protectionShift));
        const int32_t count = tree.nodeCount();
        for (int32_t node = 1; node < count; ++node) {
            // Tests for a stop at nodes 65,536, 131,072 and so on; run() has already looked once
            // before the walk began.
            if ((node & (cancellationStride - 1)) == 0 && stop.stop_requested()) {
                gathered.cancelled = true;
                return;
            }
            visit(node);
        }
    }

private:
    void visit(int32_t node) {
        // Relies on nodes above 0 having a parent with a lower id, whose byte is therefore already
        // final.
        const int32_t parent = *tree.parent(node);
        const uint8_t parentState = state[parent];
        uint8_t own = parentState & insidePackageBit;
        // The bit is set for what lies inside a package, not for the package folder itself, which
        // visitFolder turns away by its flag.
        if (tree.flags(parent).contains(NodeFlags::package)) own |= insidePackageBit;
        // No area means the node belongs to an app container. From there the bit passes down to
        // its descendants, also through a Bin, where the area bits stop.
        if (const std::optional<SearchArea> area = areas.ownArea(node)) {
            // The Bin's contents need nothing of what the Bin's ancestors need.
            own |= (areas.isTrash(node) ? 0 : parentState & areaBits) | uint8_t(area->rawValue & areaBits) |
                   (parentState & inContainerBit);
        } else {
            own |= inContainerBit;
        }
        // Most folders settle their whole contents one way or the other, and pass nothing on.
        if (parentState & unsettledBelowBits) {
            // Unpacks the parent's upper four bits into the form ProtectedNodes expects. When the
            // parent has neither "below" bit, the node keeps 0 there, which reads as unprotected
            // with nothing protected beneath it.
            const auto parentMark = ProtectedNodes::Mark::unpacked(uint8_t(parentState >> protectionShift));
            own |= uint8_t(protection.of(node, parentMark).packed() << protectionShift);
        }
        // Stored before the flag tests, because children read this byte even when the node itself
        // is skipped.
        state[node] = own;

        const uint16_t flags = tree.flags(node).rawValue;
        if (flags & NodeFlags::directory.rawValue) visitFolder(node, flags, own);
        else visitFile(node, flags, own);
    }

    void visitFolder(int32_t node, uint16_t flags, uint8_t own) {
        // Checks flags and state first, so the children are looked at only for folders that could
        // be listed.
        if ((flags & skippedFolderFlags) || (own & (insidePackageBit | inContainerBit))) return;
        if (!isEmptyFolder(tree, node)) return;
        gathered.recordNeeds(node, own);
        gathered.emptyFolders.push_back(node);
    }

    // The order of the tests matters: zero-byte files are settled first, then contents of packages
    // leave, and what remains is tried as largest, big and installer in turn. One file may enter
    // several lists.
    void visitFile(int32_t node, uint16_t flags, uint8_t own) {
        if (flags & skippedFileFlags) return;
        const SizePair size = tree.size(node);
        // Emptiness goes by the logical size, while the largest and big tests below go by
        // allocated size.
        if (size.logical == 0 && !(own & (insidePackageBit | inContainerBit))) {
            gathered.recordNeeds(node, own);
            gathered.zeroByteFiles.push_back(node);
        }
        if (own & insidePackageBit) return;
        const bool inContainer = own & inContainerBit;
        // A clone is kept out of the largest files but can still become a big candidate below.
        if (!(flags & NodeFlags::clone.rawValue) && !inContainer) gathered.largest.offer(node, size.allocated);
        if (size.allocated >= settings.bigFileMinBytes && !inContainer) {
            gathered.recordNeeds(node, own);
            gathered.bigCandidates.push_back(node);
        }
        // Containers are not ruled out here; for installers the path decides, in installerPlace. A
        // protected file is dropped at once, since this list offers its items for removal.
        if (hasInstallerExtension(tree.rawName(node)) && !(own & protectedBit)) testInstaller(node, size.allocated);
    }

    void testInstaller(int32_t node, uint64_t allocated) {
        // A file changed exactly at the cutoff is not old yet, whereas the forgotten list accepts
        // equality. The date is tested before the full path is built, which costs more.
        if (!(secondsOf(tree.modified(node)) < installerCutoff)) return;
        std::string path = tree.fullPath(node);
        if (const std::optional<bool> inDownloads = installerPlace(path, places))
            gathered.installers.push_back({node, std::move(path), *inDownloads, allocated});
    }

public:
    // Whether a clutter match may be offered: the Bin would move it, nothing inside it is protected,
    // and it is not part of an app's private container.
    bool offers(const ClutterMatch& match) const {
        // Ids outside the tree are refused before they are used as an index. The answer rests on
        // the bytes run() filled in, so it must be called after it; a folder with one protected
        // item somewhere beneath it is refused whole.
        if (match.node < 0 || size_t(match.node) >= state.size()) return false;
        return !(state[match.node] & (protectedBit | unsettledBelowBits | inContainerBit));
    }

private:
    const ScanTree& tree;
    const ListAreas& areas;
    const ProtectedNodes& protection;
    const InsightSettings& settings;
    const Places& places;
    const double installerCutoff;
    Gathered& gathered;
    std::vector<uint8_t> state;
};

std::vector<int32_t> sortedInstallers(std::vector<InstallerCandidate> candidates) {
    // Downloads come first whatever their size, then larger before smaller. The path breaks the
    // remaining ties, so the order does not depend on node ids.
    std::ranges::sort(candidates, [](const InstallerCandidate& a, const InstallerCandidate& b) {
        if (a.inDownloads != b.inDownloads) return a.inDownloads;
        if (a.allocated != b.allocated) return a.allocated > b.allocated;
        return a.path < b.path;
    });
    std::vector<int32_t> nodes;
    nodes.reserve(candidates.size());
    for (const InstallerCandidate& candidate : candidates) nodes.push_back(candidate.node);
    return nodes;
}

// Nothing when a stop request was seen: a partial list would look like a short one.
std::optional<std::vector<ForgottenItem>> forgotten(const ScanTree& tree, const std::vector<int32_t>& candidates,
                                                    const LastUsedProvider& lastUsed, double cutoff,
                                                    const std::stop_token& stop) {
    std::vector<ForgottenCandidate> kept;
    for (const int32_t node : candidates) {
        if (stop.stop_requested()) return std::nullopt;
        const FileTimestamp modified = tree.modified(node);
        const double modifiedSeconds = secondsOf(modified);
        // Needs the modification date alone, so the provider is not asked about recently changed
        // files.
        if (!(modifiedSeconds <= cutoff)) continue;
        std::string path = tree.fullPath(node);
        const std::optional<Clock::time_point> used = lastUsed.lastUsed(path);
        // A known last-used date replaces the modification date. With a cutoff of 365 days, a file
        // changed 400 days ago and opened 10 days ago is dropped; with no last-used date it is
        // kept and marked as a fallback.
        const double effective = used ? secondsOf(*used) : modifiedSeconds;
        if (!(effective <= cutoff)) continue;
        kept.push_back({ForgottenItem{node, used ? *used : dateOf(modified), !used}, tree.size(node).allocated,
                        std::move(path)});
    }
    std::ranges::sort(kept, [](const ForgottenCandidate& a, const ForgottenCandidate& b) {
        if (a.allocated != b.allocated) return a.allocated > b.allocated;
        return a.path < b.path;
    });
    std::vector<ForgottenItem> items;
    items.reserve(kept.size());
    for (ForgottenCandidate& candidate : kept) items.push_back(candidate.item);
    return items;
}

} // namespace

InsightsReport run(const ScanTree& tree, const ClutterRuleSet& rules, const InsightSettings& settings,
                   const LastUsedProvider& lastUsed, std::string_view home, Clock::time_point now,
                   const std::vector<std::string>& syncedPaths, const UserFolderTable& folders,
                   const ProtectedPathTable& protectedPaths, std::stop_token stop) {
    const Places places(home, folders);
    const double nowSeconds = secondsOf(now);
    // In doubles, as any 64-bit day count fits there: a clock time point could overflow.
    const double installerCutoff = nowSeconds + double(settings.installerMinAgeDays) * -secondsPerDay;
    // 365 days put the cutoff 31,536,000 s before now. Settings are not clamped, so a negative day
    // count puts it in the future.
    const double forgottenCutoff = nowSeconds + double(settings.notOpenedDays) * -secondsPerDay;

    InsightsReport report;
    report.generation = tree.generation();
    // The matcher walks the whole tree even when no rule can match.
    if (!rules.rules().empty()) report.clutter = rules.matches(tree, places.home, syncedPaths);
    // Built from the unfiltered matches: a match dropped after the walk has still left its mark
    // here.
    const ListAreas areas(tree, places.home, report.clutter, folders);
    const ProtectedNodes protection(tree, places.home, protectedPaths);

    Gathered gathered(tree);
    if (stop.stop_requested()) {
        gathered.cancelled = true;
    } else {
        Walk walk(tree, areas, protection, settings, places, installerCutoff, gathered);
        walk.run(stop);
        // Has to happen while the walk is alive, since its bytes go with it.
        std::erase_if(report.clutter, [&](const ClutterMatch& match) { return !walk.offers(match); });
    }

    report.oldInstallers = sortedInstallers(std::move(gathered.installers));
    report.largestFiles = gathered.largest.nodes();
    // Runs after a cancelled walk too. The flag is only ever raised, so such a report stays marked
    // even when there were no candidates and an empty list came back.
    if (auto items = forgotten(tree, gathered.bigCandidates, lastUsed, forgottenCutoff, stop)) {
        report.bigForgotten = std::move(*items);
    } else {
        gathered.cancelled = true;
    }
    // Climbing the ancestors is affordable here because the list holds at most 200 nodes.
    for (const int32_t node : report.largestFiles) {
        if (areas.isInSystemFolders(node)) report.largestInSystem.insert(node);
    }
    report.emptyFolders = std::move(gathered.emptyFolders);
    report.zeroByteFiles = std::move(gathered.zeroByteFiles);
    report.byCategory = tree.categoryTotals();
    report.needs = std::move(gathered.needs);
    report.cancelled = gathered.cancelled;
    return report;
}

InsightsReport runFiltered(const ScanTree& tree, const ClutterRuleSet& rules, const InsightSettings& settings,
                           const LastUsedProvider& lastUsed, std::string_view home, Clock::time_point now,
                           const std::vector<std::string>& syncedPaths, const UserFolderTable& folders,
                           const ProtectedPathTable& protectedPaths, std::stop_token stop) {
    return run(tree, rules, settings, lastUsed, home, now, syncedPaths, folders, protectedPaths, std::move(stop))
        .filtered(settings.forgottenInclude, settings.emptyFoldersInclude, settings.largestInclude);
}

} // namespace Tarnwick::InsightsEngine
