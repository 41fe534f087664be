/*
 * Copies the builder's five fixed groups into a list without the empty ones, in the same order, so
 * callers meet no blank group.
 */
#include "Sondrel/commands/view/ContextMenuCommands.h"

#include "Sondrel/commands/view/ContextMenuBuilder.h"

namespace Sondrel {

CommandGroups contextMenuCommandGroups(AppModel& model) {
    const ContextMenuBuilder::Groups groups = ContextMenuBuilder().commandGroups(model);
    CommandGroups found;
    for (const std::vector<AppCommand>& group : groups)
        if (!group.empty()) found.push_back(group);
    return found;
}

} // namespace Sondrel
