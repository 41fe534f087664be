/*
 * Exercises the Settings and Help windows, mostly through an ApplicationWindow over a
 * PlainShellModel: they open once, are reused, and Settings closes by keyboard. One test needs no
 * window and asks SettingsWindow::actionsFor what an AppModel can do, with manual executors and a
 * fake updater in place of the real ones. In the window tests the pasteboard is declared before
 * the model and the model before the window, so that each outlives what was built on it.
 */
#include "Sondrel/shell/SettingsWindowTest.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeUpdaterDriving.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/onboarding/view/HelpWindow.h"
#include "Sondrel/onboarding/view/SettingsView.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/fakes/PlainShellModel.h"
#include "Sondrel/shell/SettingsWindow.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/store/ScanStore.h"

using namespace Sondrel;

namespace {

// Handling one event can post another, so a single pass may not be enough; three passes are a
// fixed bound, not a wait for a condition.
void settle() {
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// Creates a scan store below the given directory. The environment answers XDG_DATA_HOME and
// reports other variables as unset, so the folders do not depend on the user's own settings.
// Returns null when the store cannot be created, which the caller has to check.
std::shared_ptr<const Tarnwick::ScanStore> storeIn(const std::string& dataHome) {
    const Tarnwick::XdgEnvironment environment{[dataHome](std::string_view name) -> std::optional<std::string> {
                                                   if (name == "XDG_DATA_HOME") return dataHome;
                                                   return std::nullopt;
                                               },
                                               dataHome};
    const Tarnwick::AppDirectories folders{environment};
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) return nullptr;
    return std::make_shared<const Tarnwick::ScanStore>(std::move(*store));
}

} // namespace

// QtTest runs this before the first test. The name set here is the one the Help menu item is
// expected to show.
void SettingsWindowTest::initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin")); }

void SettingsWindowTest::askingTwiceLeavesOneSettingsWindow() {
    MemoryPasteboard pasteboard;
    PlainShellModel model(PlainShellModel::sample(std::nullopt), &pasteboard);
    ApplicationWindow window(model, [] {}, {});
    // Lets show() lay out the window and mark it visible without putting it on the desktop.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    window.show();
    QVERIFY(window.settingsWindow() == nullptr);

    model.setSettingsRequested(true);
    settle();
    SettingsWindow* first = window.settingsWindow();
    QVERIFY(first != nullptr);
    QVERIFY(first->isVisible());
    // The request is cleared once served, so setting it again counts as a new request.
    QVERIFY(!model.state().settingsRequested);

    QAction* item = window.menus().settingsAction();
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QStringLiteral("Settings\u2026"));
    item->trigger();
    QCOMPARE(window.settingsWindow(), first);
    // Counting the children catches a second window that the accessor would not reveal.
    QCOMPARE(window.findChildren<SettingsWindow*>().size(), 1);
    // The sample window's settings act on nothing outside.
    QVERIFY(!first->view()->findChild<QPushButton*>(QStringLiteral("clearSavedScans"))->isEnabled());
    QVERIFY(!first->view()->findChild<QPushButton*>(QStringLiteral("checkForUpdatesNow"))->isEnabled());
}

void SettingsWindowTest::helpOpensOneHelpWindow() {
    MemoryPasteboard pasteboard;
    PlainShellModel model(PlainShellModel::sample(std::nullopt), &pasteboard);
    ApplicationWindow window(model, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    QAction* help = window.menus().menu(MenuPlace::help)->actions().front();
    QCOMPARE(help->text(), QStringLiteral("Velorin Help"));
    help->trigger();
    HelpWindow* first = window.helpWindow();
    QVERIFY(first != nullptr);
    help->trigger();
    QCOMPARE(window.helpWindow(), first);
    QCOMPARE(window.findChildren<HelpWindow*>().size(), 1);
}

// Here Settings is a page inside the main window, found by its "screen-settings" name, and not a
// window of its own.
void SettingsWindowTest::aForcedSettingsScreenShowsTheTabsInTheWindow() {
    MemoryPasteboard pasteboard;
    PlainShellModel model(PlainShellModel::sample(ScreenID::settings), &pasteboard);
    ApplicationWindow window(model, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    auto* page = window.findChild<QWidget*>(QStringLiteral("screen-settings"));
    QVERIFY(page != nullptr);
    auto* view = page->findChild<SettingsView*>();
    QVERIFY(view != nullptr);
    QCOMPARE(view->currentIndex(), 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Settings"));
}

void SettingsWindowTest::theWindowOffersOnlyWhatTheModelCanDo() {
    // These run nothing until runAll is called, so the test decides when queued work happens. They
    // come before the model, which keeps pointers to them.
    ManualExecutor gui, user, utility;
    AppModel model(std::make_shared<MemoryDefaultsStore>(), AppModel::Executors{&gui, &user, &utility});
    SettingsView::Actions none = SettingsWindow::actionsFor(model);
    // An action the model cannot carry out is an empty function, and that is what the view can
    // test for.
    QVERIFY(!none.clearSavedScans);
    QVERIFY(!none.checkForUpdates);

    QTemporaryDir data;
    model.scanStore = storeIn(data.path().toStdString());
    QVERIFY(model.scanStore != nullptr);
    // Stays null until the controller calls the factory. The controller owns the fake; this
    // pointer just looks at it.
    FakeUpdaterDriving* driver = nullptr;
    model.updater = std::make_shared<UpdaterController>([&driver] {
        auto made = std::make_unique<FakeUpdaterDriving>();
        driver = made.get();
        return made;
    });
    model.updater->setEnabled(true);
    int listed = 0;
    model.savedScanLister = [&listed](const Tarnwick::ScanStore&) {
        ++listed;
        return std::vector<Tarnwick::SavedScanSummary>{};
    };
    const SettingsView::Actions both = SettingsWindow::actionsFor(model);
    QVERIFY(both.checkForUpdates);
    both.checkForUpdates();
    QVERIFY(driver != nullptr);
    QCOMPARE(driver->checks, 1);

    QVERIFY(both.clearSavedScans);
    Tarnwick::SavedScanSummary saved;
    model.setSavedScans({saved});
    both.clearSavedScans();
    // The list is emptied at once, before either executor has run. After both queues have run, the
    // lister has been asked exactly once.
    QVERIFY(model.savedScans().empty());
    user.runAll();
    gui.runAll();
    QCOMPARE(listed, 1);
}

void SettingsWindowTest::theKeyboardOpensAndClosesSettings_data() {
    QTest::addColumn<QKeySequence>("closing");
    QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
}

void SettingsWindowTest::theKeyboardOpensAndClosesSettings() {
    QFETCH(QKeySequence, closing);
    MemoryPasteboard pasteboard;
    PlainShellModel model(PlainShellModel::sample(std::nullopt), &pasteboard);
    ApplicationWindow window(model, [] {}, {});
    // Unlike the other tests this one shows the window for real, because key presses reach
    // shortcuts only in an active window.
    window.refreshNow();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    // A QPointer turns null when the window is deleted, which is how the end of the test sees that
    // closing also destroys it.
    const QPointer<SettingsWindow> settings = window.settingsWindow();
    QVERIFY(settings != nullptr);
    QVERIFY(settings->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(settings.data()));

    // The offscreen platform hands a second window's keys to no shortcut, so the window's own keys
    // are pressed as the shortcut map would press them.
    bool pressed = false;
    for (QShortcut* shortcut : settings->findChildren<QShortcut*>()) {
        if (shortcut->key() != closing || shortcut->context() != Qt::WindowShortcut) continue;
        emit shortcut->activated();
        pressed = true;
        break;
    }
    QVERIFY(pressed);
    // Deletion may wait for the event loop, so this keeps processing events until the pointer is
    // null or the time runs out.
    QTRY_VERIFY(settings == nullptr);
    QVERIFY(window.settingsWindow() == nullptr);
}
