/*
 * Drives an ApplicationWindow over a PlainShellModel, whose state the tests set and whose recorded
 * calls they read back. Most tests build a Fixture, change the model through update or navigate,
 * call settle so that the window catches up, and then check the page, the title or the calls.
 * Checks made without settling in between are about effects that must be there at once. The launch
 * test for the Return key builds its own window, since keyboard focus needs one that is really
 * shown and active.
 */
#include "Sondrel/shell/ShellWindowTest.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/fakes/PlainShellModel.h"
#include "Sondrel/shell/SidebarView.h"
#include "Sondrel/shell/TopStrip.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;

namespace {

// A window over the sample values, laid out offscreen and drawn once.
struct Fixture {
    // The default state forces no screen. The window's callbacks capture this object's address to
    // bump the counters, so a Fixture must stay where it was built.
    explicit Fixture(PlainShellModel::State state = PlainShellModel::sample(std::nullopt))
        : model(std::move(state), &pasteboard),
          window(model, [this] { ++drawn; }, [this] { ++settingsOpened; }) {
        window.setAttribute(Qt::WA_DontShowOnScreen);
        // Builds the content now, so a test can look at pages before the window is shown.
        window.refreshNow();
    }
    // One handled event can post another, hence three passes over the queue.
    void settle() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    // For tests whose main content is up; the onboarding test searches the window itself instead.
    MainWindow& main() { return *window.mainContent(); }

    // The order of these members matters. The model keeps a pointer to the pasteboard, and the
    // window uses the model and the counters, so the window comes last and is destroyed first.
    MemoryPasteboard pasteboard;
    int drawn = 0;
    int settingsOpened = 0;
    PlainShellModel model;
    ApplicationWindow window;
};

// One saved scan, of the startup disk, and nothing open.
PlainShellModel::State startScreenState(bool listed) {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.screen.hasActiveScan = false;
    state.screen.hasOverviewModel = false;
    // The two flags are opposites: either the saved scans are still loading, or they are listed
    // and the start screen can appear.
    state.screen.loadingSavedScans = !listed;
    state.screen.hasLaunchOverview = listed;
    if (listed) {
        LaunchOverviewModel start;
        start.scans = {{Tarnwick::ScanRoot::startupDisk(), QStringLiteral("Root"), QStringLiteral("Scanned 3 hr ago"), std::nullopt}};
        state.startScreen = StartScreenState{start, std::nullopt, false, true};
    }
    return state;
}

// Keeps the order of its arguments, which the drop test relies on when it compares paths.
QList<QUrl> folderUrls(const QTemporaryDir& first, const QTemporaryDir& second) {
    return {QUrl::fromLocalFile(first.path()), QUrl::fromLocalFile(second.path())};
}

} // namespace

void ShellWindowTest::pageChangesOnlyWithTheChoice() {
    Fixture fixture;
    QWidget* overview = fixture.main().page();
    QCOMPARE(overview->objectName(), QStringLiteral("overview"));
    QCOMPARE(fixture.window.windowTitle(), QStringLiteral("Overview"));

    // The tray estimate belongs to the sidebar and is no part of the screen choice, so the page
    // must remain the very same widget.
    fixture.model.update([](PlainShellModel::State& state) { state.sidebar.trayEstimate = 123; });
    fixture.settle();
    QCOMPARE(fixture.main().page(), overview);

    fixture.model.navigate(Destination::insight(InsightKind::duplicates));
    fixture.settle();
    QCOMPARE(fixture.main().page()->objectName(), QStringLiteral("insight"));
    QCOMPARE(fixture.window.windowTitle(), QStringLiteral("Duplicates"));
    QWidget* duplicates = fixture.main().page();
    fixture.model.navigate(Destination::insight(InsightKind::emptyFolders));
    fixture.settle();
    // Both destinations are insights under one rule, so this holds only if the page follows the
    // choice's key and not just its rule.
    QVERIFY(fixture.main().page() != duplicates);
    QCOMPARE(fixture.window.windowTitle(), QStringLiteral("Empty folders"));
}

void ShellWindowTest::sidebarPicksNavigate() {
    Fixture fixture;
    // The window has to be laid out for the click to land on the row.
    fixture.window.show();
    fixture.settle();
    SidebarRow* explore = nullptr;
    for (SidebarRow* row : fixture.main().sidebar()->rows())
        if (row->item().title == QStringLiteral("Explore")) explore = row;
    QVERIFY(explore != nullptr);
    QTest::mouseClick(explore, Qt::LeftButton);
    fixture.settle();
    QVERIFY(fixture.model.destination() == Destination::explore());
    QCOMPARE(fixture.main().page()->objectName(), QStringLiteral("explore"));
    // Goes through the rows again after the navigation, so a row left selected by mistake fails as
    // well as an unselected Explore.
    for (SidebarRow* row : fixture.main().sidebar()->rows())
        QCOMPARE(row->isSelected(), row->item().title == QStringLiteral("Explore"));
}

void ShellWindowTest::publishedValuesTellOnlyOfChanges() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.hasScanner = true;
    Fixture fixture(state);
    WindowContext& context = fixture.window.context();
    QCOMPARE(context.values().rescanTarget, QStringLiteral("sample"));
    QVERIFY(!context.values().scanBusy);
    QVERIFY(context.values().openPalette && context.values().askFilterExtension);
    // Set up after the first refresh, so the count starts at 0 and covers later changes alone.
    QSignalSpy changes(&context, &WindowContext::changed);

    // The sidebar estimate is not among the published values, so no signal may follow. The two
    // updates after it change scanBusy and rescanTarget, which brings the count to 1 and then 2.
    fixture.model.update([](PlainShellModel::State& s) { s.sidebar.trayEstimate = 7; });
    fixture.settle();
    QCOMPARE(changes.count(), 0);
    fixture.model.update([](PlainShellModel::State& s) { s.scanBusy = true; });
    fixture.settle();
    QCOMPARE(changes.count(), 1);
    QVERIFY(context.values().scanBusy);
    fixture.model.update([](PlainShellModel::State& s) { s.rescanTarget.reset(); });
    fixture.settle();
    QCOMPARE(changes.count(), 2);
    QVERIFY(!context.values().rescanTarget);
}

void ShellWindowTest::stripLines() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.hasScanner = state.scanBusy = state.screen.hasScanningModel = true;
    Fixture fixture(state);
    fixture.window.show();
    fixture.settle();
    TopStrip* strip = fixture.main().strip();
    // A running scan alone does not show the strip; its lines have to be filled in. isHidden tells
    // whether the strip itself was hidden, whatever the state of its parents.
    QVERIFY(strip->isHidden());

    fixture.model.update([](PlainShellModel::State& s) { s.strip = {true, QStringLiteral("12 items"), QStringLiteral("Opening Backup…")}; });
    fixture.settle();
    QVERIFY(!strip->isHidden());
    QWidget* scan = strip->findChild<QWidget*>(QStringLiteral("scanStrip"));
    QWidget* opening = strip->findChild<QWidget*>(QStringLiteral("openingStrip"));
    QVERIFY(scan != nullptr && opening != nullptr);
    QVERIFY(scan->y() < opening->y());
    QCOMPARE(scan->toolTip(), QStringLiteral("Show the scan's progress"));
    QCOMPARE(opening->findChildren<QLabel*>().size(), 0); // no link on the opening line

    // A click anywhere on the scan line, not only on its text, brings the scan back.
    QTest::mouseClick(scan, Qt::LeftButton, {}, QPoint(scan->width() / 2, scan->height() / 2));
    fixture.settle();
    QCOMPARE(fixture.model.calls().runningScanShown, 1);
    QVERIFY(fixture.model.destination() == Destination::scanning());
    QCOMPARE(fixture.main().page()->objectName(), QStringLiteral("scanning"));
    // With the scan back on its own page, the strip no longer reports it.
    QCOMPARE(strip->lines().scanning, false);

    fixture.model.update([](PlainShellModel::State& s) { s.strip = {}; });
    fixture.settle();
    QVERIFY(strip->isHidden());
}

// The rows come from a shared helper, which fills the "application" column fetched below.
void ShellWindowTest::theWindowFollowsAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows("the window's own palette");
}

// After each switch between light and dark the page column is filled with the window colour of the
// appearance in force, so the page under it takes that appearance for its own, and the strip's lines
// are on the "field" colour with their links in the link colour.
void ShellWindowTest::theWindowFollowsAnAppearanceSwitch() {
    QFETCH(bool, application);
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.hasScanner = state.scanBusy = state.screen.hasScanningModel = true;
    // Both strip lines are filled before the window is built, so the scan line and its link exist
    // when they are looked up.
    state.strip = {true, QStringLiteral("12 items"), QStringLiteral("Opening Backup…")};
    Fixture fixture(state);
    fixture.settle();
    Testing::AppearanceSwitch appearance(fixture.window, application);
    QWidget* detail = fixture.main().findChild<QWidget*>(QStringLiteral("detailColumn"));
    QWidget* scan = fixture.main().strip()->findChild<QWidget*>(QStringLiteral("scanStrip"));
    QVERIFY(detail != nullptr && scan != nullptr);
    const auto* link = scan->findChild<QLabel*>();
    QVERIFY(link != nullptr);
    // Covers the change in both directions. The last switch repeats dark after light, so colours
    // stuck at an earlier appearance show up.
    for (const bool dark : {true, false, true}) {
        // The expected colours are worked out from the palette the switch returns, not written
        // down as constants.
        const QPalette switched = appearance.to(dark);
        const Theme theme(switched);
        QCOMPARE(detail->palette().color(QPalette::Window), theme.windowBackground());
        QCOMPARE(Theme(fixture.main().page()->palette()).dark(), dark);
        QCOMPARE(scan->palette().color(QPalette::Window), theme.field());
        QCOMPARE(link->palette().color(QPalette::WindowText), switched.color(QPalette::Link));
    }
}

void ShellWindowTest::settingsOpenOnceOnRequest() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.settingsRequested = true;
    // The request is already pending when the window is built, and it has to survive until the
    // content is shown.
    Fixture fixture(state);
    QCOMPARE(fixture.settingsOpened, 0); // not before the content is on screen
    fixture.window.show();
    fixture.settle();
    QCOMPARE(fixture.settingsOpened, 1);
    QVERIFY(!fixture.model.state().settingsRequested);

    // A second request after the first was cleared opens Settings again, which makes 2.
    fixture.model.setSettingsRequested(true);
    fixture.settle();
    QCOMPARE(fixture.settingsOpened, 2);
    QVERIFY(!fixture.model.state().settingsRequested);
    // An unrelated update must not replay a request that was already served.
    fixture.model.update([](PlainShellModel::State& s) { s.sidebar.trayEstimate = 1; });
    fixture.settle();
    QCOMPARE(fixture.settingsOpened, 2);
}

void ShellWindowTest::droppedFoldersStartOneScan() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.hasScanner = true;
    Fixture fixture(state);
    QTemporaryDir first;
    QTemporaryDir second;
    QTemporaryDir file;
    const QString filePath = file.filePath(QStringLiteral("plain.txt"));
    // Creates an empty file, and the temporary QFile closes it again at the end of the statement.
    QFile(filePath).open(QIODevice::WriteOnly);

    // A web address is refused before anything is opened, and so is a local path that is a file
    // instead of a folder.
    QVERIFY(!fixture.window.drop({QUrl(QStringLiteral("https://example.org/x"))}));
    QVERIFY(fixture.model.calls().opened.empty());
    QVERIFY(!fixture.window.drop({QUrl::fromLocalFile(filePath)}));

    QVERIFY(fixture.window.drop(folderUrls(first, second)));
    QCOMPARE(fixture.model.calls().scansStarted, 1);
    // Two folders make one scan with two roots, in the order they were dropped.
    QCOMPARE(fixture.model.calls().opened.back(),
             (std::vector<std::string>{first.path().toStdString(), second.path().toStdString()}));
    fixture.settle();
    QCOMPARE(fixture.main().page()->objectName(), QStringLiteral("scanning"));

    // With the scanning page up a further drop is turned down, so the count stays at 1.
    QVERIFY(!fixture.window.drop(folderUrls(second, first)));
    QCOMPARE(fixture.model.calls().scansStarted, 1);
}

void ShellWindowTest::droppedUrlsKeepTheirBytes() {
    // %E9 alone is not valid UTF-8, so the path has to be decoded straight to bytes; a detour
    // through QString would lose it. %25 becomes a plain percent sign and is not decoded a second
    // time. The smb address is no local file and drops out, so four URLs give three paths.
    const QList<QUrl> urls{QUrl(QStringLiteral("file:///tmp/caf%E9")), QUrl(QStringLiteral("file:///tmp/a%20b%25c")),
                           QUrl(QStringLiteral("smb://host/share")), QUrl(QStringLiteral("file:///tmp/%C3%A9t%C3%A9"))};
    QCOMPARE(ApplicationWindow::droppedPaths(urls),
             (std::vector<std::string>{"/tmp/caf\xE9", "/tmp/a b%c", "/tmp/\xC3\xA9t\xC3\xA9"}));
}

void ShellWindowTest::copyPutsTheActingNamesOnThePasteboard() {
    Fixture fixture;
    fixture.pasteboard.setText(QStringLiteral("before"));
    // With no acting names, copying must leave the earlier text alone instead of clearing it.
    fixture.window.copyAction()->trigger();
    QCOMPARE(fixture.pasteboard.text(), QStringLiteral("before"));
    QVERIFY(!fixture.model.canCopy());

    // No settle is needed, because the names are read from the model when the action is triggered.
    // They are joined by line breaks with none at the end, and the ampersand stays as it is.
    fixture.model.update([](PlainShellModel::State& s) { s.actingNames = {QStringLiteral("a.mov"), QStringLiteral("b & c")}; });
    QVERIFY(fixture.model.canCopy());
    fixture.window.copyAction()->trigger();
    QCOMPARE(fixture.pasteboard.text(), QStringLiteral("a.mov\nb & c"));
}

void ShellWindowTest::firstRunFlowFinishesOnboarding() {
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.content.onboardingCompleted = false;
    Fixture fixture(state);
    QCOMPARE(fixture.window.content().kind, ContentChoice::Kind::firstRun);
    // Looks the button up again on each call, because the steps of the flow bring different
    // buttons. The result is null while the button does not exist, so the test checks before
    // clicking.
    const auto button = [&fixture](const char* name) {
        return fixture.window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    QVERIFY(button("onboardingStart") != nullptr);
    button("onboardingStart")->click();
    fixture.settle();
    QVERIFY(button("onboardingScan") != nullptr && button("onboardingChooseFolder") != nullptr);
    button("onboardingChooseFolder")->click();
    QCOMPARE(fixture.model.calls().folderChoices, 1);
    // Starting the scan finishes the onboarding, and the same window then changes over to the main
    // content.
    button("onboardingScan")->click();
    fixture.settle();
    QCOMPARE(fixture.model.calls().finishes, 1);
    QCOMPARE(fixture.window.content().kind, ContentChoice::Kind::main);
}

void ShellWindowTest::theOverviewEndsTheLaunchIntervalOnce() {
    Fixture fixture;
    fixture.window.show();
    fixture.settle();
    // Painting may come later than settle, so this waits for the first count. The forced repaint
    // after it must not count again.
    QTRY_COMPARE(fixture.drawn, 1);
    fixture.main().page()->repaint();
    fixture.settle();
    QCOMPARE(fixture.drawn, 1);
}

// The list of saved scans can arrive on either side of the window's first show, and Return has to
// work the same both times.
void ShellWindowTest::returnAtLaunchOpensTheNewestSavedScan_data() {
    QTest::addColumn<bool>("listedLate");
    QTest::newRow("saved scans listed before the window shows") << false;
    QTest::newRow("saved scans listed after the window shows") << true;
}

void ShellWindowTest::returnAtLaunchOpensTheNewestSavedScan() {
    QFETCH(bool, listedLate);
    MemoryPasteboard pasteboard;
    PlainShellModel model(startScreenState(!listedLate), &pasteboard);
    ApplicationWindow window(model, [] {}, [] {});
    window.refreshNow();
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // By now the window is active and focus was given out while the list was still loading, so the
    // start page has to take the focus when it appears.
    if (listedLate) {
        model.update([](PlainShellModel::State& state) { state = startScreenState(true); });
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    QCOMPARE(window.mainContent()->choice().rule, ScreenRule::start);
    SidebarView* sidebar = window.mainContent()->sidebar();
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused != nullptr);
    // Focus must sit in the page, not in the sidebar, or Return would pick a sidebar row.
    QVERIFY(window.mainContent()->page()->isAncestorOf(focused));

    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(model.calls().savedScansOpened, std::vector<Tarnwick::ScanRoot>{Tarnwick::ScanRoot::startupDisk()});

    // The sidebar is still on the way of Tab, and there Return picks its row.
    for (int presses = 0; presses < 40 && !sidebar->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The loop above gives up after 40 presses, so a sidebar that Tab cannot reach fails here
    // instead of hanging the test.
    QVERIFY(sidebar->hasFocus());
    QTest::keyClick(sidebar, Qt::Key_Down);
    QTest::keyClick(sidebar, Qt::Key_Return);
    // Still the one scan opened earlier: this Return went to the sidebar row, and the destination
    // changed to Explore.
    QCOMPARE(model.calls().savedScansOpened.size(), std::size_t(1));
    QCOMPARE(model.destination(), Destination::explore());
}
