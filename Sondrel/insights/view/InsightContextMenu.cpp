#include "Sondrel/insights/view/InsightContextMenu.h"

#include <QMenu>
#include <QPointer>

#include "Sondrel/commands/view/ContextMenuCommands.h"
#include "Sondrel/insights/view/InsightRowMenu.h"
#include "Sondrel/model/AppModel.h"

namespace Sondrel {

QMenu* insightContextMenu(const std::vector<InsightRow>& rows, AppModel& model, QWidget* parent) {
    std::vector<InsightRow> withPath;
    for (const InsightRow& row : rows)
        if (!row.path().empty()) withPath.push_back(row);
    const std::optional<std::vector<InsightRow>> before = model.actingRows;
    model.actingRows = withPath;
    QMenu* menu = InsightRowMenu::make(model, std::move(withPath), contextMenuCommandGroups, parent);
    // The acting rows last as long as the menu: a command chosen from it runs before the menu goes.
    QObject::connect(menu, &QObject::destroyed, &model, [guard = QPointer<AppModel>(&model), before] {
        if (guard) guard->actingRows = before;
    });
    return menu;
}

} // namespace Sondrel
