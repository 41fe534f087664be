#pragma once

#include <string>
#include <vector>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

class AppModel;

// What the insight lists ask of the model about their rows: which rows the item commands act on,
// copying them, revealing one, and the folders of the one selected row. Each is the model's own
// operation; GUI thread only.
namespace InsightRowActions {

// `actingRows` when set, else the selection, keeping the rows with a path; empty off an insight screen.
std::vector<InsightRow> actingInsightRows(const AppModel& model);
// The last path component of each acting row, or their paths, one per line on the model's pasteboard;
// false, and the pasteboard left alone, when no row acts.
bool copyRowNames(AppModel& model);
bool copyRowPaths(AppModel& model);
// Makes the row the only one selected, then shows its item in the file manager when the shown scan
// still has it.
void revealRowInFinder(AppModel& model, const InsightRow& row);
// The path of the one selected row with a path, split at "/"; empty otherwise.
std::vector<std::string> selectedRowPathComponents(const AppModel& model);

} // namespace InsightRowActions

} // namespace Sondrel
