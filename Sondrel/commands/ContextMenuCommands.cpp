#include "Sondrel/commands/ContextMenuCommands.h"

namespace Sondrel {

// The registry holds no commands yet, so every id is skipped.
CommandGroups contextMenuCommandGroups(const AppModel&) { return {}; }

} // namespace Sondrel
