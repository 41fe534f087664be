#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QPointer>
#include <QString>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/scan/ScanResult.h"

class QMenu;

namespace Sondrel {

class DefaultsStore;
class Executor;
class ExploreViewModel;
class LastOpenedCache;

// What the Explore screen is built from, given by the window's model: the Explore model of the scan on
// show, the scan, and the actions and services around it. Absent actions are simply not offered.
struct ExploreInputs {
    QPointer<ExploreViewModel> model;
    Tarnwick::ScanResult scan;
    bool useBinaryUnits = false;
    // Rescans the folder at a full path (bytes).
    std::function<void(const std::string&)> onRescan;
    std::function<QMenu*(int32_t)> contextMenu;
    std::function<void()> onQuickLook;
    // Delete on the map or the table: moves the selection to the Bin.
    std::function<void()> onMoveToBin;
    std::function<void()> onUnreadableAction;
    QPointer<LastOpenedCache> lastOpened;
    // Where the folder table keeps its columns, and under which name (none keeps nothing).
    DefaultsStore* defaults = nullptr;
    std::optional<QString> columnsAutosaveName;
    // Tree layouts and big sorts run on `background`; results come back through `gui`. Both outlive
    // the screen.
    Executor* background = nullptr;
    Executor* gui = nullptr;
    PlatformWording wording = PlatformWording::linux();
    // Shown above everything when the scanned drive can no longer be reached.
    std::optional<QString> offlineNote;
};

} // namespace Sondrel
