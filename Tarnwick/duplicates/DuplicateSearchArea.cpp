#include "Tarnwick/duplicates/DuplicateSearchArea.h"

#include <algorithm>

#include "Tarnwick/insights/ContainerFolders.h"
#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

namespace {

bool contains(const std::vector<int32_t>& nodes, int32_t node) {
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool isWholeDiskRoot(std::string_view rootPath) { return rootPath == "/" || rootPath == "/System/Volumes/Data"; }

constexpr NodeFlags skippedFileFlags{NodeFlags::symlink, NodeFlags::special, NodeFlags::hardLink,
                                     NodeFlags::unreadable, NodeFlags::excluded};

} // namespace

DuplicateSearchArea::DuplicateSearchArea(const ScanTree& tree, std::optional<int32_t> scope, SearchArea including,
                                         const UserFolderTable& folders, std::vector<int32_t> clutterNodes)
    : tree_(tree), scoped_(scope.has_value()), including_(including), home_(folders.home), folders_(folders),
      clutter_(std::move(clutterNodes)) {
    std::sort(clutter_.begin(), clutter_.end());
    const std::string library = home_ + "/Library";
    for (const char* name : {"/Group Containers", "/Containers"}) {
        if (auto node = tree.nodeAtPath(library + name)) containers_.push_back(*node);
    }
    for (const char* name : {"/CloudStorage", "/Mobile Documents"}) {
        if (auto node = tree.nodeAtPath(library + name)) syncedInLibrary_.push_back(*node);
    }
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

bool DuplicateSearchArea::excludes(int32_t folder, bool rootRule) const {
    if (tree_.flags(folder).contains(NodeFlags::package)) return true;
    if (contains(containers_, folder)) return true;
    if (scoped_) return false;
    if (rootRule && folder == searchRoot_) return false;
    if (folder == bin_) return false;
    if (isClutter(folder)) return true;
    if (including_.contains(SearchArea::library)) return false;
    if (isSystemFolder(folder)) return true;
    if (library_ && tree_.parent(folder) == library_ && !contains(syncedInLibrary_, folder)) return true;
    return tree_.isHidden(folder);
}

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
    std::vector<std::pair<int32_t, Standing>> stack{{searchRoot_, rootStanding()}};
    while (!stack.empty()) {
        const auto [node, standing] = stack.back();
        stack.pop_back();
        if (standing == Standing::excluded) continue;
        const NodeFlags flags = tree_.flags(node);
        if (flags.contains(NodeFlags::directory)) {
            const bool excluded = excludes(node);
            const Standing childStanding =
                standing == Standing::searched && !excluded ? Standing::searched : Standing::excluded;
            std::optional<int32_t> wayChild;
            // A package or container on the way stays closed; so does everything when no Bin is below.
            if (childStanding == Standing::excluded && !binWay_.empty() && !flags.contains(NodeFlags::package) &&
                !contains(containers_, node))
                wayChild = childTowardBin(node);
            for (const int32_t child : tree_.childIDs(node)) {
                Standing mark = childStanding;
                if (child == wayChild) mark = child == bin_ ? Standing::searched : Standing::towardBin;
                stack.emplace_back(child, mark);
            }
            continue;
        }
        if (standing != Standing::searched || flags.intersects(skippedFileFlags) || isClutter(node)) continue;
        visit(node);
    }
}

} // namespace Tarnwick
