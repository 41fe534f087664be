#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/insights/InsightRow.h"

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace Sondrel {

class AppModel;

// The right-click menus of Explore and the insight tables, made from the registry's commands so that
// a command behaves the same wherever it is chosen. A menu is made per request with actions of its
// own (no shortcuts shown), enabled as the model stands when it is made; a menu deletes itself when it
// closes. GUI thread only.
class ContextMenuBuilder {
public:
    // The commands of the one-item menu, in their five groups.
    using Groups = std::array<std::vector<AppCommand>, 5>;

    explicit ContextMenuBuilder(const CommandRegistry& registry = CommandRegistry::shared());

    // Groups of commands found in the registry; Show Package Contents only while it is enabled.
    Groups commandGroups(AppModel& model) const;

    // The menu for `node` of the tree of `generation`, shown on Explore. A node inside a selection of
    // several gives the menu for the selection; any other becomes the one selected item. A node of
    // another tree than the one Explore shows gives an empty menu and changes nothing.
    QMenu* exploreContextMenu(int32_t node, uint64_t generation, AppModel& model, QWidget* parent = nullptr) const;
    // The menu for insight rows; rows without a path are left out. The rows left become the model's
    // insight selection; with none left the menu is empty and the selection stays.
    QMenu* insightContextMenu(std::vector<InsightRow> rows, AppModel& model, QWidget* parent = nullptr) const;
    // Copy Names, Copy Paths, Add to Review Tray, a separator and Move to Bin, each when registered.
    QMenu* multiSelectionMenu(AppModel& model, QWidget* parent = nullptr) const;

    // One item that runs `command` on `model`: named after the command's id, titled `title` or the
    // command's own title, enabled by the command's test now.
    static QAction* makeCommandMenuItem(const AppCommand& command, AppModel& model,
                                        const std::optional<QString>& title, QObject* parent);

private:
    void fillOneItemMenu(QMenu& menu, AppModel& model) const;

    const CommandRegistry& registry_;
};

} // namespace Sondrel
