#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QKeyCombination>
#include <QString>

namespace Sondrel {

// Where a command appears in the menu bar; filterByType is Edit's "Filter by Type" submenu.
enum class MenuPlace : uint8_t { app, file, edit, view, go, help, filterByType };

// One registered command as the menu bar shows it: its id, title, symbol and shortcut, whether it
// can run now, and what it does.
struct MenuCommand {
    std::string id;
    QString title;
    // A symbol of the Icons table; empty for none.
    std::string symbol;
    std::optional<QKeyCombination> shortcut;
    std::function<bool()> isEnabled;
    std::function<void()> perform;
    MenuPlace place = MenuPlace::file;
};

// The command registry as the menu bar reads it, in registry order.
class MenuCommandSource {
public:
    virtual ~MenuCommandSource() = default;
    virtual std::vector<MenuCommand> menuCommands() const = 0;
};

} // namespace Sondrel
