#pragma once

#include <functional>
#include <vector>

#include "Sondrel/commands/view/ContextMenuCommands.h"
#include "Sondrel/insights/InsightRow.h"

class QMenu;
class QWidget;

namespace Sondrel {

class AppModel;

// The menu of one or several insight rows. Rows without a path are dropped first. Several rows get
// Copy Names, Copy Paths, Add to Review Tray and Move to Bin…, each first making exactly those rows the
// selection; one row gets the one-item commands, enabled as they answer while that row is the acting
// row; no row gets an empty menu. The menu deletes itself when closed.
class InsightRowMenu {
public:
    using GroupSource = std::function<CommandGroups(AppModel&)>;

    static QMenu* make(AppModel& model, std::vector<InsightRow> rows, const GroupSource& groups, QWidget* parent);

    // Whether "Move to Bin…" is enabled: not while a scan or a folder rescan runs.
    static bool canMoveToBin(const AppModel& model);
};

} // namespace Sondrel
