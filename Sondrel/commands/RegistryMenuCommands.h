#pragma once

#include <vector>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/MenuCommand.h"

namespace Sondrel {

class AppModel;

// The command registry as the menu bar reads it: each registered command with its tests and actions
// bound to the model. The item of a command that needs typed text opens the palette asking for it.
class RegistryMenuCommands final : public MenuCommandSource {
public:
    RegistryMenuCommands(const CommandRegistry& registry, AppModel& model);

    std::vector<MenuCommand> menuCommands() const override;

    static MenuPlace placeOf(CommandMenuID menu);

private:
    const CommandRegistry& registry_;
    AppModel& model_;
};

} // namespace Sondrel
