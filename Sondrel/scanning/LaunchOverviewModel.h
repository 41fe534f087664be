#pragma once

#include <chrono>
#include <vector>

#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/store/SavedScanSummary.h"

namespace Sondrel {

class AppModel;

// The start screen's content while no scan is open: one card per saved scan, one row per mounted drive
// that has no saved scan.
struct LaunchOverviewModel {
    std::vector<Tarnwick::SavedScanSummary> cards;
    std::vector<Tarnwick::VolumeInfo> drives;
    std::chrono::system_clock::time_point now;
    bool binary = false;

    static LaunchOverviewModel make(const std::vector<Tarnwick::SavedScanSummary>& summaries,
                                    const std::vector<Tarnwick::VolumeInfo>& volumes,
                                    std::chrono::system_clock::time_point now, bool binary, AppModel* model);

    bool operator==(const LaunchOverviewModel&) const = default;
};

} // namespace Sondrel
