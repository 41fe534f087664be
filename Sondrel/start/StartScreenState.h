#pragma once

#include <optional>

#include "Sondrel/model/LaunchOverviewModel.h"
#include "Tarnwick/scan/ScanRoot.h"

namespace Sondrel {

// What the start screen shows besides its content: the saved scan being opened, whether a scan runs,
// and whether a folder can be chosen (only with a scan coordinator).
struct StartScreenState {
    LaunchOverviewModel model;
    std::optional<Tarnwick::ScanRoot> opening;
    bool busy = false;
    bool canScanFolder = false;
    bool operator==(const StartScreenState&) const = default;
};

} // namespace Sondrel
