#pragma once

#include <string_view>
#include <vector>

#include "Sondrel/model/AppCommand.h"
#include "Sondrel/commands/ShortcutTable.h"

namespace Sondrel {

// The one ordered list of commands that the menu bar, the palette, the context menus and the help
// window's keyboard list read. Registration keeps ids unique and shortcuts apart; after the built-in
// list is registered nothing changes. GUI thread only.
class CommandRegistry {
public:
    // A registry of `commands`, each registered in turn.
    explicit CommandRegistry(std::vector<AppCommand> commands = {});

    // The application's registry, made from builtInCommands on first use (on the GUI thread).
    static const CommandRegistry& shared();
    // Every command the application offers, in registry order, with the desktop's keys or `keys`;
    // made afresh on each call.
    static std::vector<AppCommand> builtInCommands();
    static std::vector<AppCommand> builtInCommands(const ShortcutTable& keys);

    // Appends `command`, or puts it in the place of the command with its id. A command whose
    // shortcut another command (of another id) already has is left out altogether.
    void registerCommand(AppCommand command);

    const std::vector<AppCommand>& all() const { return all_; }
    // The first command with this id; null when none has it.
    const AppCommand* command(std::string_view id) const;
    // The commands of one menu, in registry order.
    std::vector<AppCommand> commands(CommandMenuID menu) const;

private:
    std::vector<AppCommand> all_;
};

} // namespace Sondrel
