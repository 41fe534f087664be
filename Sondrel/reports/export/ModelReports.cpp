/*
 * Builds the facts and the PDF report of the active scan: it copies what is needed out of the
 * model, hands the copies to an executor, and checks on return that the scan is still the same.
 * The check compares the tree generation noted at the start with the active one, so a closed scan
 * or a rescan turns the answer into nothing. Without a scan tree both report functions answer at
 * once, before any work is queued.
 */
#include "Sondrel/reports/export/ModelReports.h"

#include "Sondrel/model/AppModel.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

namespace {

// The generation of the active scan's tree, the mark that the scan is still the one a report began with.
std::optional<uint64_t> activeGeneration(const AppModel& model) {
    const auto scan = model.activeScan();
    // An empty result compares unequal to any number, so a closed scan fails the callers' check
    // just as a replaced one does.
    if (!scan || !scan->tree) return std::nullopt;
    return scan->tree->generation();
}

struct PdfInputs {
    std::optional<ReportFacts> facts;
    std::vector<InsightRow> items;
};

} // namespace

void reportFacts(AppModel& model, std::function<void(std::optional<ReportFacts>)> done) {
    const auto scan = model.activeScan();
    if (!scan || !scan->tree) {
        done(std::nullopt);
        return;
    }
    const uint64_t generation = scan->tree->generation();
    const bool binary = model.settings().useBinaryUnits;
    const bool snapshots = model.keepsSnapshots(scan->tree->rootPath());
    // The work lambda holds a copy of the scan and a flag, not the model; what needs the model is
    // read before this or in the second lambda.
    runThenApply(
        model.userInitiatedExecutor(), model.guiExecutor(), &model,
        [scan = *scan, binary] { return ReportFacts::ofScan(scan, binary); },
        [&model, generation, snapshots, done = std::move(done)](std::optional<ReportFacts> facts) {
            if (facts) facts->keepsSnapshots = snapshots;
            done(activeGeneration(model) == generation ? facts : std::nullopt);
        });
}

ReportItemSources reportItemSources(const AppModel& model) {
    ReportItemSources sources;
    const auto& rows = model.insightRows();
    for (const InsightKind kind : {InsightKind::bigForgotten, InsightKind::largestFiles, InsightKind::oldInstallers}) {
        const auto found = rows.find(kind);
        // A missing kind still adds an empty list, so the clutter list is always the fourth.
        sources.lists.push_back(found == rows.end() ? std::vector<InsightRow>{} : *found->second);
    }
    std::vector<InsightRow> clutter;
    for (const ClutterGroup& group : *model.clutterGroups()) clutter.insert(clutter.end(), group.rows.begin(), group.rows.end());
    sources.lists.push_back(std::move(clutter));
    sources.groups = model.duplicateGroups();
    return sources;
}

void makePDFReport(AppModel& model, ReportOptions options, std::function<void(std::optional<PdfReport>)> done) {
    const auto scan = model.activeScan();
    OverviewViewModel* overview = model.overviewModel();
    if (!scan || !scan->tree || !overview) {
        done(std::nullopt);
        return;
    }
    const uint64_t generation = scan->tree->generation();
    const bool binary = model.settings().useBinaryUnits;
    runThenApply(
        model.userInitiatedExecutor(), model.guiExecutor(), &model,
        [scan = *scan, binary, sources = reportItemSources(model), allItems = options.allItems] {
            return PdfInputs{ReportFacts::ofScan(scan, binary),
                             selectReportItems(sources.lists, sources.groups, allItems, reportItemLimit)};
        },
        [&model, generation, options, overview = ReportPage::Overview::of(*overview),
         done = std::move(done)](PdfInputs inputs) mutable {
            if (activeGeneration(model) != generation || !inputs.facts) {
                done(std::nullopt);
                return;
            }
            ReportPage page = makeReportPage(std::move(overview), *inputs.facts, std::move(inputs.items), options,
                                             appBundleName());
            done(Sondrel::makePDFReport(page));
        });
}

} // namespace Sondrel
