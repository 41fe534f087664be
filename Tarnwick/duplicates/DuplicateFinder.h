#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/cloud/SyncedFolders.h"
#include "Tarnwick/duplicates/ContentHasher.h"
#include "Tarnwick/duplicates/DuplicateGroup.h"
#include "Tarnwick/duplicates/DuplicateProgress.h"
#include "Tarnwick/duplicates/DuplicateReport.h"
#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/rules/ClutterRuleSet.h"
#include "Tarnwick/support/paths/ProtectedPathTable.h"

namespace Tarnwick {

class ScanTree;

// Finds files with identical content in a finished scan tree, in stages that each cost more than
// the one before and each only on what the previous one left: files bucketed by exact data length,
// then a sampled digest of the first and last 64 KiB of every file that shares its length, then
// the full digest of every file that still shares a sampled digest. A file of unique length is
// never opened. Cloud-only files are never read; when asked, they are matched by name and size and
// reported apart. At most four files are read at a time.
class DuplicateFinder {
public:
    // What a search without a scope covers, for telling the user.
    enum class DefaultArea : uint8_t {
        homeExceptLibraryAndHidden,
        wholeScanExceptHidden,
        wholeDiskExceptSystemAndHidden,
    };

    // A search stopped through its stop token; it leaves no report.
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };

    using Progress = std::function<void(const DuplicateProgress&)>;

    static constexpr int64_t sampleWindow = 65'536;
    static constexpr uint64_t sampledBytes = 2 * sampleWindow;

    // `folders` gives the home folder, the Bin, Downloads and the names of users' top-level folders;
    // `syncedFolders` are synced folders beyond the usual ones; `protectedPaths` what a move to the
    // Bin refuses, left out unless the Library area is included.
    DuplicateFinder(std::shared_ptr<const ContentHasher> hasher, InsightSettings settings, UserFolderTable folders,
                    const std::vector<std::string>& syncedFolders, std::shared_ptr<const ClutterRuleSet> clutterRules,
                    ProtectedPathTable protectedPaths);

    // The bundled clutter rules, loaded once per process; an empty set when they cannot be loaded.
    static std::shared_ptr<const ClutterRuleSet> sharedClutterRules();

    static DefaultArea defaultArea(const ScanTree& tree, std::string_view home);

    // Searches the folder `scope`, or the default area when there is none. `including` widens the
    // default area; with a scope it only lets in what the Bin refuses. `progress` is called on the calling thread after
    // every settled file. Fails only when `stop` is requested, and then gives no report.
    std::expected<DuplicateReport, Cancelled> find(const ScanTree& tree, std::optional<int32_t> scope,
                                                   bool includeCloudFolders, SearchArea including,
                                                   const Progress& progress, std::stop_token stop = {}) const;

    // One group of identical files: members in keep order (outside Downloads, the Bin and synced
    // folders first, then oldest first, then by path) and what removing all but the first frees.
    DuplicateGroup makeGroup(const ScanTree& tree, const ContentDigest& digest, uint64_t length,
                             std::span<const int32_t> members) const;

    std::shared_ptr<const ContentHasher> hasher;
    InsightSettings settings;
    UserFolderTable folders; // home normalised
    SyncedFolders synced;
    std::shared_ptr<const ClutterRuleSet> clutterRules;
    ProtectedPathTable protectedPaths;

private:
    class Search;
};

} // namespace Tarnwick
