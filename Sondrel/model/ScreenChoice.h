#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <QString>

#include "Sondrel/model/base/Destination.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/scanning/EmptyStateKind.h"
#include "Tarnwick/cloud/CloudLocation.h"

namespace Sondrel {

// What the detail column's choice reads of the model, as plain values.
struct ScreenInputs {
    // The screen a sample launch forces; absent in normal use.
    std::optional<ScreenID> forced;
    Destination destination = Destination::overview();
    // A full scan runs and the destination is the scanning screen.
    bool scanningOnScreen = false;
    // The scan coordinator has a scanning-screen model.
    bool hasScanningModel = false;
    bool hasActiveScan = false;
    std::optional<EmptyStateKind> scanProblem;
    bool hasOverviewModel = false;
    // The model gives a start-screen model.
    bool hasLaunchOverview = false;
    bool hasPhotosCoordinator = false;
    bool loadingSavedScans = false;
    // The model's empty state for the destination.
    std::optional<EmptyStateKind> emptyState;

    bool operator==(const ScreenInputs&) const = default;
};

// Which screen the detail column shows, tried in this order; the first that applies decides.
enum class ScreenRule : uint8_t {
    sampleScanning,    // a forced scanning or scanningFolder screen
    info,              // a forced info screen
    scanning,          // the running scan, on screen
    explore,
    overview,
    start,             // the start screen, when there is no open scan to overview
    insight,
    cloud,
    photos,
    reviewTray,
    loading,           // saved scans are being read
    destinationState,  // the model's empty state for the destination, or its placeholder
    forcedState,       // a forced screen no earlier rule serves: its state, or its placeholder
};

inline constexpr std::size_t screenRuleCount = 13;
std::string_view rawValue(ScreenRule rule);

struct ScreenChoice {
    ScreenRule rule = ScreenRule::destinationState;
    // What else tells two screens of one rule apart (the destination, the state, the forced screen):
    // the page is rebuilt only when the rule or the key changes.
    QString key;
    // The screen's accessibility identifier and objectName; empty where the screen sets its own.
    QString identifier;
    // The empty state shown, for destinationState and forcedState; absent means a placeholder.
    std::optional<EmptyStateKind> state;

    bool operator==(const ScreenChoice&) const = default;
};

ScreenChoice chooseScreen(const ScreenInputs& inputs);

// The title of the screen on show: "Explore", the insight's title, the cloud location's name,
// "Review Tray", and "Overview" for every other destination.
QString destinationTitle(const Destination& destination);

// The note Explore and the Overview show when the active root can no longer be reached.
std::optional<QString> offlineNote(bool hasActiveRoot, bool rootGone);

// The destination a forced screen stands for; `sampleCloudLocations` gives the cloud screen's.
Destination screenDestination(ScreenID screen, std::span<const Tarnwick::CloudLocation> sampleCloudLocations);

} // namespace Sondrel
