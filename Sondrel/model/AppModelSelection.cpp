// Which items a command acts on, and the small actions that need nothing more: copying names and
// paths, revealing a row on double-click, and the item actions wired to the model.
#include "Sondrel/model/AppModel.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStringDecoder>
#include <QStringList>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Tarnwick/cloud/residency/Residency.h"

namespace Sondrel {

namespace {

bool onInsightScreen(const Destination& destination) { return destination.kind() == Destination::Case::insight; }

// Text holds no bytes that are not UTF-8: such a name is copied as it is shown.
QString pasteText(std::string_view bytes) {
    // Stateless makes a sequence cut off at the end of the name an error. A stateful decoder would
    // hold those bytes back for more input, and hasError() would miss them.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return decoder.hasError() ? displayText(bytes) : text;
}

void copyLines(Pasteboard& pasteboard, const std::vector<std::string>& lines) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) texts << pasteText(line);
    pasteboard.clear();
    // Lines are joined, not terminated: two paths give one newline between them and none at the
    // end.
    pasteboard.setText(texts.join(u'\n'));
}

std::string lastComponent(const std::string& path) {
    // "/a/b" gives "b", a path without a slash comes back whole, and "/a/" gives an empty string.
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<InsightRow> AppModel::actingInsightRows() const {
    if (!onInsightScreen(destination())) return {};
    // actingRows, when set, takes the place of the selection; actingNode() follows the same rule,
    // so both speak of the same rows.
    const std::vector<InsightRow>& rows = actingRows ? *actingRows : insightSelection();
    std::vector<InsightRow> kept;
    for (const InsightRow& row : rows)
        if (!row.path().empty()) kept.push_back(row);
    return kept;
}

std::vector<int32_t> AppModel::exploreSelectedNodes() const {
    if (destination().kind() != Destination::Case::explore) return {};
    const ExploreViewModel* explore = activeExploreModel();
    // With an extension filter on, no nodes are reported. actingNode() refuses in the same case,
    // so commands on nodes find nothing to act on.
    if (!explore || explore->extensionFilter()) return {};
    return explore->selectedNodes();
}

std::optional<ActingNode> AppModel::actingNode() const {
    const Destination& shown = destination();
    if (onInsightScreen(shown)) {
        const std::vector<InsightRow>& rows = actingRows ? *actingRows : insightSelection();
        // Counts the rows before pathless ones are dropped. Two rows of which one has no path give
        // no node here, though actingInsightRows() returns one row.
        if (rows.size() != 1) return std::nullopt;
        const auto scan = activeScan();
        const InsightRow& row = rows.front();
        // A row from another generation was built from a different tree, where its path may have
        // meant another item, so it is not looked up in this one.
        if (!scan || !scan->tree || row.path().empty() || row.generation != scan->tree->generation()) return std::nullopt;
        const auto node = scan->tree->nodeAtPath(row.path());
        if (!node) return std::nullopt;
        // A node number means something only in its own tree, so the two travel together. Sharing
        // the tree also keeps it alive for actions that finish later.
        return ActingNode{*node, scan->tree};
    }
    if (shown.kind() == Destination::Case::explore) {
        const ExploreViewModel* explore = activeExploreModel();
        if (!explore || explore->extensionFilter() || !explore->selectionPath()) return std::nullopt;
        const auto node = explore->resolve(*explore->selectionPath());
        if (!node) return std::nullopt;
        return ActingNode{*node, explore->tree()};
    }
    return std::nullopt;
}

std::vector<std::string> AppModel::actingNames() const {
    if (onInsightScreen(destination())) {
        std::vector<std::string> names;
        for (const InsightRow& row : actingInsightRows()) names.push_back(lastComponent(row.path()));
        return names;
    }
    if (const ExploreViewModel* explore = activeExploreModel()) {
        const std::vector<int32_t> selected = exploreSelectedNodes();
        // One selected node, or none, is left to actingNode() below, which also answers nullopt on
        // screens other than Explore and Insight.
        if (selected.size() > 1) {
            std::vector<std::string> names;
            for (int32_t node : selected) names.push_back(explore->tree()->name(node));
            return names;
        }
    }
    if (const auto item = actingNode()) return {item->tree->name(item->node)};
    return {};
}

bool AppModel::copyExplorePaths() {
    const ExploreViewModel* explore = activeExploreModel();
    if (!explore || !pasteboard) return false;
    const std::vector<int32_t> selected = exploreSelectedNodes();
    // A single path is the caller's to copy, through the acting node.
    if (selected.size() <= 1) return false;
    std::vector<std::string> paths;
    for (int32_t node : selected) paths.push_back(explore->tree()->fullPath(node));
    copyLines(*pasteboard, paths);
    return true;
}

bool AppModel::copyRowPaths() {
    std::vector<std::string> paths;
    for (const InsightRow& row : actingInsightRows()) paths.push_back(row.path());
    // False means the pasteboard was not touched. Rows come only from an Insight screen, so
    // elsewhere the list is empty and the answer is false.
    if (paths.empty() || !pasteboard) return false;
    copyLines(*pasteboard, paths);
    return true;
}

bool AppModel::copyActingNames() {
    const std::vector<std::string> names = actingNames();
    if (names.empty() || !pasteboard) return false;
    copyLines(*pasteboard, names);
    return true;
}

void AppModel::revealRowInFinder(const InsightRow& row) {
    // Has to come first: actingNode() below reads the selection, unless actingRows is set, and
    // would otherwise find the previously selected row.
    setInsightSelection({row});
    if (!itemActions) return;
    const auto item = actingNode();
    if (!item) return;
    // The item is captured by value with its tree, so the outcome can still be turned into a path
    // after another scan has become active.
    showInFinder(*item, [model = QPointer<AppModel>(this), item = *item](ActionOutcome outcome) {
        if (model) model->reportRevealOutcome(outcome, item);
    });
}

void AppModel::reportRevealOutcome(const ActionOutcome& outcome, const ActingNode& item) {
    const Tarnwick::ScanTree& tree = *item.tree;
    switch (outcome.kind) {
    case ActionOutcome::Case::done:
    case ActionOutcome::Case::cancelledByUser:
    case ActionOutcome::Case::offline: return;
    case ActionOutcome::Case::changedSinceScan:
    case ActionOutcome::Case::missing: {
        int32_t folder = item.node;
        // The problem points at a folder: the item itself if it is a directory, otherwise its
        // parent, so "/a/b.txt" gives "/a". A node without a parent stands for itself.
        if (!tree.flags(item.node).contains(Tarnwick::NodeFlags::directory)) folder = tree.parent(item.node).value_or(item.node);
        setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged, std::nullopt, tree.fullPath(folder), {}});
        return;
    }
    case ActionOutcome::Case::failed:
        setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged, outcome.message, std::nullopt, {tree.fullPath(item.node)}});
        return;
    }
}

// Reads the selection itself and ignores actingRows, unlike the command methods above. It needs
// exactly one selected row with a path.
std::vector<std::string> AppModel::selectedRowPathComponents() const {
    if (!onInsightScreen(destination())) return {};
    const auto& selection = insightSelection();
    if (selection.size() != 1 || selection.front().path().empty()) return {};
    std::vector<std::string> parts;
    const std::string& path = selection.front().path();
    size_t start = 0;
    // Empty pieces are skipped, so "/a//b" gives "a" and "b". After a trailing slash start equals
    // the size, find() returns npos, nothing is added and the loop ends.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

ItemActions::Callbacks AppModel::itemActionCallbacks() {
    // The callbacks are handed to an object that the model itself holds, so they refer back to it
    // weakly. Once it is gone the questions answer false and the actions do nothing.
    QPointer<AppModel> held(this);
    ItemActions::Callbacks callbacks;
    callbacks.isOffline = [held] { return held && held->isActiveRootUnavailable(); };
    callbacks.confirmExclude = [held](const std::string& path) {
        // With no confirmExclusion set the answer is false, so an exclusion is not confirmed by
        // default.
        return held && held->confirmExclusion && held->confirmExclusion(path);
    };
    callbacks.addExclusion = [held](const std::string& path) {
        if (held) held->changeSettings([&](AppSettings& settings) { settings.addExclusion(path); });
    };
    callbacks.onRescan = [held](const std::string& path) {
        if (!held) return;
        if (ScanCoordinator* scanner = held->scanner()) scanner->rescanFolder(path, false);
    };
    // Taken now, while the callbacks above ask the model at each call. A pasteboard set later is
    // picked up only when the callbacks are built again.
    callbacks.pasteboard = pasteboard;
    callbacks.residency = [](const std::string& path) { return Tarnwick::residencyOfPath(path); };
    return callbacks;
}

void AppModel::installItemActions() { itemActions = std::make_shared<ItemActions>(itemActionCallbacks()); }

void AppModel::showInFinder(const ActingNode& item, std::function<void(ActionOutcome)> done) {
    // Runs on a later turn of the event loop, after the caller has returned. The copied item keeps
    // its tree alive until then.
    QMetaObject::invokeMethod(
        this,
        [model = QPointer<AppModel>(this), item, done = std::move(done)] {
            // If the model or its item actions are gone by now, done is not called, so a caller
            // must not count on hearing back.
            if (!model || !model->itemActions) return;
            model->itemActions->showInFinder(item.node, *item.tree, done);
        },
        Qt::QueuedConnection);
}

void AppModel::quickLook(const ActingNode& item, std::function<void(ActionOutcome)> done) {
    QMetaObject::invokeMethod(
        this,
        [model = QPointer<AppModel>(this), item, done = std::move(done)] {
            if (!model || !model->itemActions) return;
            // Deferred like showInFinder(), but passes on the shared tree pointer instead of a
            // reference.
            model->itemActions->quickLook(item.node, item.tree, done);
        },
        Qt::QueuedConnection);
}

} // namespace Sondrel
