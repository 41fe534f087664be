/*
 * Decides which files a duplicate search sees. The constructor resolves the relevant folders to
 * node ids once and picks the search root: the scope, else the home folder, else the root of the
 * tree. forEachFile then walks down from there with its own stack, handing each child a standing
 * and a protection mark derived from its parent, and asks excludes at every folder it opens. The
 * Bin is the exception: binWay_ leads the walk to it through folders that are otherwise left out.
 */
#include "Tarnwick/duplicates/DuplicateSearchArea.h"

#include <algorithm>

#include "Tarnwick/insights/ContainerFolders.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

namespace {

bool contains(const std::vector<int32_t>& nodes, int32_t node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool isWholeDiskRoot(std::string_view rootPath) { return rootPath == "/" || rootPath == "/System/Volumes/Data"; }

// A Library folder set to the home folder or above it would take the user's own files along.
bool holdsHome(std::string_view folder, std::string_view home) {
    // For home "/Users/a", "/Users" holds it, but "/Use" does not, as the next character is no
    // slash. Indexing at the folder's length stays in range because an equal path was accepted
    // before.
    return folder == "/" || folder == home || (home.starts_with(folder) && home[folder.size()] == '/');
}

using Mark = ProtectedNodes::Mark;

constexpr NodeFlags skippedFileFlags{NodeFlags::symlink, NodeFlags::special, NodeFlags::hardLink,
                                     NodeFlags::unreadable, NodeFlags::excluded};

} // namespace

// Keeps references to the tree, `folders` and `protection`, which must outlive the area.
DuplicateSearchArea::DuplicateSearchArea(const ScanTree& tree, std::optional<int32_t> scope, SearchArea including,
                                         const UserFolderTable& folders, std::vector<int32_t> clutterNodes,
                                         const ProtectedNodes& protection)
    : tree_(tree), scoped_(scope.has_value()), including_(including), home_(folders.home), protection_(protection),
      folders_(folders), clutter_(std::move(clutterNodes)) {
    // isClutter uses a binary search, and the matches may come in any order.
    std::sort(clutter_.begin(), clutter_.end());
    const std::string library = home_ + "/Library";
    for (const std::string_view below : containerFoldersBelowHome) {
        if (auto node = tree.nodeAtPath(home_ + std::string(below))) containers_.push_back(*node);
    }
    for (const std::string& folder : folders.libraryFolders) {
        const std::string path = normalizedPath(folder);
        if (holdsHome(path, home_)) continue;
        if (auto node = tree.nodeAtPath(path)) libraryFolders_.push_back(*node);
    }
    for (const char* name : {"/CloudStorage", "/Mobile Documents"}) {
        if (auto node = tree.nodeAtPath(library + name)) syncedInLibrary_.push_back(*node);
    }
    // Leaving here keeps library_, bin_ and binWay_ empty for a scoped search; the containers were
    // looked up before because they stay closed even then.
    if (scope) {
        searchRoot_ = *scope;
        return;
    }
    if (auto homeNode = tree.nodeAtPath(home_)) {
        searchRoot_ = *homeNode;
        library_ = tree.nodeAtPath(library);
        bin_ = tree.nodeAtPath(folders.bin);
    } else {
        searchRoot_ = 0;
        hasSystemFolders_ = tree.nodeCount() > 0 && isWholeDiskRoot(tree.rootPath());
    }
    if (bin_) {
        // Relies on ancestors running from the top down. With the Bin at root/x/bin the pairs are
        // (root, x) and (x, bin). If the search root is not above the Bin, nothing is added.
        const std::vector<int32_t> above = tree.ancestors(*bin_);
        const auto start = std::find(above.begin(), above.end(), searchRoot_);
        for (auto folder = start; folder != above.end(); ++folder) {
            binWay_.emplace_back(*folder, folder + 1 == above.end() ? *bin_ : *(folder + 1));
        }
    }
}

bool DuplicateSearchArea::isClutter(int32_t node) const {
    return !clutter_.empty() && std::binary_search(clutter_.begin(), clutter_.end(), node);
}

bool DuplicateSearchArea::isSystemFolder(int32_t folder) const {
    return hasSystemFolders_ && tree_.parent(folder) == 0 && !folders_.isUserTopLevelName(tree_.rawName(folder));
}

// The order of the tests sets their precedence. Packages and containers are closed even in a
// scoped search, the search root and the Bin are open even when hidden, and clutter is tested
// before the Library area so that including that area does not let clutter in.
bool DuplicateSearchArea::excludes(int32_t folder, bool rootRule) const {
    if (tree_.flags(folder).contains(NodeFlags::package)) return true;
    if (contains(containers_, folder)) return true;
    if (scoped_) return false;
    if (rootRule && folder == searchRoot_) return false;
    if (folder == bin_) return false;
    if (isClutter(folder)) return true;
    if (including_.contains(SearchArea::library)) return false;
    if (isSystemFolder(folder)) return true;
    // Tests the parent, so it closes the folders directly inside Library except the two synced
    // ones.
    if (library_ && tree_.parent(folder) == library_ && !contains(syncedInLibrary_, folder)) return true;
    if (contains(libraryFolders_, folder)) return true;
    return tree_.isHidden(folder);
}

// A search root below a closed folder must be closed too, or a scope inside a package would be
// searched. forEachFile then visits nothing.
DuplicateSearchArea::Standing DuplicateSearchArea::rootStanding() const {
    if (isInsideContainers(tree_.fullPath(searchRoot_), home_)) return Standing::excluded;
    for (const int32_t ancestor : tree_.ancestors(searchRoot_)) {
        if (excludes(ancestor, false)) return Standing::excluded;
    }
    return Standing::searched;
}

std::optional<int32_t> DuplicateSearchArea::childTowardBin(int32_t folder) const {
    for (const auto& [onWay, child] : binWay_) {
        if (onWay == folder) return child;
    }
    return std::nullopt;
}

void DuplicateSearchArea::forEachFile(const std::function<void(int32_t)>& visit) const {
    struct Entry {
        int32_t node;
        Standing standing;
        Mark mark;
    };
    const bool protectedSearched = including_.contains(SearchArea::library);
    std::vector<Entry> stack{{searchRoot_, rootStanding(), protection_.judged(searchRoot_)}};
    while (!stack.empty()) {
        const auto [node, standing, mark] = stack.back();
        stack.pop_back();
        if (standing == Standing::excluded) continue;
        const NodeFlags flags = tree_.flags(node);
        if (flags.contains(NodeFlags::directory)) {
            // Everything below is refused by the Bin: nothing there to offer.
            const bool excluded = excludes(node) || (!protectedSearched && mark.below == ProtectedSubtree::all);
            // Only a searched, open folder passes its standing on; the children of a `towardBin`
            // folder start as excluded.
            const Standing childStanding =
                standing == Standing::searched && !excluded ? Standing::searched : Standing::excluded;
            std::optional<int32_t> wayChild;
            // A package or container on the way stays closed; so does everything when no Bin is below.
            if (childStanding == Standing::excluded && !binWay_.empty() && !flags.contains(NodeFlags::package) &&
                !contains(containers_, node))
                wayChild = childTowardBin(node);
            for (const int32_t child : tree_.childIDs(node)) {
                Standing childMark = childStanding;
                // Say a closed folder holds A and B, with the Bin inside A. A becomes `towardBin`,
                // B stays excluded, and when A is opened its child the Bin is searched again. An
                // empty wayChild equals no child.
                if (child == wayChild) childMark = child == bin_ ? Standing::searched : Standing::towardBin;
                // Excluded entries are dropped when popped, before their mark is looked at, so an
                // empty one will do.
                stack.push_back({child, childMark, childMark == Standing::excluded ? Mark{} : protection_.of(child, mark)});
            }
            continue;
        }
        if (standing != Standing::searched || flags.intersects(skippedFileFlags) || isClutter(node)) continue;
        // Covers a single protected file in a folder that is otherwise searched.
        if (mark.isProtected && !protectedSearched) continue;
        visit(node);
    }
}

} // namespace Tarnwick
