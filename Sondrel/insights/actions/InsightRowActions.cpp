/*
 * Forwards the lists' row operations to the model; copying names alone adds a check of its own.
 */
#include "Sondrel/insights/actions/InsightRowActions.h"

#include "Sondrel/model/AppModel.h"

// The lists' words for the model's own operations on the acting rows.
namespace Sondrel::InsightRowActions {

namespace {

bool onInsightScreen(const AppModel& model) { return model.destination().kind() == Destination::Case::insight; }

} // namespace

std::vector<InsightRow> actingInsightRows(const AppModel& model) { return model.actingInsightRows(); }

// Off an insight screen this returns false before the model is asked to copy, so the pasteboard
// stays as it was.
bool copyRowNames(AppModel& model) { return onInsightScreen(model) && model.copyActingNames(); }

bool copyRowPaths(AppModel& model) { return model.copyRowPaths(); }

void revealRowInFinder(AppModel& model, const InsightRow& row) { model.revealRowInFinder(row); }

std::vector<std::string> selectedRowPathComponents(const AppModel& model) { return model.selectedRowPathComponents(); }

} // namespace Sondrel::InsightRowActions
