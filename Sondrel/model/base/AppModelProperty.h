/*
 * Lists the application model's observed properties and ties each one to two rules: when a store
 * notifies observers, and which step follows the store. The enum's numeric value is also the row
 * number in the table, and propertyRule relies on this to find a rule without searching. A new
 * property therefore needs an enum case, a row at the same position and a larger array size. All
 * of it is constant data, so it can be read from any thread without locking.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Sondrel {

// The observed properties of the application model, in declared order.
enum class AppModelProperty : int {
    // Number 0, paired with the first table row. Inserting a case anywhere shifts the number of
    // each later one, so the rows must shift with it.
    destination,
    insightSelection,
    // Its rule is everyStore, so storing an equal value still notifies observers.
    scans,
    activeRoot,
    volumes,
    cloud,
    insightTotals,
    largestLeftOut,
    overviewCards,
    couldFree,
    couldFreeLeftOut,
    couldFreeKnown,
    photosEstimate,
    photos,
    welcomeRequested,
    accessStepRequested,
    insightRows,
    // Notification and follow-up are separate here: storing equal groups tells observers nothing,
    // yet the groups are still handed to the tray.
    duplicateGroups,
    traySelection,
    cleanupResult,
    isCheckingCleanup,
    isExporting,
    duplicateSort,
    possibleDuplicates,
    clutterGroups,
    emptyFiles,
    // The one property that has both an everyStore rule and a follow-up step, so an equal store
    // notifies observers and pushes the marks as well.
    duplicateMarks,
    insights,
    isPaletteOpen,
    paletteQuery,
    paletteArgument,
    paletteNames,
    paletteNamesGeneration,
    duplicatesScope,
    nameIndex,
    settingsTab,
    settingsRequested,
    scanner,
    // Storing the same problem twice notifies observers once, but the logging step is due both
    // times. The same holds for actionProblem.
    scanProblem,
    actionProblem,
    infoPanel,
    savedScans,
    isLoadingSavedScans,
    openingScan,
    settings,
    // The last case, number 45, which is why the table holds 46 rows.
    exploreModelsMade,
};

// When a store tells observers: only when the value differs, or on every store.
enum class NotifyRule : uint8_t { onChange, everyStore };

// What runs after every store of a property, equal value or not.
enum class AfterStore : uint8_t {
    nothing,
    // The step is due after equal stores too, so whoever carries it out has to compare the old and
    // new destination before clearing the selection.
    clearInsightSelectionOnChange, // destination
    handGroupsToTray,              // duplicateGroups
    pushMarksToExplore,            // duplicateMarks
    logScanProblem,                // scanProblem
    logActionProblem,              // actionProblem
    settingsChanged,               // settings
};

// One table row, holding a property's complete store behaviour. Rows are written with positional
// initializers, so reordering these fields would break or change the meaning of each row.
struct PropertyRule {
    // Repeats what the row's position already says. propertyRule does not read it, so a row in the
    // wrong place would be returned for another property; comparing this field with the index
    // reveals that.
    AppModelProperty property;
    // Spelled exactly like the enum case. The view refers to a string literal, so it stays valid
    // for the whole run.
    std::string_view name;
    NotifyRule notify;
    AfterStore afterStore;
};

// The one table of how each observed property notifies and what follows a store. The model's setters
// read it; so do the tests.
inline constexpr std::array<PropertyRule, 46> appModelPropertyRules{{
    {AppModelProperty::destination, "destination", NotifyRule::onChange, AfterStore::clearInsightSelectionOnChange},
    {AppModelProperty::insightSelection, "insightSelection", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::scans, "scans", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::activeRoot, "activeRoot", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::volumes, "volumes", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::cloud, "cloud", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::insightTotals, "insightTotals", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::largestLeftOut, "largestLeftOut", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::overviewCards, "overviewCards", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::couldFree, "couldFree", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::couldFreeLeftOut, "couldFreeLeftOut", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::couldFreeKnown, "couldFreeKnown", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::photosEstimate, "photosEstimate", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::photos, "photos", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::welcomeRequested, "welcomeRequested", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::accessStepRequested, "accessStepRequested", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::insightRows, "insightRows", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::duplicateGroups, "duplicateGroups", NotifyRule::onChange, AfterStore::handGroupsToTray},
    {AppModelProperty::traySelection, "traySelection", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::cleanupResult, "cleanupResult", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::isCheckingCleanup, "isCheckingCleanup", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::isExporting, "isExporting", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::duplicateSort, "duplicateSort", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::possibleDuplicates, "possibleDuplicates", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::clutterGroups, "clutterGroups", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::emptyFiles, "emptyFiles", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::duplicateMarks, "duplicateMarks", NotifyRule::everyStore, AfterStore::pushMarksToExplore},
    {AppModelProperty::insights, "insights", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::isPaletteOpen, "isPaletteOpen", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::paletteQuery, "paletteQuery", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::paletteArgument, "paletteArgument", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::paletteNames, "paletteNames", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::paletteNamesGeneration, "paletteNamesGeneration", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::duplicatesScope, "duplicatesScope", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::nameIndex, "nameIndex", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::settingsTab, "settingsTab", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::settingsRequested, "settingsRequested", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::scanner, "scanner", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::scanProblem, "scanProblem", NotifyRule::onChange, AfterStore::logScanProblem},
    {AppModelProperty::actionProblem, "actionProblem", NotifyRule::onChange, AfterStore::logActionProblem},
    {AppModelProperty::infoPanel, "infoPanel", NotifyRule::everyStore, AfterStore::nothing},
    {AppModelProperty::savedScans, "savedScans", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::isLoadingSavedScans, "isLoadingSavedScans", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::openingScan, "openingScan", NotifyRule::onChange, AfterStore::nothing},
    {AppModelProperty::settings, "settings", NotifyRule::onChange, AfterStore::settingsChanged},
    {AppModelProperty::exploreModelsMade, "exploreModelsMade", NotifyRule::everyStore, AfterStore::nothing},
}};

// Constant-time lookup by position: scans is number 2 and gets the third row. The property must be
// a declared case, since the index is not checked at run time. The reference points into the
// constant table, so callers may keep it.
constexpr const PropertyRule& propertyRule(AppModelProperty property) {
    return appModelPropertyRules[static_cast<size_t>(property)];
}

} // namespace Sondrel
