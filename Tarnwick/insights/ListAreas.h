#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Tarnwick/rules/ClutterMatch.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/platform/UserFolderTable.h"

namespace Tarnwick {

// Which optional area each node of one tree needs before the forgotten, empty-folder and largest
// lists may show it, which nodes lie in app containers (never shown there), and which of the largest
// files lie in the system folders. Made once per insights pass; the pass asks for every node, so
// the special nodes are marked in one byte per node instead of being kept in sets.
class ListAreas {
public:
    // `home` is the normalised home path; the Bin, the user top-level folders and the Library folders
    // come from `folders`.
    ListAreas(const ScanTree& tree, std::string_view home, const std::vector<ClutterMatch>& clutter,
              const UserFolderTable& folders);

    const ScanTree& tree() const { return *tree_; }
    std::optional<int32_t> library() const { return library_; }
    // The Bin's folder of items.
    std::optional<int32_t> trash() const { return trash_; }
    const std::vector<int32_t>& containers() const { return containers_; }
    const std::vector<int32_t>& syncedInLibrary() const { return syncedInLibrary_; }
    const std::vector<int32_t>& systemTop() const { return systemTop_; }
    bool rootIsContainer() const { return rootIsContainer_; }

    bool isContainer(int32_t node) const { return (marks_[node] & containerMark) != 0; }
    bool isTrash(int32_t node) const { return (marks_[node] & trashMark) != 0; }
    bool isClutter(int32_t node) const { return (marks_[node] & clutterMark) != 0; }
    bool isSystemTop(int32_t node) const { return (marks_[node] & systemTopMark) != 0; }

    // For any node but the root: nothing for a container node, else the areas the node adds to
    // what its parent needs.
    std::optional<SearchArea> ownArea(int32_t node) const {
        const uint8_t mark = marks_[node];
        if (mark & containerMark) return std::nullopt;
        int64_t area = 0;
        if ((marks_[tree_->parent(node).value_or(0)] & libraryMark) && !(mark & syncedMark)) area |= SearchArea::library.rawValue;
        if (tree_->isHidden(node) && !(mark & trashMark)) area |= SearchArea::library.rawValue;
        if (mark & (systemTopMark | libraryFolderMark)) area |= SearchArea::library.rawValue;
        if (mark & clutterMark) area |= SearchArea::clutter.rawValue;
        return SearchArea(area);
    }

    // Whether some ancestor is a top-level system folder of a whole-disk scan, and none a simulator
    // runtime's asset folder (those are developer downloads, not the system).
    bool isInSystemFolders(int32_t node) const;

private:
    static constexpr uint8_t libraryMark = 1;
    static constexpr uint8_t trashMark = 2;
    static constexpr uint8_t containerMark = 4;
    static constexpr uint8_t syncedMark = 8;
    static constexpr uint8_t clutterMark = 16;
    static constexpr uint8_t systemTopMark = 32;
    static constexpr uint8_t libraryFolderMark = 64; // a folder of the table's libraryFolders

    std::optional<int32_t> markPath(const std::string& path, uint8_t mark);
    bool isSimulatorAssetFolder(int32_t node) const;

    const ScanTree* tree_;
    std::optional<int32_t> library_;
    std::optional<int32_t> trash_;
    std::vector<int32_t> containers_;
    std::vector<int32_t> syncedInLibrary_;
    std::vector<int32_t> systemTop_;
    bool rootIsContainer_ = false;
    std::vector<uint8_t> marks_;
};

} // namespace Tarnwick
