#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Sondrel/reports/export/PdfReport.h"
#include "Sondrel/reports/ReportFacts.h"
#include "Sondrel/reports/ReportOptions.h"

// The reports of the model's active scan. Each reads the model on the GUI thread, does the long work on
// the user-initiated executor and answers on the GUI thread; when the active scan was closed or replaced
// meanwhile (or the model is gone) the answer is nothing.
namespace Sondrel {

class AppModel;

// The facts of the active scan: every cloud-only file of its tree; nothing without an active scan.
void reportFacts(AppModel& model, std::function<void(std::optional<ReportFacts>)> done);

// What the report lists, read from the model: the rows of the big-and-forgotten, largest-files and
// old-installers lists, then one list of every clutter row, and the duplicate groups.
struct ReportItemSources {
    std::vector<std::vector<InsightRow>> lists;
    std::vector<DuplicateGroupRow> groups;
};
ReportItemSources reportItemSources(const AppModel& model);

// The PDF report of the active scan, with the options of the save panel; nothing without an active scan
// or when nothing could be drawn.
void makePDFReport(AppModel& model, ReportOptions options, std::function<void(std::optional<PdfReport>)> done);

} // namespace Sondrel
