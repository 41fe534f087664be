#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include <QString>

#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/store/SavedScanSummary.h"

namespace Sondrel {

class AppModel;

// The start screen's content while no scan is open: one card per saved scan, in the order given
// (newest first), and one row per mounted drive that has no saved scan.
struct LaunchOverviewModel {
    struct ScanCard {
        Tarnwick::ScanRoot root;
        QString title;
        // "Scanned 3 hr ago · 1,204,331 items", with "stopped before the end" for an incomplete scan.
        QString detail;
        // The usage of the scan's drive now; only while it is mounted, never for a folder.
        std::optional<QString> live;
        bool operator==(const ScanCard&) const = default;
    };
    struct DriveRow {
        Tarnwick::ScanRoot root;
        QString title;
        QString live;
        bool operator==(const DriveRow&) const = default;
    };

    std::vector<ScanCard> scans;
    std::vector<DriveRow> drives;

    // `model` names the roots; ages count from `now`.
    static LaunchOverviewModel make(const std::vector<Tarnwick::SavedScanSummary>& summaries,
                                    const std::vector<Tarnwick::VolumeInfo>& volumes,
                                    std::chrono::system_clock::time_point now, bool binary, const AppModel* model);
    // "Now: 412.3 GB used of 494.4 GB · 82.1 GB free"; a volume reporting more free space than its size
    // shows 0 used.
    static QString usageLine(const Tarnwick::VolumeInfo& volume, bool binary);

    bool operator==(const LaunchOverviewModel&) const = default;
};

} // namespace Sondrel
