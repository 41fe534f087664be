#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Sondrel/scanning/EmptyStateKind.h"

namespace Sondrel {

// Every screen and state a launch can open on. The raw value is the case name; "screen-" and the raw
// value is the screen's accessibility identifier.
enum class ScreenID : uint8_t {
    onboardingWelcome,
    onboardingAccess,
    onboardingExtras,
    scanning,
    scanningFolder,
    overview,
    explore,
    exploreMap,
    exploreList,
    duplicates,
    clutter,
    insightList,
    emptyFolders,
    cloud,
    reviewTray,
    settings,
    info,
    palette,
    stateNoScanYet,
    stateFolderUnreadable,
    statePhotosDenied,
    stateVolumeEjected,
    stateOfflineScan,
    stateNothingFound,
    stateItemChanged,
    stateScanningDisabled,
    stateCloudGuardFailed,
    stateScanFailed,
    stateDuplicatesNotChecked,
    stateDuplicatesAfterScan,
    stateDuplicatesFailed,
    stateScanNotOpen,
    stateAvailableAfterScan,
};

inline constexpr std::size_t screenIDCount = 33;

// Every case, in declaration order.
const std::array<ScreenID, screenIDCount>& allScreenIDs();

std::string_view rawValue(ScreenID screen);
// The case whose name equals `raw` exactly; nothing for any other text.
std::optional<ScreenID> screenIDFromRaw(std::string_view raw);

// The empty state a state screen shows; nothing for every other screen.
std::optional<EmptyStateKind> emptyStateKind(ScreenID screen);

} // namespace Sondrel
