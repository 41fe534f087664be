/*
 * Marks the nodes of a scan tree that start a special area, such as Library, the Bin, containers,
 * synced folders and clutter, and answers whether a node lies in system folders. The constructor
 * looks the paths up once and keeps the marks in one byte per node, so later questions need no
 * path lookups.
 */
#include "Tarnwick/insights/ListAreas.h"

#include <string>

#include "Tarnwick/insights/ContainerFolders.h"
#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

namespace {

bool isWholeDisk(std::string_view rootPath) { return rootPath == "/" || rootPath == "/System/Volumes/Data"; }

// A Library folder set to the home folder or above it would take the user's own files along.
bool holdsHome(std::string_view folder, std::string_view home) {
    // The equality test comes first, so the index stays inside `home`. The slash test keeps
    // "/home/us" from counting as above "/home/user".
    return folder == "/" || folder == home || (home.starts_with(folder) && home[folder.size()] == '/');
}

} // namespace

ListAreas::ListAreas(const ScanTree& tree, std::string_view home, const std::vector<ClutterMatch>& clutter,
                     const UserFolderTable& folders)
    : tree_(&tree), marks_(static_cast<size_t>(tree.nodeCount()), 0) {
    // `home` must be normalised and without a trailing slash, as the suffixes added below begin
    // with one.
    const std::string base(home);
    library_ = markPath(base + "/Library", libraryMark);
    // A Bin outside the tree, or one the table does not name, marks nothing.
    if (!folders.bin.empty()) trash_ = markPath(normalizedPath(folders.bin), trashMark);
    for (const std::string_view below : containerFoldersBelowHome) {
        if (auto node = markPath(base + std::string(below), containerMark)) containers_.push_back(*node);
    }
    for (const std::string& folder : folders.libraryFolders) {
        const std::string path = normalizedPath(folder);
        if (!holdsHome(path, home)) markPath(path, libraryFolderMark);
    }
    for (const char* below : {"/Library/CloudStorage", "/Library/Mobile Documents"}) {
        if (auto node = markPath(base + below, syncedMark)) syncedInLibrary_.push_back(*node);
    }
    for (const ClutterMatch& match : clutter) {
        if (match.node >= 0 && match.node < tree.nodeCount()) marks_[match.node] |= clutterMark;
    }
    // Only on a whole-disk scan are the root's children the top-level folders that
    // isUserTopLevelName can judge.
    if (isWholeDisk(tree.rootPath()) && tree.nodeCount() > 0) {
        for (const int32_t child : tree.children(0)) {
            if (folders.isUserTopLevelName(tree.rawName(child))) continue;
            systemTop_.push_back(child);
            marks_[child] |= systemTopMark;
        }
    }
    // Covers a scan started inside a container, whose folder paths would not be found in the tree.
    rootIsContainer_ = isInsideContainers(tree.rootPath(), home);
}

std::optional<int32_t> ListAreas::markPath(const std::string& path, uint8_t mark) {
    const std::optional<int32_t> node = tree_->nodeAtPath(path);
    // Marks are combined, so one node can carry several.
    if (node) marks_[*node] |= mark;
    return node;
}

bool ListAreas::isSimulatorAssetFolder(int32_t node) const {
    const std::string_view name = tree_->rawName(node);
    const std::optional<int32_t> parent = tree_->parent(node);
    return name.starts_with("com_apple_MobileAsset_") && name.ends_with("SimulatorRuntime") && parent &&
           tree_->rawName(*parent) == "AssetsV2";
}

bool ListAreas::isInSystemFolders(int32_t node) const {
    bool inSystem = false;
    for (const int32_t ancestor : tree_->ancestors(node)) {
        // Ends the search even after a system folder was found, and the loop runs on past one for
        // the same reason: a simulator asset folder among the ancestors outweighs it.
        if (isSimulatorAssetFolder(ancestor)) return false;
        inSystem = inSystem || isSystemTop(ancestor);
    }
    return inSystem;
}

} // namespace Tarnwick
