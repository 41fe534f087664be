#pragma once

#include <vector>

#include "Sondrel/insights/InsightRow.h"

class QMenu;
class QWidget;

namespace Sondrel {

class AppModel;

// The right-click menu of insight rows: keeps the rows that have a path and makes them the model's
// acting rows; the several-items menu for two or more, else the one-item menu of the row. The menu
// belongs to `parent` and deletes itself when closed.
QMenu* insightContextMenu(const std::vector<InsightRow>& rows, AppModel& model, QWidget* parent);

} // namespace Sondrel
