/*
 * Draws two onboarding pieces as pictures: the Photos question, and the access page in two states.
 * accessStates() drives a real AccessStepModel with a fixed probe, a relauncher that fails and two
 * manual executors. It brings that model into the wanted state first and only then builds the flow
 * that shows it, so the order matters: model calls, background work, gui work, flow.
 */
#include "Sondrel/gallery/OnboardingGalleryTest.h"

#include <QApplication>
#include <QDir>
#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/AppRelaunching.h"
#include "Sondrel/onboarding/view/OnboardingFlow.h"
#include "Sondrel/onboarding/OnboardingModel.h"
#include "Sondrel/onboarding/view/PhotosAlert.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

namespace {

QString pictureName(const QString& name, bool dark) {
    return QDir(QStringLiteral(VELORIN_SCREENS_DIR)).filePath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
}

// Reports failure without doing anything, so no new process starts and the page can be drawn as it
// looks after a failed relaunch.
struct FailingRelauncher final : AppRelaunching {
    bool relaunch() override { return false; }
};

} // namespace

void OnboardingGalleryTest::initTestCase() {
    QApplication::setStyle(new Sondrel::AppStyle);
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QVERIFY(QDir().mkpath(QStringLiteral(VELORIN_SCREENS_DIR)));
}

void OnboardingGalleryTest::photosAlert_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void OnboardingGalleryTest::photosAlert() {
    QFETCH(bool, dark);
    QApplication::setPalette(Theme::appearancePalette(dark));
    QWidget parent;
    QMessageBox* alert = PhotosAlert::make(&parent, OnboardingModel::photosExplanation());
    alert->setAttribute(Qt::WA_DontShowOnScreen);
    alert->adjustSize();
    alert->show();
    QCoreApplication::processEvents();
    QCOMPARE(alert->text(), QStringLiteral("Include Photos library?"));
    // Pins that Escape declines: the button tied to it must be the one named photosNotNow.
    QCOMPARE(alert->escapeButton()->objectName(), QStringLiteral("photosNotNow"));
    QVERIFY(alert->grab().toImage().save(pictureName(QStringLiteral("photosAlert"), dark)));
    alert->close();
}

void OnboardingGalleryTest::accessStates_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("granted");
    for (const bool dark : {false, true}) {
        const QByteArray appearance = dark ? "-dark" : "-light";
        QTest::newRow("granted" + appearance) << dark << true;
        QTest::newRow("relaunchFailed" + appearance) << dark << false;
    }
}

void OnboardingGalleryTest::accessStates() {
    QFETCH(bool, dark);
    QFETCH(bool, granted);
    QApplication::setPalette(Theme::appearancePalette(dark));
    ManualExecutor background;
    ManualExecutor gui;
    AccessStepModel access({.probe = [granted] { return granted ? Ellesmoor::FDAStatus::granted : Ellesmoor::FDAStatus::notGranted; },
                            .relauncher = std::make_shared<FailingRelauncher>(),
                            .background = &background,
                            .gui = &gui});
    // The failed state needs an attempt, so the row without access asks for a relaunch that
    // returns false. The granted row skips this.
    if (!granted) {
        access.checkAgain();
        access.relaunch();
    }
    access.check();
    // Background goes first, so that results it posts to gui are there when gui is drained. Each
    // is drained once, so in the reverse order they would stay queued.
    background.runAll();
    gui.runAll();
    // The flow's getter and setter hold references to this local, so it is declared before the
    // flow and outlives it.
    AppSettings settings;
    OnboardingFlow flow({.settings = {[&settings] { return settings; }, [&settings](const AppSettings& s) { settings = s; }},
                         .access = &access,
                         .driveName = QStringLiteral("Macintosh HD"),
                         .start = OnboardingStep::access,
                         .shown = OnboardingFlow::shownSteps(true, false)});
    flow.setAttribute(Qt::WA_DontShowOnScreen);
    flow.resize(900, 640);
    flow.show();
    // Several turns, because events handled in one can post more for the next.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    const QString name = granted ? QStringLiteral("onboardingAccessGranted") : QStringLiteral("onboardingAccessRelaunchFailed");
    QVERIFY(flow.grab().toImage().save(pictureName(name, dark)));
    flow.hide();
}
