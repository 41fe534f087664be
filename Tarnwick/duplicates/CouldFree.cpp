/*
 * Adds up the allocated bytes that could be freed from the findings of an insights report and a
 * duplicate report. Node ids are gathered in one set, so a file named by several findings counts
 * once; sizes and flags are then read from the tree.
 */
#include "Tarnwick/duplicates/CouldFree.h"

#include <unordered_set>
#include <vector>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

namespace {

constexpr NodeFlags sharingFlags{NodeFlags::multipleLinks, NodeFlags::mayShareStorage};
constexpr NodeFlags notCountedFlags{NodeFlags::directory, NodeFlags::cloudOnly, NodeFlags::residencyUnknown,
                                    NodeFlags::multipleLinks, NodeFlags::hardLink, NodeFlags::mayShareStorage};

// Every file at or below `start`; folders, packages included, never themselves.
void addFilesBelow(const ScanTree& tree, int32_t start, std::unordered_set<int32_t>& chosen) {
    // An explicit stack keeps deep folders from using up the call stack.
    std::vector<int32_t> stack{start};
    while (!stack.empty()) {
        const int32_t node = stack.back();
        stack.pop_back();
        if (!tree.flags(node).contains(NodeFlags::directory)) {
            chosen.insert(node);
            continue;
        }
        for (const int32_t child : tree.childIDs(node)) stack.push_back(child);
    }
}

} // namespace

CouldFree::Breakdown CouldFree::breakdown(const ScanTree& tree, const InsightsReport& report,
                                          const std::optional<DuplicateReport>& duplicates) {
    // A cancelled pass's lists are partial: like a report of another tree, it counts for nothing.
    if (report.cancelled || report.generation != tree.generation()) return {};
    // Node ids belong to one tree generation, so a duplicate report of another generation empties
    // the whole result, not just its own share.
    if (duplicates && duplicates->generation != report.generation) return {};

    std::unordered_set<int32_t> chosen;
    for (const ClutterMatch& match : report.clutter) {
        if (match.effectiveLabel() == ClutterLabel::safeToRebuild) addFilesBelow(tree, match.node, chosen);
    }
    chosen.insert(report.oldInstallers.begin(), report.oldInstallers.end());
    for (const ForgottenItem& item : report.bigForgotten) chosen.insert(item.node);

    Breakdown result;
    // Runs before the duplicates join the set, so shared storage covers only the clutter,
    // installers and forgotten items.
    for (const int32_t node : chosen) {
        const NodeFlags flags = tree.flags(node);
        if (flags.intersects(sharingFlags) && !flags.intersects(NodeFlags{NodeFlags::directory, NodeFlags::hardLink}))
            result.sharedStorage += tree.size(node).allocated;
    }
    if (duplicates) {
        for (const DuplicateGroup& group : duplicates->groups) {
            // One copy has to stay, so the first member is left out: a group of three adds two.
            // The size test also keeps begin() + 1 valid for an empty group.
            if (group.members.size() >= 2) chosen.insert(group.members.begin() + 1, group.members.end());
        }
    }
    for (const int32_t node : chosen) {
        // One of these flags is enough to leave a node out, so files in the shared sum are not
        // counted again here.
        if (!tree.flags(node).intersects(notCountedFlags)) result.counted += tree.size(node).allocated;
    }
    return result;
}

} // namespace Tarnwick
