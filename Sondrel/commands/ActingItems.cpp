/*
 * Works out from the shown screen which items a command acts on: rows on an insight screen, the
 * selection on Explore, nothing elsewhere. Nothing is kept between calls; each reads the model
 * again, so two calls agree only while the model stays unchanged. Names and copied paths are built
 * on the same lookups, and an action's outcome goes back to the model as its action problem.
 */
#include "Sondrel/commands/ActingItems.h"

#include <QStringList>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/Pasteboard.h"

namespace Sondrel {

namespace {

bool onInsightScreen(const AppModel& model) { return model.destination().kind() == Destination::Case::insight; }

ExploreViewModel* shownExplore(const AppModel& model) {
    if (model.destination().kind() != Destination::Case::explore) return nullptr;
    return model.activeExploreModel();
}

// Names and paths are copied as text; bytes that are not UTF-8 are repaired.
void copyLines(AppModel& model, const std::vector<std::string>& lines) {
    // Returns before clearing, so that having nothing to copy leaves the user's clipboard as it
    // was.
    if (!model.pasteboard || lines.empty()) return;
    QStringList text;
    for (const std::string& line : lines) text << QString::fromUtf8(line.data(), qsizetype(line.size()));
    model.pasteboard->clear();
    model.pasteboard->setText(text.join(QLatin1Char('\n')));
}

} // namespace

std::vector<InsightRow> ActingItems::insightRows(const AppModel& model) {
    if (!onInsightScreen(model)) return {};
    // Acting rows that are set win over the selection even when they are an empty list, which then
    // means no rows at all.
    return model.actingRows.value_or(model.insightSelection());
}

std::vector<int32_t> ActingItems::exploreSelectedNodes(const AppModel& model) {
    ExploreViewModel* explore = shownExplore(model);
    return explore == nullptr ? std::vector<int32_t>{} : explore->selectedNodes();
}

std::optional<ActingItems::Node> ActingItems::node(const AppModel& model) {
    if (onInsightScreen(model)) {
        const std::vector<InsightRow> rows = insightRows(model);
        const auto scan = model.activeScan();
        // The count is tested first, as front() needs a row. Several rows give no single item, nor
        // does a row without a path.
        if (rows.size() != 1 || rows.front().path.empty() || !scan || !scan->tree) return std::nullopt;
        // A row carries a path and not a node, so it is looked up in the tree of the active scan;
        // a path that tree doesn't have gives none.
        const auto found = scan->tree->nodeAtPath(rows.front().path);
        if (!found) return std::nullopt;
        return Node{*found, scan->tree};
    }
    ExploreViewModel* explore = shownExplore(model);
    if (explore == nullptr || explore->extensionFilter() || !explore->tree()) return std::nullopt;
    const auto selected = explore->selectedNode();
    if (!selected) return std::nullopt;
    return Node{*selected, explore->tree()};
}

std::vector<std::string> ActingItems::names(const AppModel& model) {
    std::vector<std::string> names;
    if (onInsightScreen(model)) {
        for (const InsightRow& row : insightRows(model)) names.push_back(row.name);
        return names;
    }
    const std::vector<int32_t> selected = exploreSelectedNodes(model);
    if (selected.size() > 1) {
        // Several selected nodes can only come from a shown Explore model, so the pointer is not
        // null here. A single one goes through node() below, which also turns down show-one-type
        // results.
        const auto& tree = shownExplore(model)->tree();
        for (const int32_t node : selected) names.push_back(tree->name(node));
        return names;
    }
    if (const auto acting = node(model)) names.push_back(acting->tree->name(acting->node));
    return names;
}

void ActingItems::copyRowPaths(AppModel& model) {
    std::vector<std::string> paths;
    for (const InsightRow& row : insightRows(model)) paths.push_back(row.path);
    copyLines(model, paths);
}

void ActingItems::copyExplorePaths(AppModel& model) {
    const std::vector<int32_t> selected = exploreSelectedNodes(model);
    // A single selected node is not copied here; the pasteboard stays untouched.
    if (selected.size() <= 1) return;
    const auto& tree = shownExplore(model)->tree();
    std::vector<std::string> paths;
    for (const int32_t node : selected) paths.push_back(tree->fullPath(node));
    copyLines(model, paths);
}

void ActingItems::reportOutcome(AppModel& model, const ActionOutcome& outcome, int32_t node,
                                const Tarnwick::ScanTree& tree) {
    using Case = ActionOutcome::Case;
    switch (outcome.kind) {
    case Case::done:
    case Case::cancelledByUser:
    case Case::offline:
        return;
    case Case::changedSinceScan:
    case Case::missing: {
        int32_t folder = node;
        // The problem names a folder: the item itself if it is one, else its parent, so "/a/b.txt"
        // gives "/a". An item without a parent stands for itself.
        if (!tree.flags(node).contains(Tarnwick::NodeFlags::directory)) folder = tree.parent(node).value_or(node);
        model.setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged, std::nullopt, tree.fullPath(folder), {}});
        return;
    }
    case Case::failed:
        // Here the problem carries the action's own message and the path of the item, not of its
        // folder.
        model.setActionProblem(
            ActionProblem{EmptyStateKind::Case::itemChanged, outcome.message, std::nullopt, {tree.fullPath(node)}});
        return;
    }
}

} // namespace Sondrel
