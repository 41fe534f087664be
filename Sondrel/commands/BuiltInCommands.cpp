#include "Sondrel/commands/CommandRegistry.h"

#include "Sondrel/model/AppModel.h"

namespace Sondrel {

namespace {

bool scanOpen(AppModel& model) { return model.scanner() != nullptr && model.activeScan().has_value(); }

} // namespace

std::vector<AppCommand> CommandRegistry::builtInCommands() {
    std::vector<AppCommand> commands;
    for (Tarnwick::FileKind kind : Tarnwick::allFileKinds) commands.push_back(AppCommand::filterByType(kind, scanOpen));
    for (InsightKind kind : allInsightKinds) commands.push_back(AppCommand::goInsight(kind));
    return commands;
}

} // namespace Sondrel
