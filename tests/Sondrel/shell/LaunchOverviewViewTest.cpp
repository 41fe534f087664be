/*
 * Tests the start page by building LaunchOverviewView from a fixed StartScreenState and inspecting
 * the child widgets it makes. Buttons are found by object name or by text and position, so the
 * order of the cards in the state decides which button a test gets. Variations come from the
 * arguments of the state helper: which root is opening, whether a scan is busy and whether a
 * folder can be scanned. Clicks and keys are observed through callbacks that record into local
 * variables.
 */
#include "Sondrel/shell/LaunchOverviewViewTest.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QtTest>

#include "Sondrel/start/view/LaunchOverviewView.h"

using namespace Sondrel;
using Tarnwick::ScanRoot;

namespace {

const ScanRoot photos = ScanRoot::folder("/home/alice/Photos");
const ScanRoot backup = ScanRoot::volume("/media/alice/Backup", "usb-1");
const ScanRoot stick = ScanRoot::volume("/media/alice/Stick", "usb-2");

// Three saved scans and one drive without a scan, so an idle view has one Rescan per saved scan
// but a single Scan button. The order startup disk, photos, backup is what the button indexes in
// the tests count on.
StartScreenState state(std::optional<ScanRoot> opening = std::nullopt, bool busy = false, bool canScanFolder = true) {
    LaunchOverviewModel model;
    model.scans = {{ScanRoot::startupDisk(), QStringLiteral("Root"), QStringLiteral("Scanned 3 hr ago \u00b7 12 items"),
                    QStringLiteral("Now: 400 GB used of 500 GB \u00b7 100 GB free")},
                   {photos, QStringLiteral("<b>Photos</b>"), QStringLiteral("Scanned 1 day ago \u00b7 2 items"), std::nullopt},
                   {backup, QStringLiteral("Backup"), QStringLiteral("Scanned 2 days ago \u00b7 9 items"), std::nullopt}};
    model.drives = {{stick, QStringLiteral("Stick"), QStringLiteral("Now: 0 bytes used of 64 GB \u00b7 64 GB free")}};
    return {model, opening, busy, canScanFolder};
}

// The text must match exactly, so "Scan" finds neither "Rescan" nor the folder button. The counter
// moves only on a text match, because && stops early: index 1 gives the second match. Too few
// matches give null, and callers dereference the result at once, so ask only for buttons the state
// produces.
QPushButton* buttonTitled(const QWidget& view, const QString& title, int index = 0) {
    int seen = 0;
    for (auto* button : view.findChildren<QPushButton*>())
        if (button->text() == title && seen++ == index) return button;
    return nullptr;
}

} // namespace

void LaunchOverviewViewTest::identifiersOfTheParts() {
    // Photos is opening, so two of the three saved scans keep an Open button and the third shows
    // the opening label.
    LaunchOverviewView view(state(photos), {});
    QVERIFY(view.findChild<QLabel*>(QStringLiteral("overview.ready")));
    QVERIFY(view.findChild<QPushButton*>(QStringLiteral("scanFolder")));
    // Every card that is not opening carries the same identifier on its Open button.
    QCOMPARE(view.findChildren<QPushButton*>(QStringLiteral("lastScan.open")).size(), 2);
    QVERIFY(view.findChild<QLabel*>(QStringLiteral("lastScan.opening")));
    // The help names a card as written, never as markup.
    LaunchOverviewView idle(state(), {});
    // Index 1 is the photos card, the one whose title holds markup. Qt can render a tooltip as
    // rich text, so the title has to arrive there escaped.
    QVERIFY(buttonTitled(idle, QStringLiteral("Rescan"), 1)->toolTip().contains(QStringLiteral("&lt;b&gt;Photos&lt;/b&gt;")));

    // No saved scans (a scan still opening) and no coordinator: neither heading nor Scan Folder….
    StartScreenState bare = state(photos, false, false);
    bare.model.scans.clear();
    LaunchOverviewView empty(bare, {});
    QVERIFY(!empty.findChild<QLabel*>(QStringLiteral("overview.ready")));
    QVERIFY(!empty.findChild<QPushButton*>(QStringLiteral("scanFolder")));
    // The drive's card survives the cleared scans, and its button is disabled because photos is
    // still set as opening.
    QVERIFY(!buttonTitled(empty, QStringLiteral("Scan"))->isEnabled());
}

void LaunchOverviewViewTest::enablingWhileOpeningOrBusy() {
    // Opening disables all three kinds of button, while busy leaves Open usable. Scan Folder has
    // no column of its own and follows the scan column.
    const struct {
        const char* name;
        bool opening;
        bool busy;
        bool rescan;
        bool open;
        bool scan;
    } table[] = {
        {"idle", false, false, true, true, true},
        {"opening", true, false, false, false, false},
        {"busy", false, true, false, true, false},
        {"both", true, true, false, false, false},
    };
    for (const auto& row : table) {
        // The backup card opens, so the first card keeps its buttons.
        LaunchOverviewView view(state(row.opening ? std::optional(backup) : std::nullopt, row.busy), {});
        QVERIFY2(buttonTitled(view, QStringLiteral("Rescan"))->isEnabled() == row.rescan, row.name);
        QVERIFY2(buttonTitled(view, QStringLiteral("Open"))->isEnabled() == row.open, row.name);
        QVERIFY2(buttonTitled(view, QStringLiteral("Scan"))->isEnabled() == row.scan, row.name);
        QVERIFY2(view.findChild<QPushButton*>(QStringLiteral("scanFolder"))->isEnabled() == row.scan, row.name);
        const QString busyHelp = QStringLiteral("A scan is already running");
        // Busy decides the help even when something is opening too: the "both" row expects the
        // busy text, while the "opening" row has a disabled button with some other help.
        QVERIFY2((buttonTitled(view, QStringLiteral("Rescan"))->toolTip() == busyHelp) == row.busy, row.name);
    }
    LaunchOverviewView idle(state(), {});
    QCOMPARE(buttonTitled(idle, QStringLiteral("Rescan"))->toolTip(), QStringLiteral("Scans \u201cRoot\u201d again."));
    QCOMPARE(idle.findChild<QPushButton*>(QStringLiteral("scanFolder"))->toolTip(),
             QStringLiteral("Scans one folder instead of the whole drive."));
}

void LaunchOverviewViewTest::returnOpensTheNewestScanOnly() {
    std::vector<ScanRoot> opened, scanned;
    int folders = 0;
    // The callbacks write to the locals above by reference, so those must be declared before the
    // view and outlive it.
    LaunchOverviewView::Actions actions{
        .onOpen = [&](const ScanRoot& root) { opened.push_back(root); },
        .onScan = [&](const ScanRoot& root) { scanned.push_back(root); },
        .onScanFolder = [&] { ++folders; },
        .onDrawn = {},
    };
    LaunchOverviewView view(state(), actions);
    view.resize(700, 500);
    view.show();
    view.activateWindow();
    // Keyboard focus takes effect only in an active window, so the wait comes before moving the
    // focus and sending keys.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    // Return opens the first card's scan wherever the focus is on the page, and only its Open looks
    // like the default button.
    buttonTitled(view, QStringLiteral("Rescan"), 1)->setFocus();
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClick(&view, Qt::Key_Enter);
    // One entry comes from Return and one from the keypad's Enter, both for the first card
    // although a Rescan button has the focus.
    QCOMPARE(opened, std::vector<ScanRoot>(2, ScanRoot::startupDisk()));
    QVERIFY(scanned.empty());
    QVERIFY(buttonTitled(view, QStringLiteral("Open"), 0)->isDefault());
    QVERIFY(!buttonTitled(view, QStringLiteral("Open"), 1)->isDefault());
    QVERIFY(!view.screenHeader()->showsRescan);
    buttonTitled(view, QStringLiteral("Open"), 1)->click();
    QVERIFY(opened.back() == photos);
    // Index 2 is the backup card, and the only Scan button belongs to the stick, which gives the
    // order backup, stick below.
    buttonTitled(view, QStringLiteral("Rescan"), 2)->click();
    buttonTitled(view, QStringLiteral("Scan"))->click();
    QCOMPARE(scanned, (std::vector<ScanRoot>{backup, stick}));
    view.findChild<QPushButton*>(QStringLiteral("scanFolder"))->click();
    QCOMPARE(folders, 1);

    // While the newest opens, Return does nothing.
    opened.clear();
    view.setState(state(ScanRoot::startupDisk()));
    QTest::keyClick(&view, Qt::Key_Return);
    QVERIFY(opened.empty());
}

void LaunchOverviewViewTest::anEqualStateBuildsNothing() {
    LaunchOverviewView view(state(), {});
    // Only the difference in builds counts, so the number made by the constructor does not matter.
    // The second state is a separate object with equal contents and must add nothing; flipping
    // busy must add exactly one build.
    const int builds = view.builds();
    view.setState(state());
    QCOMPARE(view.builds(), builds);
    view.setState(state(std::nullopt, true));
    QCOMPARE(view.builds(), builds + 1);
}
