/*
 * Checks the toolbar row from plain state up to live widgets. ScanMenuState is made from simple
 * inputs, ScanMenuButton turns it into a menu, AppModelShell ties its actions to a model, and
 * ToolbarActions builds the buttons from a screen's Inputs and the values last published to a
 * WindowContext. The choice menu, filter menu, rescan texts and incomplete note are driven
 * directly. Picking a scan is queued work, so its effect shows after processEvents. Callbacks
 * capture local counters by reference, so these are declared before the widgets that call them.
 */
#include "ToolbarRowTest.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/shell/kit/ScreenHeader.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/scanning/RescanScope.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/kit/ToolbarActions.h"
#include "Sondrel/shell/kit/ToolbarButtonLabel.h"
#include "Sondrel/shell/kit/ToolbarChoiceMenu.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/kit/ToolbarFilterMenu.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Tarnwick/support/samples/SampleTrees.h"
#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::ScanRoot;

namespace {

// Fills in the root alone, the one part of a saved scan that these tests vary.
Tarnwick::SavedScanSummary saved(ScanRoot root) {
    Tarnwick::SavedScanSummary summary;
    summary.root = std::move(root);
    return summary;
}

// Startup defaults to false, so a drive counts as the startup disk only if the caller says so.
Tarnwick::VolumeInfo volume(std::string id, std::string name, std::string path, bool startup = false) {
    Tarnwick::VolumeInfo info;
    info.id = std::move(id);
    info.name = std::move(name);
    info.path = std::move(path);
    info.isStartup = startup;
    return info;
}

// Serves as the naming function in the inputs. The startup disk gets a fixed title that a row can
// spell out; for other roots the expected titles are computed by calling this same function.
QString nameOf(const ScanRoot& root) {
    if (root == ScanRoot::startupDisk()) return QStringLiteral("Root Disk");
    return QString::fromStdString(root.identityKey());
}

// The titles of the menu's items, separators as "-" and section headings as "# heading".
QStringList menuTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // A section heading in a QMenu is a separator action too; its text is what sets it apart
        // from a plain separator.
        if (action->isSeparator()) texts << (action->text().isEmpty() ? QStringLiteral("-") : "# " + action->text());
        else texts << action->text();
    }
    return texts;
}

// Compares the raw action text, so ampersands must be passed doubled, as in "Scan Backup &&
// <More>". Returns the first match, or null when there is none.
QAction* actionTitled(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

} // namespace

void ToolbarRowTest::scanMenuStateFromTheModel() {
    const ScanRoot documents = ScanRoot::folder("/home/u/Documents");
    const ScanRoot backup = ScanRoot::volume("/media/u/Backup", "uuid-b");
    // Has the same uuid as backup but another path, which separates a comparison of whole roots
    // from one by uuid.
    const ScanRoot backupElsewhere = ScanRoot::volume("/mnt/backup", "uuid-b");
    const auto drives = std::vector{volume("uuid-root", "Root Disk", "/", true), volume("uuid-b", "Backup", "/media/u/Backup"),
                                    volume("uuid-c", "Camera", "/media/u/Camera")};
    struct Row {
        const char* name;
        // Filled by position: active root, saved scans, drives, whether there is a coordinator,
        // whether a scan is running, and the function that names a root.
        ScanMenuState::Inputs inputs;
        std::optional<std::vector<std::pair<QString, bool>>> choices; // none: no state
        // Ids of the drives still on offer after those already among the choices are taken out.
        QStringList drives;
        bool busy;
        bool canScan;
    };
    // In the second row Documents is active but unsaved, so it goes ahead of the saved Backup and
    // takes the tick. Backup is a choice already, so uuid-b leaves the drives and uuid-root and
    // uuid-c remain. The third row is used again by index after the loop, so its position matters
    // and it has to yield a state.
    const std::vector<Row> rows{
        {"no active root", {std::nullopt, {saved(documents)}, drives, true, false, nameOf}, std::nullopt, {}, false, false},
        {"an unsaved active root comes first, ticked",
         {documents, {saved(backup)}, drives, true, false, nameOf},
         std::vector<std::pair<QString, bool>>{{nameOf(documents), true}, {nameOf(backup), false}},
         {"uuid-root", "uuid-c"}, false, true},
        {"one saved current scan", {documents, {saved(documents)}, {}, true, false, nameOf},
         std::vector<std::pair<QString, bool>>{{nameOf(documents), true}}, {}, false, true},
        {"a volume remounted at another path: compared whole, hidden from drives by uuid",
         {backupElsewhere, {saved(backup)}, drives, true, false, nameOf},
         std::vector<std::pair<QString, bool>>{{nameOf(backupElsewhere), true}, {nameOf(backup), false}},
         {"uuid-root", "uuid-c"}, false, true},
        {"the startup disk hidden once saved", {ScanRoot::startupDisk(), {saved(ScanRoot::startupDisk())}, drives, true, false, nameOf},
         std::vector<std::pair<QString, bool>>{{"Root Disk", true}}, {"uuid-b", "uuid-c"}, false, true},
        {"busy", {documents, {saved(documents)}, {}, true, true, nameOf},
         std::vector<std::pair<QString, bool>>{{nameOf(documents), true}}, {}, true, true},
        {"no coordinator: never busy", {documents, {saved(documents)}, {}, false, true, nameOf},
         std::vector<std::pair<QString, bool>>{{nameOf(documents), true}}, {}, false, false},
    };
    for (const Row& row : rows) {
        const std::optional<ScanMenuState> state = ScanMenuState::make(row.inputs);
        QVERIFY2(state.has_value() == row.choices.has_value(), row.name);
        // The check above has settled that no state was expected here, and the lines below
        // dereference both optionals.
        if (!state) continue;
        std::vector<std::pair<QString, bool>> choices;
        for (const auto& choice : state->choices) choices.emplace_back(choice.title, choice.isCurrent);
        QVERIFY2(choices == *row.choices, row.name);
        QStringList driveIDs;
        for (const auto& drive : state->drives) driveIDs << drive.id;
        QVERIFY2(driveIDs == row.drives, row.name);
        // The two flags are separate: canScan stays true while busy. In the last row a scan is
        // reported as running but there is no coordinator, and both come out false.
        QVERIFY2(state->busy == row.busy && state->canScan == row.canScan, row.name);
    }

    // Equality leaves out the shortened title and the actions.
    ScanMenuState one = *ScanMenuState::make(rows[2].inputs);
    ScanMenuState two = one;
    two.title = "other";
    two.onScanFolder.run = [] {};
    QVERIFY(one == two);
    // Title and action still differ from those of the first state, but they do not count, so busy
    // alone makes the two unequal.
    two.busy = true;
    QVERIFY(!(one == two));
}

// A title of up to 24 graphemes stays whole. A longer one keeps its first 11 and last 12 around an
// ellipsis, which makes 24 again: the 25 letters a to y become a to k, the ellipsis, and n to y,
// losing l and m.
void ToolbarRowTest::titlesAreShortenedByGraphemes() {
    const QString combining = QStringLiteral("e\u0301");                   // é as e and a combining accent
    const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"); // one grapheme, five code units
    // Counting code units would give other results: the third title has 29 of them (2 + 5 + 22)
    // but 24 graphemes, so it must not be cut. The fourth has 25 graphemes and loses two of its
    // twelve d's.
    const struct {
        QString full;
        QString shortened;
    } rows[] = {
        {QString(24, 'a'), QString(24, 'a')},
        {"abcdefghijklmnopqrstuvwx" + QString("y"), QString("abcdefghijk") + QChar(0x2026) + "nopqrstuvwxy"},
        // 24 graphemes, one of them a combining sequence and one an emoji: whole.
        {combining + emoji + QString(22, 'b'), combining + emoji + QString(22, 'b')},
        // 25: cut after eleven graphemes, never inside the emoji or the accent.
        {QString(10, 'c') + emoji + QString(12, 'd') + combining + QString(1, 'f'),
         QString(10, 'c') + emoji + QChar(0x2026) + QString(10, 'd') + combining + "f"},
    };
    for (const auto& row : rows) QCOMPARE(ScanMenuState::shortTitle(row.full), row.shortened);
}

void ToolbarRowTest::scanMenuItemsFollowTheState() {
    // The titles hold ampersands and the drive name angle brackets as well. Qt reads a lone
    // ampersand in action or button text as a mnemonic, and may take angle brackets in a tool tip
    // for markup.
    ScanMenuState state = *ScanMenuState::make({ScanRoot::folder("/d"),
                                                {saved(ScanRoot::folder("/d")), saved(ScanRoot::folder("/e"))},
                                                {volume("v1", "Backup & <More>", "/media/b")},
                                                true,
                                                false,
                                                [](const ScanRoot& root) { return QString::fromStdString(root.identityKey()) + " & co"; }});
    std::vector<ScanRoot> picked;
    std::vector<QString> drives;
    int folders = 0;
    // These lambdas refer to the locals above, which therefore have to outlive each button made
    // from the state.
    state.onPick.run = [&](const ScanRoot& root) { picked.push_back(root); };
    state.onDrive.run = [&](const QString& id) { drives.push_back(id); };
    state.onScanFolder.run = [&] { ++folders; };
    // Busy without canScan is left out, because make reports busy as false when there is no
    // coordinator.
    const struct {
        bool busy;
        bool canScan;
    } rows[] = {{false, true}, {true, true}, {false, false}};
    for (const auto& row : rows) {
        state.busy = row.busy;
        state.canScan = row.canScan;
        ScanMenuButton button(state, false);
        // The menu is not opened in this test, so it is filled by hand before its items are read.
        button.fillMenu();
        const QMenu& menu = *button.scanMenu();
        const QString current = state.choices[0].title;
        const QString other = state.choices[1].title;
        // This comes before the lookups: on a mismatch QCOMPARE returns from the test, so the
        // lines below do not dereference the null that actionTitled gives for a missing item.
        QCOMPARE(menuTexts(menu), QStringList({"# Saved scans", actionText(current), actionText(other), "-", "Scan Folder…",
                                               "# Drives", "Scan Backup && <More>"}));
        // The current scan is marked with an icon, and its item is disabled because there is
        // nothing to switch to.
        QVERIFY(!actionTitled(menu, actionText(current))->icon().isNull());
        QVERIFY(actionTitled(menu, actionText(other))->icon().isNull());
        QVERIFY(!actionTitled(menu, actionText(current))->isEnabled());
        // Switching to a saved scan needs no coordinator, so busy alone disables it. Scanning a
        // folder or drive needs canScan as well: in the third row the other scan can be picked
        // while both scan items are off.
        QCOMPARE(actionTitled(menu, actionText(other))->isEnabled(), !row.busy);
        QCOMPARE(actionTitled(menu, "Scan Folder…")->isEnabled(), row.canScan && !row.busy);
        QCOMPARE(actionTitled(menu, "Scan Backup && <More>")->isEnabled(), row.canScan && !row.busy);
        // The accessible name carries the full title, while the visible text is the shortened one.
        QCOMPARE(button.accessibleName(), "Scan: " + state.fullTitle);
        QCOMPARE(button.text(), actionText(state.title));
        QCOMPARE(button.objectName(), QString("scanMenu"));
        const QString help = row.busy ? QString("A scan is running. Switch when it has finished.")
                                      : state.fullTitle + ": switch to another scan, or scan a folder or drive.";
        // The help is turned into rich text with its special characters escaped, so an ampersand
        // in a title shows as written.
        QCOMPARE(button.toolTip(), Qt::convertFromPlainText(help, Qt::WhiteSpaceNoWrap));
    }
    // The loop leaves canScan false, and trigger() does nothing on a disabled action, so both
    // flags are put back before the items are triggered.
    state.busy = false;
    state.canScan = true;
    // The second argument asks for the compact form, which drops the text but keeps the same menu.
    ScanMenuButton button(state, true);
    QVERIFY(button.text().isEmpty());
    button.fillMenu();
    actionTitled(*button.scanMenu(), actionText(state.choices[1].title))->trigger();
    actionTitled(*button.scanMenu(), "Scan Backup && <More>")->trigger();
    actionTitled(*button.scanMenu(), "Scan Folder…")->trigger();
    // The callbacks receive the root or the drive id rather than the title shown, so shortened or
    // escaped titles cannot mislead them.
    QCOMPARE(picked, std::vector{ScanRoot::folder("/e")});
    QCOMPARE(drives, std::vector<QString>{"v1"});
    QCOMPARE(folders, 1);

    // No drive to offer: no section.
    state.drives.clear();
    ScanMenuButton noDrives(state, false);
    noDrives.fillMenu();
    QVERIFY(!menuTexts(*noDrives.scanMenu()).contains("# Drives"));
}

void ToolbarRowTest::scanMenuActionsRefuseWhatTheyMust() {
    auto model = std::make_unique<AppModel>(std::make_shared<MemoryDefaultsStore>());
    // The fake is given the model by reference, so at the end the test drops its own pointer to
    // the fake before it destroys the model.
    auto scanner = std::make_shared<FakeScanCoordinator>(*model, nullptr, makeCallLog());
    FakeScanCoordinator& coordinator = *scanner;
    model->setScanner(scanner);
    const ScanRoot first = ScanRoot::folder("/first");
    const ScanRoot second = ScanRoot::folder("/second");
    AppModel::ScanMap scans;
    for (const ScanRoot& root : {first, second}) {
        Tarnwick::ScanResult result = Tarnwick::SampleTrees::sampleResult();
        // Both scans share one sample tree, so the root is all that tells them apart.
        result.root = root;
        scans.emplace(root, result);
    }
    model->setScans(scans);
    model->setSavedScans({saved(first), saved(second)});
    model->setActiveRoot(first);
    AppModelShell shell(*model, std::nullopt);
    // Taken while first is active and nothing runs, then kept for the whole test. Its actions must
    // therefore look at the model when they are called, not rely on what was true when the state
    // was made.
    const ScanMenuState state = *shell.scanMenu();

    // The current scan, or any scan while one runs: nothing, even when called directly.
    state.onPick.run(first);
    // The running scan is of an unrelated folder: a scan of any root is enough to refuse a pick.
    coordinator.setRunning(ScanRoot::folder("/elsewhere"));
    state.onPick.run(second);
    // Without this the next check could pass merely because a queued pick had not been carried out
    // yet.
    QCoreApplication::processEvents();
    QCOMPARE(*model->activeRoot(), first);
    QVERIFY(shell.scanMenu()->busy);
    coordinator.setRunning(std::nullopt);

    // Otherwise the pick opens after the menu has closed, and the screen stays.
    model->setDestination(Destination::explore());
    state.onPick.run(second);
    // Still the old root: the pick waits in the event queue until the next line.
    QCOMPARE(*model->activeRoot(), first);
    QCoreApplication::processEvents();
    QCOMPARE(*model->activeRoot(), second);
    QVERIFY(model->destination() == Destination::explore());

    // Without a coordinator a drive is shown, not scanned.
    model->setScanner(nullptr);
    // Unlike a pick, this takes effect at once, so no events are processed before the check.
    state.onDrive.run("uuid-x");
    QVERIFY(model->destination() == Destination::drive("uuid-x"));

    // The model gone: every action does nothing.
    scanner.reset();
    // The state outlives the model from here on, so its actions must find out that the model is
    // gone before they use it. The processEvents call at the end would also bring out any work
    // they had queued.
    model.reset();
    state.onPick.run(first);
    state.onScanFolder.run();
    state.onDrive.run("uuid-x");
    QCoreApplication::processEvents();
}

void ToolbarRowTest::toolbarActionsFollowTheirInputs() {
    int searched = 0;
    int paletteOpened = 0;
    int rescanned = 0;
    const auto search = [&] { ++searched; };
    const auto rescan = [&] { ++rescanned; };
    const QString key = ToolbarActions::searchKeyText();
    // The native text differs by platform, for example Ctrl+K on Linux and the Command sign with K
    // on macOS, so it is computed rather than written out.
    QCOMPARE(key, QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText));
    const QString wholeHelp = QString::fromUtf8("Scans \u201cBackup\u201d again.");
    const QString folderHelp = QString::fromUtf8("Scans \u201cPhotos\u201d again. The rest of the scan stays as it is.");
    struct Row {
        const char* name;
        // Filled by position: search action, rescan action, showsRescan, rescan scope,
        // compactSearch, compactScanMenu, showsScanMenu and shortRescan.
        ToolbarActions::Inputs inputs;
        // This and the next two fields reach the row through the published WindowValues, not
        // through its Inputs.
        bool palette;
        bool busy;
        std::optional<QString> target;
        // True when the row has a search action of its own or the window has a palette to open;
        // with neither, the button stays but is disabled.
        bool searchEnabled;
        QString searchTip;
        bool searchTitle;
        std::optional<QString> rescanTitle; // none: no Rescan button
        bool rescanEnabled;
        QString rescanTip;
    };
    // A scope wins over the window's target: in the short rescan row the help names Photos
    // although the target is Backup, and shortRescan merely keeps the title at "Rescan". Without a
    // scope the target is described as a whole scan, and with neither the tip is empty. When busy,
    // the tip says so even though a scope is set.
    const std::vector<Row> rows{
        {"compact search", {search, rescan, true, std::nullopt, true, false, true, false}, true, false, std::nullopt, true,
         "Search (" + key + ")", false, "Rescan", true, ""},
        {"full search", {search, {}, true, std::nullopt, false, false, true, false}, false, false, std::nullopt, true, "", true,
         "Rescan", false, ""},
        {"no search and no palette", {{}, {}, false, std::nullopt, false, false, true, false}, false, false, std::nullopt, false, "",
         true, std::nullopt, false, ""},
        {"no scope, a target", {{}, rescan, true, std::nullopt, false, false, true, false}, true, false, QString("Backup"), true, "",
         true, "Rescan", true, Qt::convertFromPlainText(wholeHelp, Qt::WhiteSpaceNoWrap)},
        {"short rescan of a folder", {{}, rescan, true, RescanScope::folder("Photos"), false, false, true, true}, true, false,
         QString("Backup"), true, "", true, "Rescan", true, Qt::convertFromPlainText(folderHelp, Qt::WhiteSpaceNoWrap)},
        {"a folder scope", {{}, rescan, true, RescanScope::folder("Photos"), false, false, true, false}, true, false, std::nullopt,
         true, "", true, "Rescan Folder", true, Qt::convertFromPlainText(folderHelp, Qt::WhiteSpaceNoWrap)},
        {"busy", {{}, {}, true, RescanScope::folder("Photos"), false, false, true, false}, true, true, QString("Backup"), true, "",
         true, "Rescan Folder", false, "A scan is already running"},
        {"no scope and no target", {{}, rescan, true, std::nullopt, false, false, true, false}, true, false, std::nullopt, true, "",
         true, "Rescan", true, ""},
    };
    for (const Row& row : rows) {
        WindowContext context;
        WindowValues values;
        if (row.palette) values.openPalette = [&] { ++paletteOpened; };
        values.scanBusy = row.busy;
        values.rescanTarget = row.target;
        // The row built next reads these values; a later publish reaches an existing row too, as
        // the scan menu checks further down show.
        context.publish(values);
        ToolbarActions actions(row.inputs, context);
        QToolButton* searchButton = actions.findChild<QToolButton*>("search");
        QVERIFY2(searchButton != nullptr, row.name);
        QCOMPARE(searchButton->isEnabled(), row.searchEnabled);
        QCOMPARE(searchButton->toolTip(), row.searchTip);
        QCOMPARE(searchButton->accessibleName(), QString("Search"));
        // The full button shows its title and key in child labels. The compact one has no title
        // label, so the key moves into its tool tip.
        QCOMPARE(searchButton->findChild<QLabel*>("buttonTitle") != nullptr, row.searchTitle);
        if (row.searchTitle) QCOMPARE(searchButton->findChild<QLabel*>("buttonSecondary")->text(), key);
        QToolButton* rescanButton = actions.findChild<QToolButton*>("rescan");
        // The button is left out when showsRescan is false. A missing rescan action only disables
        // it, as in the full search row.
        QVERIFY2((rescanButton != nullptr) == row.rescanTitle.has_value(), row.name);
        if (!rescanButton) continue;
        QCOMPARE(rescanButton->text(), *row.rescanTitle);
        QCOMPARE(rescanButton->isEnabled(), row.rescanEnabled);
        QCOMPARE(rescanButton->toolTip(), row.rescanTip);
    }

    // Search runs the row's own action, else the palette; Rescan runs the row's.
    WindowContext context;
    WindowValues values;
    values.openPalette = [&] { ++paletteOpened; };
    context.publish(values);
    ToolbarActions own({search, rescan, true, std::nullopt, false, false, true, false}, context);
    ToolbarActions palette({{}, {}, true, std::nullopt, false, false, true, false}, context);
    // click() does nothing on a disabled button, so the counts below also depend on these buttons
    // being enabled.
    own.searchButton()->click();
    own.rescanButton()->click();
    const int before = paletteOpened;
    palette.searchButton()->click();
    QCOMPARE(searched, 1);
    QCOMPARE(rescanned, 1);
    QCOMPARE(paletteOpened, before + 1);

    // The scan menu comes with the window's state, compact when Search is, and goes with it.
    QVERIFY(own.scanMenuButton() == nullptr);
    // An active root is enough for a state: with nothing saved it becomes the single choice.
    values.scanMenu = ScanMenuState::make({ScanRoot::folder("/d"), {}, {}, true, false, nameOf});
    context.publish(values);
    // The row was built before this publish, so it has to add the button to itself.
    QVERIFY(own.scanMenuButton() != nullptr);
    QVERIFY(!own.scanMenuButton()->text().isEmpty());
    // Here compactSearch is set and compactScanMenu is not, yet the scan menu loses its text as
    // well.
    ToolbarActions compact({{}, {}, true, std::nullopt, true, false, true, false}, context);
    QVERIFY(compact.scanMenuButton()->text().isEmpty());
    // With showsScanMenu false the button stays out even though the window has a state to show.
    ToolbarActions hidden({{}, {}, true, std::nullopt, false, false, false, false}, context);
    QVERIFY(hidden.scanMenuButton() == nullptr);
    values.scanMenu.reset();
    context.publish(values);
    QVERIFY(own.scanMenuButton() == nullptr);
}

void ToolbarRowTest::screenHeaderSetsUpTheRow() {
    int own = 0;
    int window = 0;
    WindowValues values;
    values.rescanActive = [&] { ++window; };
    ScreenHeader plain{.title = "Overview"};
    // The header's own rescan action comes first, then the window's rescanActive; if neither is
    // set the action is empty.
    ToolbarActions::Inputs inputs = ToolbarActions::forHeader(plain, values);
    QVERIFY(!inputs.onSearch);
    QVERIFY(inputs.onRescan);
    inputs.onRescan();
    QCOMPARE(window, 1);
    QVERIFY(inputs.showsRescan && inputs.showsScanMenu && !inputs.compactSearch && !inputs.compactScanMenu && !inputs.shortRescan);
    QVERIFY(!inputs.rescanScope);

    ScreenHeader withOwn{.title = "Duplicates", .help = QString("Files with the same contents."), .onRescan = [&] { ++own; }};
    // The values still hold rescanActive, so the count shows that the header's action is the one
    // called.
    ToolbarActions::forHeader(withOwn, values).onRescan();
    QCOMPARE(own, 1);
    // ToolbarActions shows an empty action as a disabled Rescan button, not as a missing one.
    QVERIFY(!ToolbarActions::forHeader(plain, WindowValues{}).onRescan);

    ScreenHeader hidden{.title = "Tray", .showsRescan = false};
    WindowContext context;
    // Published first, because the next line reads the values back from the context.
    context.publish(values);
    ToolbarActions row(ToolbarActions::forHeader(hidden, context.values()), context);
    QVERIFY(row.rescanButton() == nullptr);
    // Neither the header nor the window offers a search or a palette, so Search is present but
    // disabled.
    QVERIFY(!row.searchButton()->isEnabled());
}

void ToolbarRowTest::choiceMenuMarksTheSelection() {
    QString chosen;
    const std::vector<ToolbarChoiceMenu::Choice> choices{{"mac", "This Computer"}, {"cloud", "Cloud"}, {"mac", "Again"}};
    // The last function shapes the text on the button alone; currentTitle and the accessible
    // description keep the bare title.
    ToolbarChoiceMenu menu("View", choices, "mac", [&](const QString& value) { chosen = value; }, false,
                           [](const QString&) { return std::string("internaldrive"); },
                           [](const QString& title) { return "View: " + title; });
    QCOMPARE(menu.currentTitle(), QString("This Computer"));
    QCOMPARE(menu.findChild<QLabel*>("buttonTitle")->text(), QString("View: This Computer"));
    QCOMPARE(menu.accessibleName(), QString("View"));
    QCOMPARE(menu.accessibleDescription(), QString("This Computer"));
    // The caller owns the menu that makeMenu returns. A new one is made below once the selection
    // has changed.
    std::unique_ptr<QMenu> popup(menu.makeMenu());
    QStringList checked;
    for (const QAction* action : popup->actions()) {
        // Each action takes its choice's value as object name, so duplicates share a name.
        QCOMPARE(action->objectName(), action->text() == "Cloud" ? QString("cloud") : QString("mac"));
        if (action->isChecked()) checked << action->text();
    }
    // Equal values are both ticked; the first gives the title.
    QCOMPARE(checked, QStringList({"This Computer", "Again"}));
    // Triggering calls the handler and also moves the button's own selection, so the title follows
    // without a call to setSelection.
    popup->actions()[1]->trigger();
    QCOMPARE(chosen, QString("cloud"));
    QCOMPARE(menu.currentTitle(), QString("Cloud"));

    // A selection that matches nothing: empty title, nothing ticked.
    menu.setSelection("none");
    QCOMPARE(menu.currentTitle(), QString());
    std::unique_ptr<QMenu> none(menu.makeMenu());
    for (const QAction* action : none->actions()) QVERIFY(!action->isChecked());

    // No pop-up from a button that is not in a shown window; 4 px under its bottom-left in one.
    QVERIFY(!menu.popupPosition());
    QWidget window;
    // The window is the parent and deletes the button. Both the handler and the title function are
    // empty here, and the compact form has no title label.
    auto* placed = new ToolbarChoiceMenu("View", choices, "mac", {}, true, [](const QString&) { return std::string("folder"); },
                                         {}, &window);
    placed->move(20, 10);
    window.show();
    // The global position is dependable once the platform has placed the window, hence the wait.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(placed->findChild<QLabel*>("buttonTitle") == nullptr);
    // QRect::bottomLeft lies on the last pixel row, at height - 1, so for a button 28 px high the
    // pop-up starts at y = 27 + 4 = 31.
    QCOMPARE(*placed->popupPosition(), placed->mapToGlobal(placed->rect().bottomLeft() + QPoint(0, 4)));
}

void ToolbarRowTest::filterMenuFollowsTheActiveFilter() {
    ExtensionFilterResult kindFilter;
    kindFilter.kind = Tarnwick::FileKind::videos;
    ExtensionFilterResult extensionFilter;
    extensionFilter.fileExtension = "zip";
    // Built from allFileKinds, so the table follows that list, and the menu has to show the kinds
    // in the same order.
    const auto kinds = [] {
        QStringList names;
        for (const Tarnwick::FileKind kind : Tarnwick::allFileKinds)
            names << "filterMenu." + QString::fromUtf8(Tarnwick::rawValue(kind).data());
        return names;
    }();
    struct Row {
        const char* name;
        std::optional<ExtensionFilterResult> active;
        bool withExtension;
        QStringList items; // objectNames, "-" for separators
        QStringList checked;
    };
    // Each optional item brings the separator before it: the extension item needs its callback,
    // the clear item an active filter. With neither, the kinds stand alone and no separator trails
    // them.
    const std::vector<Row> rows{
        {"no filter", std::nullopt, true, kinds + QStringList{"-", "filterMenu.extension"}, {}},
        {"a kind", kindFilter, true, kinds + QStringList{"-", "filterMenu.extension", "-", "filterMenu.clear"},
         {"filterMenu.videos"}},
        {"an extension", extensionFilter, true, kinds + QStringList{"-", "filterMenu.extension", "-", "filterMenu.clear"},
         {"filterMenu.extension"}},
        {"no onExtension, no filter", std::nullopt, false, kinds, {}},
        {"no onExtension, a kind", kindFilter, false, kinds + QStringList{"-", "filterMenu.clear"}, {"filterMenu.videos"}},
    };
    std::vector<Tarnwick::FileKind> picked;
    int extensions = 0;
    int clears = 0;
    for (const Row& row : rows) {
        ToolbarFilterMenu button(row.active, false, [&](Tarnwick::FileKind kind) { picked.push_back(kind); },
                                 row.withExtension ? std::function<void()>([&] { ++extensions; }) : std::function<void()>(),
                                 [&] { ++clears; });
        QCOMPARE(button.accessibleName(), QString("Filter"));
        QCOMPARE(button.accessibleDescription(), row.active ? row.active->heading() : QString());
        QCOMPARE(button.toolTip(), QString("Show only one type of file, in the folder in view"));
        std::unique_ptr<QMenu> menu(button.makeMenu());
        QStringList items;
        QStringList checked;
        for (const QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QString("-") : action->objectName());
            if (action->isChecked()) checked << action->objectName();
        }
        QVERIFY2(items == row.items, row.name);
        QVERIFY2(checked == row.checked, row.name);
        // Holds as long as videos comes first in allFileKinds.
        QCOMPARE(menu->actions()[0]->text(), QString("Videos"));
        QVERIFY(!menu->actions()[0]->icon().isNull());
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) action->trigger();
    }
    // The loop triggers every item once. All five rows list every kind, the first three have the
    // extension item, and the three with an active filter have the clear item.
    QCOMPARE(picked.size(), 5 * Tarnwick::allFileKinds.size());
    QCOMPARE(extensions, 3);
    QCOMPARE(clears, 3);
}

void ToolbarRowTest::rescanScopeTexts() {
    QCOMPARE(RescanScope::whole("Backup").title(), QString("Rescan"));
    QCOMPARE(RescanScope::folder("Backup").title(), QString("Rescan Folder"));
    // Quotes and %1 in a name must come through as they are; a further arg() call on the finished
    // text would take the %1 for a placeholder.
    QCOMPARE(RescanScope::whole("Say \"hi\" %1").help(), QString::fromUtf8("Scans \u201cSay \"hi\" %1\u201d again."));
    QCOMPARE(RescanScope::folder("x").help(), QString::fromUtf8("Scans \u201cx\u201d again. The rest of the scan stays as it is."));
    QVERIFY(RescanScope::whole("a") == RescanScope::whole("a"));
    // Equality takes in both the extent and the name, so the same name as whole and as folder
    // differs.
    QVERIFY(!(RescanScope::whole("a") == RescanScope::folder("a")));
    QVERIFY(!(RescanScope::folder("a") == RescanScope::folder("b")));
}

void ToolbarRowTest::incompleteNoteIsOneLine() {
    const QString text = "This scan stopped before the end, so the figures here are smaller than the disk's.\nSecond line";
    IncompleteScanNote note(text, "exploreIncomplete");
    // Lets the note be shown and laid out without a window appearing on the screen.
    note.setAttribute(Qt::WA_DontShowOnScreen);
    note.show();
    note.resize(200, note.sizeHint().height());
    QCoreApplication::processEvents();
    QCOMPARE(note.objectName(), QString("exploreIncomplete"));
    QCOMPARE(note.accessibleName(), text);
    QVERIFY(note.shownText().endsWith(QChar(0x2026)));
    QVERIFY(!note.shownText().contains('\n'));
    // The ellipsis counts towards the width, measured in the note's own font.
    QVERIFY(QFontMetrics(note.font()).horizontalAdvance(note.shownText()) <= 200);
    QCOMPARE(note.findChild<QLabel*>()->accessibleName(), QString());
    // At 4000 px the text fits, so nothing is cut and the line break alone is replaced, by a
    // space.
    note.resize(4000, note.sizeHint().height());
    QCoreApplication::processEvents();
    QCOMPARE(note.shownText(), QString(text).replace('\n', ' '));
}

void ToolbarRowTest::theSearchKeyIsSecondaryInEitherAppearance() {
    WindowContext context;
    QWidget window;
    ToolbarActions actions(ToolbarActions::Inputs{}, context, &window);
    const QLabel* key = actions.findChild<QLabel*>("buttonSecondary");
    QVERIFY(key != nullptr);
    // Going dark, light, dark covers the switch in both directions, whichever appearance the
    // window starts in.
    for (const bool dark : {true, false, true}) {
        window.setPalette(Theme::appearancePalette(dark));
        // The label is the same one throughout, so its colour has to follow the palette and not
        // just be set when it is made.
        QCOMPARE(key->palette().color(QPalette::WindowText), Theme(Theme::appearancePalette(dark)).secondary());
    }
}

// QTest calls this before the test of the same name without _data and then runs that test once for
// each row. The rows must supply the bool column "application" that the test fetches.
void ToolbarRowTest::symbolsFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows("the window's palette");
}

// After each switch between light and dark a toolbar button's symbol is in the label colour and its
// chevron in the "secondary" colour, and the scan menu's drive in the label colour, of the appearance
// in force.
void ToolbarRowTest::symbolsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget window;
    AppearanceSwitch appearance(window, application);
    auto* button = new QToolButton(&window);
    const QWidget* content = ToolbarButtonLabel{.symbol = "folder", .chevron = true}.applyTo(button);
    const auto symbols = content->findChildren<QLabel*>();
    // Guards the two indexes used in the loop: the symbol is expected first and the chevron
    // second.
    QCOMPARE(symbols.size(), qsizetype(2));
    // Here make has to accept an empty naming function; the title does not matter, since only the
    // icon is compared.
    auto* scan = new ScanMenuButton(*ScanMenuState::make({ScanRoot::folder("/d"), {}, {}, true, false, {}}), true, &window);
    for (const bool dark : {true, false, true}) {
        // The switch happens in this call, and the palette it returns gives the expected colours,
        // so it must come before the checks.
        const Theme theme(appearance.to(dark));
        QVERIFY(AppearanceSwitch::showsSymbol(*symbols[0], "folder", 16, theme.label()));
        QVERIFY(AppearanceSwitch::showsSymbol(*symbols[1], "chevron.down", 9, theme.secondary()));
        // QPixmap has no comparison by content, so both sides become images. At a device pixel
        // ratio of 2 the 16 px icon is 32 by 32 real pixels.
        QCOMPARE(scan->icon().pixmap(QSize(16, 16), 2.0).toImage(), Icons::pixmap("internaldrive", 16, theme.label(), 2.0).toImage());
    }
}
