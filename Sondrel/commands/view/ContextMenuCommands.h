#pragma once

#include <vector>

#include "Sondrel/model/AppCommand.h"

namespace Sondrel {

class AppModel;

using CommandGroups = std::vector<std::vector<AppCommand>>;

// The commands of a one-item context menu, in groups, from the command registry; ids the registry does
// not have are skipped.
CommandGroups contextMenuCommandGroups(AppModel& model);

} // namespace Sondrel
