#include "Sondrel/insights/ScreenHeader.h"

#include "Sondrel/shell/WindowContext.h"

namespace Sondrel {

ToolbarActions::Inputs ScreenHeader::toolbarInputs(const WindowValues& values) const {
    ToolbarActions::Inputs inputs;
    inputs.onSearch = onSearch;
    inputs.onRescan = onRescan ? onRescan : values.rescanActive;
    inputs.showsRescan = showsRescan;
    return inputs;
}

} // namespace Sondrel
