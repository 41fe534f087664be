#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Tarnwick/insights/ProtectedNodes.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/platform/UserFolderTable.h"

namespace Tarnwick {

class ScanTree;

// Which folders of a tree one duplicate search covers. Without a scope it is the home folder
// without its Library folders and hidden folders (the Bin and the synced folders in Library are
// searched), or, when the home folder is not in the tree, the whole scan without hidden folders and,
// on a whole disk, without the top-level system folders. With a scope it is everything below the
// scope. Packages and the app container folders are never searched, and neither is developer
// clutter unless it is included. What a move to the Bin refuses is searched, scope or not, only when
// the Library area is included, as the system's folders are.
class DuplicateSearchArea {
public:
    // `folders.home` normalised; `clutterNodes` the clutter matches to leave out, in any order.
    DuplicateSearchArea(const ScanTree& tree, std::optional<int32_t> scope, SearchArea including,
                        const UserFolderTable& folders, std::vector<int32_t> clutterNodes,
                        const ProtectedNodes& protection);

    int32_t searchRoot() const { return searchRoot_; }
    // Whether the folder's own contents are left out by the folder rules.
    bool excludes(int32_t folder) const { return excludes(folder, true); }
    bool isClutter(int32_t node) const;

    // Visits every file directly inside a searched folder, except links, special files, secondary
    // hard links, unreadable or excluded items and clutter matches. Files come in walk order.
    void forEachFile(const std::function<void(int32_t file)>& visit) const;

private:
    // A folder's standing in the walk. `towardBin`: a folder reached only because the Bin lies
    // below it; the walk goes on toward the Bin and nowhere else.
    enum class Standing : uint8_t { excluded, searched, towardBin };

    bool excludes(int32_t folder, bool rootRule) const;
    bool isSystemFolder(int32_t folder) const;
    Standing rootStanding() const;
    // The child through which the walk reaches the Bin from `folder`, if the Bin lies below it.
    std::optional<int32_t> childTowardBin(int32_t folder) const;

    const ScanTree& tree_;
    bool scoped_;
    SearchArea including_;
    std::string home_;
    int32_t searchRoot_ = 0;
    std::optional<int32_t> library_;
    std::optional<int32_t> bin_;
    std::vector<int32_t> containers_;
    std::vector<int32_t> syncedInLibrary_;
    std::vector<int32_t> libraryFolders_;
    bool hasSystemFolders_ = false;
    const ProtectedNodes& protection_;
    const UserFolderTable& folders_;
    std::vector<int32_t> clutter_; // sorted
    // From the search root down to the Bin: each folder with its child on the way.
    std::vector<std::pair<int32_t, int32_t>> binWay_;
};

} // namespace Tarnwick
