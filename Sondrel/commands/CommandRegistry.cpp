/*
 * Keeps the commands in one vector that registration fills and lookups scan from the front. The
 * constructor passes its list through registerCommand, so a whole list meets the same checks as a
 * single command. Pointers returned by command() point into that vector, so a later registration
 * can invalidate them.
 */
#include "Sondrel/commands/CommandRegistry.h"

#include <algorithm>

#include <QCoreApplication>
#include <QThread>

namespace Sondrel {

CommandRegistry::CommandRegistry(std::vector<AppCommand> commands) {
    for (AppCommand& command : commands) registerCommand(std::move(command));
}

const CommandRegistry& CommandRegistry::shared() {
    Q_ASSERT(QCoreApplication::instance() == nullptr ||
             QThread::currentThread() == QCoreApplication::instance()->thread());
    static const CommandRegistry registry(builtInCommands());
    return registry;
}

void CommandRegistry::registerCommand(AppCommand command) {
    if (command.shortcut) {
        const std::string signature = shortcutSignature(*command.shortcut);
        // A command may keep its own shortcut when it is replaced, hence the id test. On a clash
        // with another id, an existing command with this id stays as it was.
        const bool clashes = std::ranges::any_of(all_, [&](const AppCommand& other) {
            return other.id != command.id && other.shortcut && shortcutSignature(*other.shortcut) == signature;
        });
        if (clashes) return;
    }
    auto same = std::ranges::find(all_, command.id, &AppCommand::id);
    if (same != all_.end())
        *same = std::move(command);
    else
        all_.push_back(std::move(command));
}

const AppCommand* CommandRegistry::command(std::string_view id) const {
    auto found = std::ranges::find(all_, id, &AppCommand::id);
    return found == all_.end() ? nullptr : &*found;
}

std::vector<AppCommand> CommandRegistry::commands(CommandMenuID menu) const {
    std::vector<AppCommand> result;
    for (const AppCommand& command : all_)
        if (command.menu == menu) result.push_back(command);
    return result;
}

} // namespace Sondrel
