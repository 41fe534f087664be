/*
 * Checks what the model does when a scan problem, an action problem, the settings or the settings
 * tab is set: which lines are logged, which coordinators are called and what reaches the settings
 * store. The coordinator and updater fakes append to the fixture's one call list, so the order
 * across them can be compared as a single vector. Setting a value equal to the current one is
 * expected to have no effect.
 */
#include "Sondrel/model/ProblemsAndSettingsTest.h"

#include <QtTest>

#include "Sondrel/model/ModelFixture.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Line = FakeDiagnosticsLog::Line;

void ProblemsAndSettingsTest::aScanProblemIsLoggedOnceWhenItChanges() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    model.setScanProblem(EmptyStateKind::Case::scanFailed);
    model.setScanProblem(EmptyStateKind::Case::scanFailed);
    QCOMPARE(fixture.log.lines, (std::vector<Line>{{"Scan problem: scanFailed", {}}}));
    // Clearing logs nothing, but it ends the run of equal values: the same scanFailed set below
    // counts as a change and is logged a second time.
    model.setScanProblem(std::nullopt);
    QCOMPARE(fixture.log.lines.size(), size_t(1));
    model.setScanProblem(EmptyStateKind::Case::scanFailed);
    model.setScanProblem(EmptyStateKind::Case::volumeEjected);
    model.setScanProblem(EmptyStateKind::Case::cloudGuardFailed);
    QCOMPARE(fixture.log.lines, (std::vector<Line>{{"Scan problem: scanFailed", {}},
                                                   {"Scan problem: scanFailed", {}},
                                                   {"Scan problem: volumeEjected", {}},
                                                   {"Scan problem: cloudGuardFailed", {}}}));
}

void ProblemsAndSettingsTest::aScanProblemLineNamesTheActiveRoot() {
    // The last path holds the byte 0xff, which is not valid UTF-8. It has to reach the log as it
    // is, so paths are compared as raw std::string bytes.
    const std::vector<std::pair<Tarnwick::ScanRoot, std::string>> cases{
        {Tarnwick::ScanRoot::startupDisk(), "/"},
        {Tarnwick::ScanRoot::volume("/media/usb", "1234-ABCD"), "/media/usb"},
        {Tarnwick::ScanRoot::folder("/home/alice/Pro\xffjects"), "/home/alice/Pro\xffjects"},
    };
    for (const auto& [root, path] : cases) {
        ModelFixture fixture;
        fixture.model->setActiveRoot(root);
        fixture.model->setScanProblem(EmptyStateKind::nothingFound(InsightKind::byType));
        QCOMPARE(fixture.log.lines, (std::vector<Line>{{"Scan problem: nothingFound", {path}}}));
    }
}

void ProblemsAndSettingsTest::actionProblemLines() {
    struct Case {
        const char* name;
        ActionProblem problem;
        Line line;
    };
    // The message is appended to a fixed prefix, so without one the line ends in a colon and a
    // space. Paths travel apart from the text: the rescan path first, if there is one, then the
    // item paths in their given order.
    const std::vector<Case> cases{
        {"no message", ActionProblem{EmptyStateKind::Case::itemChanged, std::nullopt, std::nullopt, {"/srv/a"}},
         {"Action problem (itemChanged): ", {"/srv/a"}}},
        {"rescan path first",
         ActionProblem{EmptyStateKind::Case::itemChanged, QStringLiteral("That folder can't be scanned."),
                       "/srv", {"/srv/a", "/srv/b"}},
         {"Action problem (itemChanged): That folder can't be scanned.", {"/srv", "/srv/a", "/srv/b"}}},
    };
    for (const Case& c : cases) {
        ModelFixture fixture;
        fixture.model->setActionProblem(c.problem);
        // The repeated problem is equal to the first and must not add a second line.
        fixture.model->setActionProblem(c.problem);
        QVERIFY2(fixture.log.lines == std::vector<Line>{c.line}, c.name);
        fixture.model->setActionProblem(std::nullopt);
        QVERIFY2(fixture.log.lines.size() == 1, c.name);
    }
}

void ProblemsAndSettingsTest::settingsChangesReachTheirReadersInOrder() {
    struct Case {
        const char* name;
        std::function<void(AppSettings&)> change;
        std::vector<std::string> calls;
    };
    // Insights hears of every change here, and first. Photos and the updater are called only when
    // their own flag changed, in that order.
    const std::vector<Case> cases{
        {"binary units", [](AppSettings& s) { s.useBinaryUnits = true; }, {"insights.settings"}},
        {"photos on", [](AppSettings& s) { s.includePhotos = true; }, {"insights.settings", "photos.start"}},
        {"updates on", [](AppSettings& s) { s.checkForUpdates = true; }, {"insights.settings", "updater.on"}},
        {"photos and updates",
         [](AppSettings& s) {
             s.includePhotos = true;
             s.checkForUpdates = true;
         },
         {"insights.settings", "photos.start", "updater.on"}},
    };
    for (const Case& c : cases) {
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        auto insights = std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls);
        model.setInsights(insights);
        model.setPhotos(std::make_shared<FakePhotosCoordinator>(&model, fixture.calls));
        model.updater = std::make_shared<FakeUpdaterController>(fixture.calls);
        const AppSettings before = model.settings();

        AppSettings changed = before;
        c.change(changed);
        model.setSettings(changed);
        QVERIFY2(*fixture.calls == c.calls, c.name);
        // Reads the store directly, so this passes only if setSettings has saved the whole changed
        // value.
        QVERIFY2(AppSettings::load(fixture.defaults.get()) == changed, c.name);
        // Insights is handed the settings from before the change, and exactly once.
        QVERIFY2(insights->previousSettings == std::vector<AppSettings>{before}, c.name);
    }

    // Turning the Photos estimate off stops it.
    ModelFixture fixture;
    fixture.model->changeSettings([](AppSettings& s) { s.includePhotos = true; });
    // Photos is attached after the estimate was turned on, so the list holds the stop call and no
    // start.
    fixture.model->setPhotos(std::make_shared<FakePhotosCoordinator>(fixture.model.get(), fixture.calls));
    fixture.model->changeSettings([](AppSettings& s) { s.includePhotos = false; });
    QCOMPARE(*fixture.calls, std::vector<std::string>{"photos.stop"});
}

void ProblemsAndSettingsTest::equalSettingsAreNeitherSavedNorHandedOn() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    model.setInsights(std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls));
    NotificationCounter counter(model);
    model.setSettings(model.settings());
    QCOMPARE(counter.count(AppModelProperty::settings), 0);
    QVERIFY(fixture.calls->empty());
    // Nothing has been saved under this key in a fresh fixture, so even a save of equal settings
    // would make the value valid.
    QVERIFY(!fixture.defaults->value(AppSettings::storageKey).isValid());
}

void ProblemsAndSettingsTest::aModelWithoutStoreOrCoordinatorsSkipsThoseSteps() {
    // The fixture's defaults exist here too, which lets the test check below that the model wrote
    // nothing to them.
    ModelFixture fixture(false);
    AppModel& model = *fixture.model;
    model.setInsights(std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls));
    // Turning photos on without a photos coordinator must pass quietly: only insights is called,
    // and no estimate appears.
    model.changeSettings([](AppSettings& s) { s.includePhotos = true; });
    QCOMPARE(*fixture.calls, std::vector<std::string>{"insights.settings"});
    QVERIFY(!fixture.defaults->value(AppSettings::storageKey).isValid());
    QVERIFY(!model.photosEstimate());
}

void ProblemsAndSettingsTest::theSelectedSettingsTabNotifiesOnlyWhenItChanges() {
    ModelFixture fixture;
    NotificationCounter counter(*fixture.model);
    // A new model already stands on the general tab, so this is no change.
    fixture.model->setSettingsTab(SettingsTab::general);
    QCOMPARE(counter.total(), 0);
    fixture.model->setSettingsTab(SettingsTab::exclusions);
    QCOMPARE(counter.count(AppModelProperty::settingsTab), 1);
}
