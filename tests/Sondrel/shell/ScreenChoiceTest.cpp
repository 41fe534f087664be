/*
 * Checks how chooseScreen turns a plain ScreenInputs value into a rule, an identifier, an optional
 * empty state and a key, without building a window. The main test is table driven: a row carries a
 * setup function that changes default inputs, and the three results expected from them. The other
 * tests cover what the table leaves out, namely the key, the destination a forced screen stands
 * for, the titles and the offline note. The table's forced rows get their destination from
 * screenDestination, so a change there can move them to another rule.
 */
#include "Sondrel/shell/ScreenChoiceTest.h"

#include <functional>

#include <QtTest>

#include "Sondrel/model/ScreenChoice.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;

// Lets a test table column hold a std::function. The macro has to stand outside any namespace, so
// the type is spelled out here instead of using the Setup alias below.
Q_DECLARE_METATYPE(std::function<void(Sondrel::ScreenInputs&)>)

namespace {

using Setup = std::function<void(ScreenInputs&)>;
using Case = EmptyStateKind::Case;

// The word "none" cannot be mistaken for a case number, so a missing state stays distinct from a
// case whose value is 0.
QString stateName(const std::optional<EmptyStateKind>& state) {
    return state ? QString::number(static_cast<int>(state->kind())) : QStringLiteral("none");
}

} // namespace

// An empty identifier means that the choice carries none, and the state column holds what
// stateName returns. Rows differ from a neighbour by one or two inputs where possible, so a
// failure points at the input that decides.
void ScreenChoiceTest::theFirstRuleThatAppliesDecides_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("state");

    // Builds the setup for a forced screen. It fills in an active scan and an overview model, then
    // runs the extra step last, so that a row can override these defaults. The captures are copies
    // because the table keeps the function after this one has returned.
    const auto forced = [](ScreenID screen, Setup more = {}) {
        return Setup([screen, more](ScreenInputs& in) {
            in.forced = screen;
            in.destination = screenDestination(screen, Tarnwick::SampleTrees::cloudLocations());
            in.hasActiveScan = true;
            in.hasOverviewModel = true;
            // Calling an empty std::function throws, so rows without an extra step skip it.
            if (more) more(in);
        });
    };
    const QString none = QStringLiteral("none");
    QTest::newRow("forced scanning") << forced(ScreenID::scanning) << "sampleScanning" << "screen-scanning" << none;
    QTest::newRow("forced folder scanning") << forced(ScreenID::scanningFolder) << "sampleScanning"
                                            << "screen-scanningFolder" << none;
    QTest::newRow("forced info") << forced(ScreenID::info) << "info" << "screen-info" << none;
    // Needs the on-screen flag as well as a running scan; the explore row with a scan behind it
    // leaves that flag out and stays on explore.
    QTest::newRow("scan on screen")
        << Setup([](ScreenInputs& in) {
               in.destination = Destination::scanning();
               in.scanningOnScreen = in.hasScanningModel = in.hasActiveScan = true;
           })
        << "scanning" << "scanning" << none;
    // A live scan on screen wins over the forced overview, and the identifier is then the plain
    // "scanning", not "screen-overview".
    QTest::newRow("scan on screen, forced overview")
        << forced(ScreenID::overview, [](ScreenInputs& in) { in.scanningOnScreen = in.hasScanningModel = true; })
        << "scanning" << "scanning" << none;
    QTest::newRow("scanning, nothing running")
        << Setup([](ScreenInputs& in) { in.destination = Destination::scanning(); }) << "destinationState" << ""
        << none;
    // Differs from the row above by the loading flag alone, which turns destinationState into
    // loading.
    QTest::newRow("scanning, nothing running, saved scans loading") << Setup([](ScreenInputs& in) {
        in.destination = Destination::scanning();
        in.loadingSavedScans = true;
    }) << "loading" << "" << none;
    QTest::newRow("explore with a scan") << Setup([](ScreenInputs& in) {
        in.destination = Destination::explore("/home/a");
        in.hasActiveScan = true;
    }) << "explore" << "explore" << none;
    QTest::newRow("explore while a scan runs behind it") << Setup([](ScreenInputs& in) {
        in.destination = Destination::explore();
        in.hasActiveScan = in.hasScanningModel = true;
    }) << "explore" << "explore" << none;
    // Several screens can share a rule: the map is drawn by explore, while the identifier still
    // names the forced screen.
    QTest::newRow("forced exploreMap") << forced(ScreenID::exploreMap) << "explore" << "screen-exploreMap" << none;
    QTest::newRow("explore without a scan") << Setup([](ScreenInputs& in) {
        in.destination = Destination::explore();
        in.emptyState = EmptyStateKind(Case::scanNotOpen);
    }) << "destinationState" << "" << QString::number(static_cast<int>(Case::scanNotOpen));
    // Sets no destination, so the row relies on the default one of ScreenInputs leading to the
    // overview.
    QTest::newRow("overview") << Setup([](ScreenInputs& in) { in.hasActiveScan = in.hasOverviewModel = true; })
                              << "overview" << "overview" << none;
    QTest::newRow("forced overview") << forced(ScreenID::overview) << "overview" << "screen-overview" << none;
    // The inputs for the overview and for the start screen are both present, yet the scan problem
    // outranks them.
    QTest::newRow("overview with a scan problem") << Setup([](ScreenInputs& in) {
        in.hasActiveScan = in.hasOverviewModel = in.hasLaunchOverview = true;
        in.scanProblem = in.emptyState = EmptyStateKind(Case::scanFailed);
    }) << "destinationState" << "" << QString::number(static_cast<int>(Case::scanFailed));
    QTest::newRow("start screen") << Setup([](ScreenInputs& in) { in.hasLaunchOverview = true; }) << "start" << ""
                                  << none;
    QTest::newRow("no scan yet") << Setup([](ScreenInputs& in) { in.emptyState = EmptyStateKind(Case::noScanYet); })
                                 << "destinationState" << "" << QString::number(static_cast<int>(Case::noScanYet));
    QTest::newRow("insight") << Setup([](ScreenInputs& in) {
        in.destination = Destination::insight(InsightKind::duplicates);
        in.hasActiveScan = true;
    }) << "insight" << "insight" << none;
    QTest::newRow("forced duplicates") << forced(ScreenID::duplicates) << "insight" << "screen-duplicates" << none;
    QTest::newRow("cloud") << Setup([](ScreenInputs& in) {
        in.destination = Destination::cloud(Tarnwick::SampleTrees::cloudLocations().front());
        in.hasActiveScan = true;
    }) << "cloud" << "cloud" << none;
    QTest::newRow("photos") << Setup([](ScreenInputs& in) {
        in.destination = Destination::photos();
        in.hasPhotosCoordinator = true;
    }) << "photos" << "photos" << none;
    QTest::newRow("photos without a coordinator")
        << Setup([](ScreenInputs& in) { in.destination = Destination::photos(); }) << "destinationState" << ""
        << none;
    QTest::newRow("review tray") << Setup([](ScreenInputs& in) { in.destination = Destination::reviewTray(); })
                                 << "reviewTray" << "reviewTray" << none;
    QTest::newRow("forced review tray") << forced(ScreenID::reviewTray) << "reviewTray" << "screen-reviewTray" << none;
    QTest::newRow("drive") << Setup([](ScreenInputs& in) {
        in.destination = Destination::drive("uuid");
        in.hasActiveScan = true;
    }) << "destinationState" << "" << none;
    // The expected state follows from the forced screen itself, since the helper never sets
    // emptyState. The helper's overview model does not bring up the overview here.
    QTest::newRow("forced state screen") << forced(ScreenID::stateNoScanYet) << "forcedState"
                                         << "screen-stateNoScanYet"
                                         << QString::number(static_cast<int>(Case::noScanYet));
    // The palette stands for the explore destination, so the extra step takes the active scan away
    // to keep explore from applying. What is left is forcedState with neither identifier nor
    // state.
    QTest::newRow("forced screen without a rule") << forced(ScreenID::palette, [](ScreenInputs& in) {
        in.hasActiveScan = false;
    }) << "forcedState" << "" << none;
    QTest::newRow("forced state screen ignores loading") << forced(ScreenID::stateScanFailed, [](ScreenInputs& in) {
        in.loadingSavedScans = true;
    }) << "forcedState" << "screen-stateScanFailed" << QString::number(static_cast<int>(Case::scanFailed));
}

void ScreenChoiceTest::theFirstRuleThatAppliesDecides() {
    QFETCH(Setup, setup);
    QFETCH(QString, rule);
    QFETCH(QString, identifier);
    QFETCH(QString, state);
    // Fresh inputs for each row, so nothing carries over from the row before.
    ScreenInputs inputs;
    setup(inputs);
    const ScreenChoice choice = chooseScreen(inputs);
    // The raw value is a view, so its length is passed along instead of relying on a terminator.
    const std::string_view raw = rawValue(choice.rule);
    QCOMPARE(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())), rule);
    QCOMPARE(choice.identifier, identifier);
    QCOMPARE(stateName(choice.state), state);
}

void ScreenChoiceTest::theKeyTellsScreensOfOneRuleApart() {
    ScreenInputs inputs;
    inputs.hasActiveScan = true;
    inputs.destination = Destination::insight(InsightKind::duplicates);
    const ScreenChoice duplicates = chooseScreen(inputs);
    inputs.destination = Destination::insight(InsightKind::emptyFolders);
    const ScreenChoice emptyFolders = chooseScreen(inputs);
    // Both are insights and share a rule, which leaves the key as the thing that separates the two
    // pages.
    QCOMPARE(duplicates.rule, emptyFolders.rule);
    QVERIFY(duplicates.key != emptyFolders.key);

    // The same destination and state give the same key, so a redraw keeps its page.
    inputs.destination = Destination::explore("/home/a");
    QCOMPARE(chooseScreen(inputs), chooseScreen(inputs));
    inputs.hasActiveScan = false;
    inputs.emptyState = EmptyStateKind(EmptyStateKind::Case::scanNotOpen);
    // From here the destination stays the same and just the empty state changes, so the key has to
    // take in the state too.
    const ScreenChoice notOpen = chooseScreen(inputs);
    inputs.emptyState = EmptyStateKind(EmptyStateKind::Case::availableAfterScan);
    QVERIFY(chooseScreen(inputs).key != notOpen.key);
}

// Pins the mapping that the forced rows above build on. Screens without a destination of their
// own, such as settings or onboarding, stand for the overview. So does the forced scanning screen,
// which does not map to Destination::scanning().
void ScreenChoiceTest::forcedScreensStandForDestinations() {
    const auto& cloud = Tarnwick::SampleTrees::cloudLocations();
    const struct {
        ScreenID screen;
        Destination destination;
    } table[] = {
        {ScreenID::explore, Destination::explore()},
        {ScreenID::exploreMap, Destination::explore()},
        {ScreenID::exploreList, Destination::explore()},
        {ScreenID::palette, Destination::explore()},
        {ScreenID::duplicates, Destination::insight(InsightKind::duplicates)},
        {ScreenID::clutter, Destination::insight(InsightKind::developerClutter)},
        {ScreenID::insightList, Destination::insight(InsightKind::bigForgotten)},
        {ScreenID::emptyFolders, Destination::insight(InsightKind::emptyFolders)},
        {ScreenID::cloud, Destination::cloud(cloud.front())},
        {ScreenID::reviewTray, Destination::reviewTray()},
        {ScreenID::scanning, Destination::overview()},
        {ScreenID::settings, Destination::overview()},
        {ScreenID::onboardingWelcome, Destination::overview()},
        {ScreenID::stateAvailableAfterScan, Destination::overview()},
    };
    for (const auto& row : table)
        QVERIFY2(screenDestination(row.screen, cloud) == row.destination, rawValue(row.screen).data());
    // With an empty list there is no location to point at, so the cloud screen falls back to the
    // overview.
    QVERIFY(screenDestination(ScreenID::cloud, {}) == Destination::overview());
}

void ScreenChoiceTest::titlesAndTheOfflineNote() {
    QCOMPARE(destinationTitle(Destination::explore("/x")), QStringLiteral("Explore"));
    QCOMPARE(destinationTitle(Destination::insight(InsightKind::bigForgotten)), QStringLiteral("Big & forgotten"));
    QCOMPARE(destinationTitle(Destination::cloud(Tarnwick::SampleTrees::cloudLocations().front())),
             QString::fromStdString(Tarnwick::SampleTrees::cloudLocations().front().displayName));
    QCOMPARE(destinationTitle(Destination::reviewTray()), QStringLiteral("Review Tray"));
    // Scanning and drive destinations have no title of their own and share "Overview".
    QCOMPARE(destinationTitle(Destination::scanning()), QStringLiteral("Overview"));
    QCOMPARE(destinationTitle(Destination::drive("d")), QStringLiteral("Overview"));

    // The note needs both flags; with either one false there is none.
    QCOMPARE(offlineNote(true, true),
             QStringLiteral("You can browse this saved scan, but actions are off until the drive is connected."));
    QVERIFY(!offlineNote(true, false));
    QVERIFY(!offlineNote(false, true));
}
