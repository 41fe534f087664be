/*
 * Carries out the commands on insight rows: copying names or paths, showing a row in the file
 * manager and splitting the selected path into its parts. The copy commands share one source of
 * rows, which is empty away from an insight screen and leaves out rows without a path. Their
 * result tells whether anything reached the pasteboard.
 */
#include "Sondrel/insights/InsightRowActions.h"

#include <QStringList>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/Pasteboard.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/text/Utf8.h"

namespace Sondrel::InsightRowActions {

namespace {

bool onInsightScreen(const AppModel& model) { return model.destination().kind() == Destination::Case::insight; }

// Trailing slashes are dropped first, so "/a/b/" gives "b", while the root "/" stays "/".
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// Plain text cannot hold bytes that are not UTF-8: copies carry the repaired text.
QString plainText(std::string_view bytes) { return QString::fromStdString(Tarnwick::text::repairedUtf8(bytes)); }

bool copyLines(AppModel& model, const QStringList& lines) {
    // Returns before the clear, so a command with nothing to copy leaves the pasteboard's contents
    // alone.
    if (lines.isEmpty() || !model.pasteboard) return false;
    model.pasteboard->clear();
    model.pasteboard->setText(lines.join(QLatin1Char('\n')));
    return true;
}

} // namespace

std::vector<InsightRow> actingInsightRows(const AppModel& model) {
    if (!onInsightScreen(model)) return {};
    // Rows set explicitly as the acting ones take precedence over the selection, even when that
    // list is empty.
    const std::vector<InsightRow>& source = model.actingRows ? *model.actingRows : model.insightSelection();
    std::vector<InsightRow> rows;
    for (const InsightRow& row : source)
        if (!row.path.empty()) rows.push_back(row);
    return rows;
}

bool copyRowNames(AppModel& model) {
    QStringList lines;
    for (const InsightRow& row : actingInsightRows(model)) lines << plainText(lastComponent(row.path));
    return copyLines(model, lines);
}

bool copyRowPaths(AppModel& model) {
    QStringList lines;
    for (const InsightRow& row : actingInsightRows(model)) lines << plainText(row.path);
    return copyLines(model, lines);
}

void revealRowInFinder(AppModel& model, const InsightRow& row) {
    // The selection moves to the row even when one of the checks below then stops the reveal.
    model.setInsightSelection({row});
    if (!model.itemActions || row.path.empty()) return;
    const auto scan = model.activeScan();
    // The row must come from the same generation as the active tree; after a new scan its path
    // could name another item or none.
    if (!scan || !scan->tree || scan->tree->generation() != row.generation) return;
    const std::optional<int32_t> node = scan->tree->nodeAtPath(row.path);
    if (!node) return;
    // A node index has meaning only in the tree it was looked up in, so the two travel together.
    model.guiExecutor().run([actions = model.itemActions, tree = scan->tree, node = *node] {
        actions->showInFinder(node, *tree);
    });
}

// Needs exactly one selected row with a path. Empty parts are skipped, so "/home//a/" gives "home"
// and "a".
std::vector<std::string> selectedRowPathComponents(const AppModel& model) {
    if (!onInsightScreen(model)) return {};
    const std::vector<InsightRow>& selection = model.insightSelection();
    if (selection.size() != 1 || selection.front().path.empty()) return {};
    std::vector<std::string> components;
    std::string_view rest = selection.front().path;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty()) components.emplace_back(part);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return components;
}

} // namespace Sondrel::InsightRowActions
