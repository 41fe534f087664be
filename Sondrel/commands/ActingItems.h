#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/tray/ActionOutcome.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

class AppModel;

// The items the commands act on, as the model shows them: the rows of an insight screen, or the
// selection on Explore. Every node comes with the tree it belongs to, so that no node of one tree
// ever reaches another. GUI thread only.
class ActingItems {
public:
    struct Node {
        int32_t node = 0;
        std::shared_ptr<const Tarnwick::ScanTree> tree;
    };

    // The one item: the single acting row looked up in the shown scan on an insight screen; the
    // selected node on Explore unless a show-one-type result is shown; none otherwise.
    static std::optional<Node> node(const AppModel& model);
    // The names of the acting rows, of several selected Explore nodes, or of the acting node (bytes).
    static std::vector<std::string> names(const AppModel& model);
    // The insight rows acted on; empty unless an insight screen shows.
    static std::vector<InsightRow> insightRows(const AppModel& model);
    // The nodes selected on Explore, with their tree; empty unless Explore shows.
    static std::vector<int32_t> exploreSelectedNodes(const AppModel& model);

    // Puts the acting rows' paths, or the selected Explore nodes' paths, on the model's pasteboard,
    // one a line.
    static void copyRowPaths(AppModel& model);
    static void copyExplorePaths(AppModel& model);

    // An item action's end as the user sees it: nothing, or the model's action problem.
    static void reportOutcome(AppModel& model, const ActionOutcome& outcome, int32_t node,
                              const Tarnwick::ScanTree& tree);
};

} // namespace Sondrel
