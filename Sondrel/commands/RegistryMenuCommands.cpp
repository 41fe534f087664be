/*
 * Turns each registered command into a menu item whose callbacks consult the model when they are
 * called, not when the list is built. menuCommands copies each command into its closures, so the
 * items do not depend on the registry staying alive. Commands that take text go to the model's
 * askForText instead of their own run.
 */
#include "Sondrel/commands/RegistryMenuCommands.h"

#include <QPointer>

#include "Sondrel/model/AppModel.h"

namespace Sondrel {

RegistryMenuCommands::RegistryMenuCommands(const CommandRegistry& registry, AppModel& model)
    : registry_(registry), model_(model) {}

MenuPlace RegistryMenuCommands::placeOf(CommandMenuID menu) {
    switch (menu) {
    case CommandMenuID::app: return MenuPlace::app;
    case CommandMenuID::file: return MenuPlace::file;
    case CommandMenuID::edit: return MenuPlace::edit;
    case CommandMenuID::view: return MenuPlace::view;
    case CommandMenuID::go: return MenuPlace::go;
    case CommandMenuID::help: return MenuPlace::help;
    case CommandMenuID::filterByType: return MenuPlace::filterByType;
    }
    // A value outside the enumerators listed above lands in the File menu.
    return MenuPlace::file;
}

std::vector<MenuCommand> RegistryMenuCommands::menuCommands() const {
    std::vector<MenuCommand> items;
    items.reserve(registry_.all().size());
    // The guarded pointer turns null when the model is destroyed, so an item that outlives the
    // model reports itself disabled and does nothing.
    const QPointer<AppModel> model(&model_);
    for (const AppCommand& command : registry_.all()) {
        // A command that takes text does nothing by itself: its item opens the palette to ask for it.
        const bool takesText = command.argument && command.argument->kind == CommandArgument::Case::text;
        items.push_back(MenuCommand{
            .id = command.id,
            .title = command.title,
            .symbol = command.symbol,
            .shortcut = command.shortcut,
            .isEnabled = [model, command] { return model && command.enabled(*model); },
            .perform =
                [model, command, takesText] {
                    if (!model) return;
                    if (takesText) model->askForText(command);
                    else command.run(*model);
                },
            .place = placeOf(command.menu),
        });
    }
    return items;
}

} // namespace Sondrel
