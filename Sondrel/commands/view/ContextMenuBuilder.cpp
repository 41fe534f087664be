/*
 * Builds the context menus for items in the explore view and for insight rows, with commands taken
 * from the registry. Each request first brings the model's selection in line with what was
 * clicked, then makes the menu, because the commands' enabled tests and actions are given only the
 * model, not the clicked item. One item gets the full grouped menu; two or more get a short one
 * with titles for several items.
 */
#include "Sondrel/commands/view/ContextMenuBuilder.h"

#include <algorithm>
#include <string_view>

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QMenu>
#include <QPointer>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/style/Icons.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

namespace {

using IdGroup = std::vector<std::string_view>;

// The order here is the order in the menu, and each inner list is a block between separators.
// commandGroups() uses the same index for its result, so a group added here needs a place in
// Groups as well.
const std::array<IdGroup, 5>& groupIds() {
    static const std::array<IdGroup, 5> groups{
        IdGroup{"openInFinder", "showInFinder", "quickLook", "addToReviewTray"},
        IdGroup{"zoomIn", "showPackageContents", "findDuplicatesHere", "rescanFolder"},
        IdGroup{"copyName", "copyPath", "copyPathForTerminal", "openInTerminal", "excludeFromScans"},
        IdGroup{"moveToBin"},
        IdGroup{"info"},
    };
    return groups;
}

QString tr(const char* text) { return QCoreApplication::translate("ContextMenuBuilder", text); }

// The theme's symbolic shapes are drawn in the menu's text colours, so that they read in dark too.
QIcon menuIcon(std::string_view symbol) {
    const QPalette palette = QGuiApplication::palette();
    QIcon icon;
    // Each symbol is drawn for normal and double pixel density, in three colours: the plain text,
    // the highlighted item and the disabled item.
    for (const double ratio : {1.0, 2.0}) {
        icon.addPixmap(Icons::pixmap(symbol, 16, palette.color(QPalette::Active, QPalette::WindowText), ratio),
                       QIcon::Normal);
        icon.addPixmap(Icons::pixmap(symbol, 16, palette.color(QPalette::Active, QPalette::HighlightedText), ratio),
                       QIcon::Active);
        icon.addPixmap(Icons::pixmap(symbol, 16, palette.color(QPalette::Disabled, QPalette::WindowText), ratio),
                       QIcon::Disabled);
    }
    return icon;
}

QMenu* emptyMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("contextMenu"));
    // Made per request: gone once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

} // namespace

ContextMenuBuilder::ContextMenuBuilder(const CommandRegistry& registry) : registry_(registry) {}

// An id the registry doesn't know is skipped. A disabled command stays and is shown greyed, except
// "showPackageContents", which is left out when it can't be used.
ContextMenuBuilder::Groups ContextMenuBuilder::commandGroups(AppModel& model) const {
    Groups groups;
    for (size_t group = 0; group < groupIds().size(); ++group) {
        for (const std::string_view id : groupIds()[group]) {
            const AppCommand* command = registry_.command(id);
            if (command == nullptr) continue;
            if (id == "showPackageContents" && !command->enabled(model)) continue;
            groups[group].push_back(*command);
        }
    }
    return groups;
}

QAction* ContextMenuBuilder::makeCommandMenuItem(const AppCommand& command, AppModel& model,
                                                 const std::optional<QString>& title, QObject* parent) {
    auto* item = new QAction(title.value_or(command.title), parent);
    item->setObjectName(QString::fromStdString(command.id));
    item->setIcon(menuIcon(command.symbol));
    item->setIconVisibleInMenu(true);
    // Tested once, as the item is made, so the model must already hold the selection the menu is
    // for.
    item->setEnabled(command.enabled(model));
    // The action keeps its own copy of the command and a guarded pointer to the model: if the
    // model is gone by the time the item is chosen, nothing runs.
    QObject::connect(item, &QAction::triggered, item, [command, model = QPointer<AppModel>(&model)] {
        if (model) command.run(*model);
    });
    return item;
}

void ContextMenuBuilder::fillOneItemMenu(QMenu& menu, AppModel& model) const {
    const Groups groups = commandGroups(model);
    for (size_t group = 0; group < groups.size(); ++group) {
        // The separator is added even when a group is empty; QMenu by default hides separators
        // that are doubled or at either end.
        if (group > 0) menu.addSeparator();
        for (const AppCommand& command : groups[group])
            menu.addAction(makeCommandMenuItem(command, model, std::nullopt, &menu));
    }
}

QMenu* ContextMenuBuilder::exploreContextMenu(int32_t node, uint64_t generation, AppModel& model,
                                              QWidget* parent) const {
    ExploreViewModel* explore = model.activeExploreModel();
    if (explore != nullptr) {
        const auto& tree = explore->tree();
        // The click may come from a view of an earlier tree. Its node number would then name
        // another item, so the menu stays empty and the selection isn't touched.
        if (!tree || tree->generation() != generation || node < 0 || node >= tree->nodeCount())
            return emptyMenu(parent);
        const std::vector<int32_t> selected = explore->selectedNodes();
        // A click on one of several selected items keeps the whole selection: with nodes 3, 5 and
        // 8 selected, a click on 5 acts on all three, while a click on 9 falls through and selects
        // only 9.
        if (selected.size() >= 2 && std::ranges::find(selected, node) != selected.end())
            return multiSelectionMenu(model, parent);
        explore->setSelectionPath(tree->fullPath(node));
        explore->setAlsoSelectedPaths({});
    }
    QMenu* menu = emptyMenu(parent);
    fillOneItemMenu(*menu, model);
    return menu;
}

QMenu* ContextMenuBuilder::insightContextMenu(std::vector<InsightRow> rows, AppModel& model, QWidget* parent) const {
    std::erase_if(rows, [](const InsightRow& row) { return row.path().empty(); });
    QMenu* menu = emptyMenu(parent);
    if (rows.empty()) return menu;
    // Taken before the rows are moved into the model, after which the vector can no longer be
    // relied on for its size.
    const size_t count = rows.size();
    model.setInsightSelection(std::move(rows));
    if (count >= 2) {
        // The menu for several items is made by its own method, so the empty one made above is
        // dropped.
        delete menu;
        return multiSelectionMenu(model, parent);
    }
    fillOneItemMenu(*menu, model);
    return menu;
}

QMenu* ContextMenuBuilder::multiSelectionMenu(AppModel& model, QWidget* parent) const {
    QMenu* menu = emptyMenu(parent);
    if (const AppCommand* copyName = registry_.command("copyName"))
        menu->addAction(makeCommandMenuItem(*copyName, model, tr("Copy Names"), menu));
    if (const AppCommand* copyPath = registry_.command("copyPath"))
        menu->addAction(makeCommandMenuItem(*copyPath, model, tr("Copy Paths"), menu));
    if (const AppCommand* addToTray = registry_.command("addToReviewTray"))
        menu->addAction(makeCommandMenuItem(*addToTray, model, std::nullopt, menu));
    // The separator belongs to this command and is added only together with it.
    if (const AppCommand* moveToBin = registry_.command("moveToBin")) {
        menu->addSeparator();
        menu->addAction(makeCommandMenuItem(*moveToBin, model, std::nullopt, menu));
    }
    return menu;
}

} // namespace Sondrel
