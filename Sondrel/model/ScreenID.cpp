/*
 * Converts screen identifiers to and from their text names and gives the empty state that a state
 * screen shows. The name table and the list of cases both follow the enum's numeric values, so the
 * enum, the table and screenIDCount must change together. Reading a name walks the list and
 * compares against that same table, so the two directions agree.
 */
#include "Sondrel/model/ScreenID.h"

namespace Sondrel {

namespace {

// Order must match the enum, because rawValue uses the case's number as the index: overview is 5
// and picks the sixth entry. One entry too few still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, screenIDCount> rawValues{
    "onboardingWelcome",
    "onboardingAccess",
    "onboardingExtras",
    "scanning",
    "scanningFolder",
    "overview",
    "explore",
    "exploreMap",
    "exploreList",
    "duplicates",
    "clutter",
    "insightList",
    "emptyFolders",
    "cloud",
    "reviewTray",
    "settings",
    "info",
    "palette",
    "stateNoScanYet",
    "stateFolderUnreadable",
    "statePhotosDenied",
    "stateVolumeEjected",
    "stateOfflineScan",
    "stateNothingFound",
    "stateItemChanged",
    "stateScanningDisabled",
    "stateCloudGuardFailed",
    "stateScanFailed",
    "stateDuplicatesNotChecked",
    "stateDuplicatesAfterScan",
    "stateDuplicatesFailed",
    "stateScanNotOpen",
    "stateAvailableAfterScan",
};

constexpr std::array<ScreenID, screenIDCount> makeAll() {
    std::array<ScreenID, screenIDCount> all{};
    // Relies on the enum running from 0 without gaps or explicit values.
    for (std::size_t index = 0; index < screenIDCount; ++index) all[index] = static_cast<ScreenID>(index);
    return all;
}

constexpr std::array<ScreenID, screenIDCount> allCases = makeAll();

} // namespace

const std::array<ScreenID, screenIDCount>& allScreenIDs() { return allCases; }

std::string_view rawValue(ScreenID screen) { return rawValues[static_cast<std::size_t>(screen)]; }

std::optional<ScreenID> screenIDFromRaw(std::string_view raw) {
    for (ScreenID screen : allCases)
        if (rawValue(screen) == raw) return screen;
    return std::nullopt;
}

std::optional<EmptyStateKind> emptyStateKind(ScreenID screen) {
    using Case = EmptyStateKind::Case;
    switch (screen) {
    case ScreenID::stateNoScanYet: return Case::noScanYet;
    case ScreenID::stateFolderUnreadable: return Case::folderUnreadable;
    case ScreenID::statePhotosDenied: return Case::photosDenied;
    case ScreenID::stateVolumeEjected: return Case::volumeEjected;
    case ScreenID::stateOfflineScan: return Case::offlineScan;
    // This state is built from an insight kind, which a screen identifier does not carry, so a
    // fixed one is used.
    case ScreenID::stateNothingFound: return EmptyStateKind::nothingFound(InsightKind::bigForgotten);
    case ScreenID::stateItemChanged: return Case::itemChanged;
    case ScreenID::stateScanningDisabled: return Case::scanningDisabled;
    case ScreenID::stateCloudGuardFailed: return Case::cloudGuardFailed;
    case ScreenID::stateScanFailed: return Case::scanFailed;
    case ScreenID::stateDuplicatesNotChecked: return Case::duplicatesNotChecked;
    case ScreenID::stateDuplicatesAfterScan: return Case::duplicatesAfterScan;
    case ScreenID::stateDuplicatesFailed: return Case::duplicatesFailed;
    case ScreenID::stateScanNotOpen: return Case::scanNotOpen;
    case ScreenID::stateAvailableAfterScan: return Case::availableAfterScan;
    // A state screen added to the enum without a case above lands here and gives nothing, with no
    // compile error.
    default: return std::nullopt;
    }
}

} // namespace Sondrel
