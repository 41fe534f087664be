#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Sondrel/shell/ToolbarActions.h"

namespace Sondrel {

struct WindowValues;

// What a page hands the window for its toolbar: the title (the window's too), its help, and the
// page's own Search and Rescan. The window shows the title at the left and the toolbar row at the
// right, and sets the row up again when the window's rescan action comes or goes.
struct ScreenHeader {
    QString title;
    std::optional<QString> help{};
    std::function<void()> onSearch{};
    std::function<void()> onRescan{};
    bool showsRescan = true;

    // The row's inputs: the header's Rescan, else the window's rescan of the open scan.
    ToolbarActions::Inputs toolbarInputs(const WindowValues& values) const;
};

} // namespace Sondrel
