#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QString>

#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/shell/SidebarItem.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "Tarnwick/scan/VolumeInfo.h"

namespace Sondrel {

// What the sidebar reads of the application model, as plain values.
struct SidebarInputs {
    // The headline total of an insight list: a byte count or a count of items.
    struct Total {
        bool isBytes = false;
        uint64_t bytes = 0;
        int64_t count = 0;

        static Total ofBytes(uint64_t bytes) { return {true, bytes, 0}; }
        static Total ofCount(int64_t count) { return {false, 0, count}; }
        bool operator==(const Total&) const = default;
    };
    // The insights coordinator's state; absent when there is none.
    struct Insights {
        bool isComputing = false;
        bool duplicatesChecking = false;
        bool operator==(const Insights&) const = default;
    };
    enum class PhotosPhase : uint8_t { off, estimating, done, asking, denied, failed };

    bool useBinaryUnits = false;
    // A scan coordinator exists and has a scan in progress.
    bool scanRunning = false;
    std::size_t trayItemCount = 0;
    uint64_t trayEstimate = 0;
    std::map<InsightKind, Total> insightTotals;
    std::optional<Insights> insights;
    std::vector<Tarnwick::CloudSummary> cloud;
    // The Photos coordinator's phase; absent when there is no coordinator.
    std::optional<PhotosPhase> photosPhase;
    std::optional<uint64_t> photosEstimateTotal;
    std::vector<Tarnwick::VolumeInfo> volumes;

    bool operator==(const SidebarInputs&) const = default;
};

// A group of sidebar rows; the first has no title.
struct SidebarSection {
    std::optional<QString> title;
    std::vector<SidebarItem> items;

    bool operator==(const SidebarSection&) const = default;

    // The four sections, untitled, "Insights", "Cloud" and "Drives", each kept even when empty.
    static std::vector<SidebarSection> sections(const SidebarInputs& inputs);
    // The detail of an insight row whose total has not arrived.
    static std::optional<QString> pendingDetail(InsightKind kind, const SidebarInputs& inputs);
};

} // namespace Sondrel
