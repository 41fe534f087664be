/*
 * Checks that turning update checking off really stops it, at both levels. Most cases drive the
 * controller over a fake driver and count what it was asked to do. The others use a real bridge
 * with a recording presenter, to see that a check started past the controller is refused and
 * starts no fetch.
 */
#include "Sondrel/onboarding/UpdaterControllerTest.h"

#include <memory>

#include <QtTest>

#include "Sondrel/fakes/FakeUpdaterDriving.h"
#include "Sondrel/onboarding/UpdateFixtures.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/onboarding/UpdaterController.h"

using namespace Sondrel;

namespace {

// The line RecordingPresenter writes for a refusal with domain Sondrel.updates and code 1.
const QString refusedLine = QStringLiteral("refused Sondrel.updates 1 Checking for updates is turned off in Settings.");

// A controller over fakes; `made` counts the drivers the factory made.
struct FakeControlled {
    int made = 0;
    // Borrowed: the controller gets the ownership when the factory returns. It stays null until a
    // driver is made, so a test enables the controller before using it.
    FakeUpdaterDriving* driver = nullptr;
    UpdaterController controller{[this] {
        ++made;
        auto fake = std::make_unique<FakeUpdaterDriving>();
        driver = fake.get();
        return fake;
    }};
};

} // namespace

// The driver is made on the first enabling, so neither switching off nor asking for a check may
// call the factory.
void UpdaterControllerTest::launchingWithCheckingOffMakesNoDriver() {
    FakeControlled fake;
    fake.controller.setEnabled(false);
    fake.controller.checkNow();
    QCOMPARE(fake.made, 0);
    QVERIFY(fake.controller.updater() == nullptr);
}

void UpdaterControllerTest::onOffOnStartsOnceAndLeavesAutomaticChecksOn() {
    FakeControlled fake;
    fake.controller.setEnabled(true);
    // The first call fetches the driver's may-check function, the second asks it.
    QVERIFY(fake.driver->mayCheck()());
    fake.controller.setEnabled(false);
    QVERIFY(!fake.driver->automatic);
    QVERIFY(!fake.driver->mayCheck()());
    fake.controller.setEnabled(true);
    // Turning off keeps the driver, so turning on again must neither make nor start a second one.
    QCOMPARE(fake.made, 1);
    QCOMPARE(fake.driver->starts, 1);
    QVERIFY(fake.driver->automatic);
    QVERIFY(fake.driver->mayCheck()());
}

void UpdaterControllerTest::afterTurningOffACheckOfTheCheckersOwnIsRefused() {
    OneAnswerServer server;
    RecordingPresenter presenter;
    UpdaterBridge* bridge = nullptr;
    UpdaterController controller([&] {
        auto made = std::make_unique<UpdaterBridge>(
            UpdateChecker::Settings{.url = server.url(), .currentVersion = "1.0.0 (1)", .allowLoopbackHttp = true}, presenter);
        bridge = made.get();
        return made;
    });
    controller.setEnabled(true);
    controller.setEnabled(false);
    // Goes straight to the checker, past the controller, as a check on the checker's own schedule
    // would.
    bridge->checker().checkAutomatically();
    QCOMPARE(presenter.outcomes, QStringList{refusedLine});
    QVERIFY(!bridge->checker().hasFetch());
    // The server counts a connection only when events run; without this the zero below would prove
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(server.connections, 0);

    // The may-check answer holds the controller weakly.
    std::unique_ptr<UpdaterController> gone = std::make_unique<UpdaterController>([] { return std::make_unique<FakeUpdaterDriving>(); });
    gone->setEnabled(true);
    // A copy of the function outlives the controller and must then answer no instead of reaching
    // into freed memory.
    const auto mayCheck = gone->updater()->mayCheck();
    QVERIFY(mayCheck());
    gone.reset();
    QVERIFY(!mayCheck());
}

void UpdaterControllerTest::checkNowWhileDisabledDoesNothing() {
    FakeControlled fake;
    fake.controller.setEnabled(true);
    fake.controller.checkNow();
    QCOMPARE(fake.driver->checks, 1);
    fake.controller.setEnabled(false);
    fake.controller.checkNow();
    QCOMPARE(fake.driver->checks, 1);
}

void UpdaterControllerTest::aBridgeWithoutMayCheckRefuses() {
    RecordingPresenter presenter;
    UpdaterBridge bridge(UpdateChecker::Settings{.url = QUrl("https://example.invalid/v.json"), .currentVersion = "1.0.0 (1)"},
                         presenter);
    // With no may-check function set, the answer is a refusal, so a bridge that was never
    // connected to a controller cannot check.
    const auto refusal = bridge.mayPerformCheck();
    QVERIFY(refusal.has_value());
    QCOMPARE(refusal->code, 1);
    QCOMPARE(refusal->domain, QString("Sondrel.updates"));
    QCOMPARE(refusal->message, QString("Checking for updates is turned off in Settings."));
    bridge.checkNow();
    QCOMPARE(presenter.outcomes, QStringList{refusedLine});
    QVERIFY(!bridge.checker().hasFetch());
}
