/*
 * Picks the detail column's screen from a plain snapshot of the model, with no state of its own.
 * The choice runs through forced sample screens, then a running scan, then the destination's own
 * screen, and ends in a fallback that always answers. Each step returns nothing when it does not
 * apply, which hands control to the next. The remaining functions give titles, the offline note
 * and the destination behind a forced screen.
 */
#include "Sondrel/model/ScreenChoice.h"

#include <array>

#include <QCoreApplication>

#include "Sondrel/model/base/InsightTitle.h"

namespace Sondrel {

namespace {

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString forcedIdentifier(ScreenID screen) { return QStringLiteral("screen-") + fromView(rawValue(screen)); }

// The identifier a screen carries itself: its word, or the forced screen's when one is forced.
QString ownIdentifier(const ScreenInputs& inputs, const char* word) {
    return inputs.forced ? forcedIdentifier(*inputs.forced) : QString::fromLatin1(word);
}

// Tells empty states apart within a page key: the kind's number, then a slash and the insight's
// raw value if it has one. Kind 2 without an insight gives "2".
QString stateKey(const std::optional<EmptyStateKind>& state) {
    if (!state) return QStringLiteral("placeholder");
    QString key = QString::number(static_cast<int>(state->kind()));
    if (const auto kind = state->insightKind()) key += u'/' + fromView(rawValue(*kind));
    return key;
}

ScreenChoice choice(ScreenRule rule, QString key, QString identifier = {}) {
    return ScreenChoice{rule, std::move(key), std::move(identifier), std::nullopt};
}

// Serves only the forced screens that need no destination. Other forced screens return nothing
// here and go through the destination rules, keeping their "screen-" identifier.
std::optional<ScreenChoice> forcedSampleScreen(const ScreenInputs& inputs) {
    if (!inputs.forced) return std::nullopt;
    const ScreenID forced = *inputs.forced;
    if (forced == ScreenID::scanning || forced == ScreenID::scanningFolder)
        return choice(ScreenRule::sampleScanning, fromView(rawValue(forced)), forcedIdentifier(forced));
    if (forced == ScreenID::info) return choice(ScreenRule::info, {}, forcedIdentifier(forced));
    return std::nullopt;
}

std::optional<ScreenChoice> destinationScreen(const ScreenInputs& inputs) {
    const Destination& destination = inputs.destination;
    // The destination's description is part of the page's identity, so moving between destinations
    // with different descriptions rebuilds the page even under the same rule.
    const QString key = QString::fromStdString(destination.description());
    using Case = Destination::Case;
    const bool noScanProblem = !inputs.scanProblem;
    switch (destination.kind()) {
    case Case::explore:
        if (inputs.hasActiveScan) return choice(ScreenRule::explore, key, ownIdentifier(inputs, "explore"));
        // A destination whose data is absent breaks out of the switch rather than returning, so
        // the fallback shows a state or placeholder instead.
        break;
    case Case::overview:
        // A forced screen other than overview must not land here, although screenDestination maps
        // unlisted screens to the overview destination; it ends as forcedState instead.
        if ((!inputs.forced || *inputs.forced == ScreenID::overview) && noScanProblem && inputs.hasOverviewModel)
            return choice(ScreenRule::overview, key, ownIdentifier(inputs, "overview"));
        // Reached when the overview above was refused, for instance because it has no model. A
        // forced launch never gets the start screen.
        if (!inputs.forced && noScanProblem && inputs.hasLaunchOverview) return choice(ScreenRule::start, key);
        break;
    case Case::insight:
        if (inputs.hasActiveScan) return choice(ScreenRule::insight, key, ownIdentifier(inputs, "insight"));
        break;
    case Case::cloud:
        if (inputs.hasActiveScan) return choice(ScreenRule::cloud, key, ownIdentifier(inputs, "cloud"));
        break;
    case Case::photos:
        if (inputs.hasPhotosCoordinator) return choice(ScreenRule::photos, key, ownIdentifier(inputs, "photos"));
        break;
    // Needs no scan or model, so this destination always has a screen.
    case Case::reviewTray: return choice(ScreenRule::reviewTray, key, ownIdentifier(inputs, "reviewTray"));
    // Neither has a screen of its own here; a running scan on screen was already taken by
    // chooseScreen before this switch.
    case Case::drive:
    case Case::scanning: break;
    }
    return std::nullopt;
}

ScreenChoice fallbackScreen(const ScreenInputs& inputs) {
    if (!inputs.forced) {
        if (inputs.loadingSavedScans) return choice(ScreenRule::loading, {});
        // Joins destination and state, so a change of either rebuilds the page: description "d"
        // with kind 2 gives "d:2", and without a state "d:placeholder".
        ScreenChoice state = choice(ScreenRule::destinationState,
                                    QString::fromStdString(inputs.destination.description()) + u':' + stateKey(inputs.emptyState));
        state.state = inputs.emptyState;
        return state;
    }
    const std::optional<EmptyStateKind> kind = emptyStateKind(*inputs.forced);
    // The identifier is set only when the forced screen maps to an empty state; for a placeholder
    // it stays empty.
    ScreenChoice forced = choice(ScreenRule::forcedState, fromView(rawValue(*inputs.forced)),
                                 kind ? forcedIdentifier(*inputs.forced) : QString());
    forced.state = kind;
    return forced;
}

} // namespace

std::string_view rawValue(ScreenRule rule) {
    // Indexed by the enum's numeric value, so the names must stay in the order of ScreenRule. A
    // name out of place would still compile and return the wrong word.
    static constexpr std::array<std::string_view, screenRuleCount> names{
        "sampleScanning", "info",   "scanning",   "explore", "overview",         "start",      "insight",
        "cloud",          "photos", "reviewTray", "loading", "destinationState", "forcedState",
    };
    return names[static_cast<std::size_t>(rule)];
}

ScreenChoice chooseScreen(const ScreenInputs& inputs) {
    if (auto forced = forcedSampleScreen(inputs)) return *forced;
    // Comes before the destination rules because the scanning destination has no screen there.
    // Without a scanning model the choice moves on to the fallback.
    if (inputs.scanningOnScreen && inputs.hasScanningModel)
        return choice(ScreenRule::scanning, {}, QStringLiteral("scanning"));
    if (auto screen = destinationScreen(inputs)) return *screen;
    return fallbackScreen(inputs);
}

QString destinationTitle(const Destination& destination) {
    switch (destination.kind()) {
    case Destination::Case::explore: return QCoreApplication::translate("MainWindow", "Explore");
    case Destination::Case::insight: return insightTitle(destination.as<Destination::Insight>()->kind);
    case Destination::Case::cloud: return QString::fromStdString(destination.as<Destination::Cloud>()->location.displayName);
    case Destination::Case::reviewTray: return QCoreApplication::translate("MainWindow", "Review Tray");
    default: return QCoreApplication::translate("MainWindow", "Overview");
    }
}

std::optional<QString> offlineNote(bool hasActiveRoot, bool rootGone) {
    if (!hasActiveRoot || !rootGone) return std::nullopt;
    return QCoreApplication::translate(
        "MainWindow", "You can browse this saved scan, but actions are off until the drive is connected.");
}

Destination screenDestination(ScreenID screen, std::span<const Tarnwick::CloudLocation> sampleCloudLocations) {
    switch (screen) {
    case ScreenID::explore:
    case ScreenID::exploreMap:
    case ScreenID::exploreList:
    case ScreenID::palette: return Destination::explore();
    case ScreenID::duplicates: return Destination::insight(InsightKind::duplicates);
    case ScreenID::clutter: return Destination::insight(InsightKind::developerClutter);
    case ScreenID::insightList: return Destination::insight(InsightKind::bigForgotten);
    case ScreenID::emptyFolders: return Destination::insight(InsightKind::emptyFolders);
    case ScreenID::cloud:
        // front() on an empty span is undefined, so a launch without sample locations goes to the
        // overview.
        if (sampleCloudLocations.empty()) return Destination::overview();
        return Destination::cloud(sampleCloudLocations.front());
    case ScreenID::reviewTray: return Destination::reviewTray();
    default: return Destination::overview();
    }
}

} // namespace Sondrel
