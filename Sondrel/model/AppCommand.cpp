/*
 * Builds the two families of commands that exist once per kind, one filtering by file kind and one
 * opening an insight list, and makes the text key by which shortcuts are compared.
 */
#include "Sondrel/model/AppCommand.h"

#include <QCoreApplication>

#include "Sondrel/explore/FileKindTitle.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/InsightTitle.h"

namespace Sondrel {

AppCommand AppCommand::filterByType(Tarnwick::FileKind kind, Test isEnabled) {
    AppCommand command;
    command.id = "filterByType." + std::string(Tarnwick::rawValue(kind));
    command.title = QCoreApplication::translate("AppCommand", "Filter by Type: %1").arg(Sondrel::title(kind));
    command.symbol = fileKindSymbol(kind);
    command.isEnabled = std::move(isEnabled);
    // The kind is captured by value, so the action still works after this call has returned and in
    // copies of the command.
    command.perform = [kind](AppModel& model) { model.filterByKind(kind); };
    command.menu = CommandMenuID::filterByType;
    return command;
}

AppCommand AppCommand::goInsight(InsightKind kind) {
    AppCommand command;
    command.id = "goInsight." + std::string(rawValue(kind));
    command.title = insightTitle(kind);
    command.symbol = insightSymbol(kind);
    command.isEnabled = [](AppModel&) { return true; };
    command.perform = [kind](AppModel& model) { model.navigate(Destination::insight(kind)); };
    command.menu = CommandMenuID::go;
    return command;
}

std::string shortcutSignature(QKeyCombination shortcut) {
    // The dash keeps the two numbers apart: without it, 1 and 23 would read the same as 12 and 3.
    return std::to_string(shortcut.keyboardModifiers().toInt()) + "-" + std::to_string(int(shortcut.key()));
}

} // namespace Sondrel
