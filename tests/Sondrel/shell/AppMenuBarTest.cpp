/*
 * Checks how registry commands and the shell model's scan menu become a menu bar. A fake registry
 * supplies commands with a chosen place, and the tests read the resulting actions by objectName,
 * order, text, shortcut and enabled state. No menu is opened on screen: aboutToShow is emitted by
 * hand where a menu has to refresh itself, and actions are triggered directly. The registry, the
 * model and the captured variables are declared before the menu bar under test, so they outlive
 * it.
 */
#include "AppMenuBarTest.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include "Sondrel/model/base/AppBundleName.h"
#include "Sondrel/shell/AppMenuBar.h"
#include "Sondrel/fakes/PlainShellModel.h"

using namespace Sondrel;

namespace {

// Returns its list by value, so a command must be completed in the vector before the menus are
// built from it.
struct FakeRegistry final : MenuCommandSource {
    std::vector<MenuCommand> commands;
    std::vector<MenuCommand> menuCommands() const override { return commands; }
};

// Gives each command the same icon name and no behaviour; a test that needs isEnabled or perform
// sets it on the stored command.
MenuCommand command(std::string id, QString title, MenuPlace place, std::optional<QKeyCombination> shortcut = std::nullopt) {
    return MenuCommand{std::move(id), std::move(title), "folder", shortcut, {}, {}, place};
}

// The menu's items by objectName (separators "-", submenus by their objectName).
QStringList itemNames(const QMenu& menu) {
    QStringList names;
    for (const QAction* action : menu.actions()) {
        // Separators are tested first because they are reported as "-" and not by name.
        if (action->isSeparator()) names << "-";
        else if (action->menu() != nullptr) names << action->menu()->objectName();
        else names << action->objectName();
    }
    return names;
}

} // namespace

void AppMenuBarTest::commandsLandInTheirMenus() {
    FakeRegistry registry;
    // Captured by reference below, so a later change is seen by the menu the next time it asks.
    bool enabled = false;
    int opened = 0;
    registry.commands = {
        command("open", "Open", MenuPlace::file, QKeyCombination(Qt::ControlModifier, Qt::Key_O)),
        command("quickLook", "Quick Look", MenuPlace::file, QKeyCombination(Qt::Key_Space)),
        command("settings", "Settings…", MenuPlace::app, QKeyCombination(Qt::ControlModifier, Qt::Key_Comma)),
        command("about", "About Velorin", MenuPlace::app),
        command("copyPath", "Copy Path & Name", MenuPlace::edit),
        command("showMap", "Map", MenuPlace::view),
        command("back", "Back", MenuPlace::go),
    };
    registry.commands[0].isEnabled = [&] { return enabled; };
    registry.commands[0].perform = [&] { ++opened; };
    PlainShellModel model(PlainShellModel::sample(std::nullopt));
    QMenuBar bar;
    int helps = 0;
    // The empty handlers leave quit and copy without behaviour; only the help handler is observed.
    AppMenuBar menus(&bar, &registry, model, {.quit = {}, .copy = {}, .canCopy = {}, .openHelp = [&] { ++helps; }});

    QStringList titles;
    for (const QAction* action : bar.actions()) titles << action->text();
    // There is no menu for MenuPlace::app, so its commands must turn up in the others. Each &
    // marks the keyboard mnemonic.
    QCOMPARE(titles, QStringList({"&File", "&Edit", "&View", "&Go", "&Help"}));
    // The settings command was registered for the app place and lands at the end of File before
    // quit, while about lands in Help. switchScan is a submenu that no registered command asked
    // for.
    QCOMPARE(itemNames(*menus.menu(MenuPlace::file)), QStringList({"-", "open", "quickLook", "switchScan", "-", "settings", "quit"}));
    // filterByType is present as a submenu although no filter command was registered.
    QCOMPARE(itemNames(*menus.menu(MenuPlace::edit)), QStringList({"copy", "-", "copyPath", "filterByType"}));
    QCOMPARE(itemNames(*menus.menu(MenuPlace::view)), QStringList({"-", "showMap"}));
    QCOMPARE(itemNames(*menus.menu(MenuPlace::go)), QStringList({"-", "back"}));
    // The help window's item first; an empty menu still has its separator.
    QCOMPARE(itemNames(*menus.menu(MenuPlace::help)), QStringList({"help", "-", "about"}));
    QCOMPARE(menus.menu(MenuPlace::help)->actions()[0]->text(), appBundleName() + " Help");
    menus.menu(MenuPlace::help)->actions()[0]->trigger();
    QCOMPARE(helps, 1);

    auto* open = menus.menu(MenuPlace::file)->findChild<QAction*>("open");
    QCOMPARE(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(!open->icon().isNull());
    // The command asked for a bare Space, yet its action has no shortcut, while Ctrl+O above is
    // kept.
    QVERIFY(menus.menu(MenuPlace::file)->findChild<QAction*>("quickLook")->shortcut().isEmpty());
    // Qt reads a single & as a mnemonic mark, so a literal one has to be doubled.
    QCOMPARE(menus.menu(MenuPlace::edit)->findChild<QAction*>("copyPath")->text(), QString("Copy Path && Name"));
    // Enabled states are asked again when a menu opens.
    QVERIFY(!open->isEnabled());
    enabled = true;
    emit menus.menu(MenuPlace::file)->aboutToShow();
    QVERIFY(open->isEnabled());
    // QAction ignores a trigger while disabled, so this works only after the refresh above.
    open->trigger();
    QCOMPARE(opened, 1);
}

void AppMenuBarTest::filterTitlesComeFromIds() {
    // A known id suffix decides the title: diskImagesVMs is given the title "x" and still shows
    // its fixed text. An unknown suffix, an empty one, an id shorter than the prefix or a
    // different case falls back to the command's own title.
    const struct {
        std::string id;
        QString title;
        QString shown;
    } rows[] = {
        {"filterByType.audio", "Filter: Audio", "Audio"},
        {"filterByType.diskImagesVMs", "x", "Disk images & virtual machines"},
        {"filterByType.unknown", "Own title", "Own title"},
        {"filterByType.", "Empty rest", "Empty rest"},
        {"filter", "Short id", "Short id"},
        {"filterByType.Audio", "No case folding", "No case folding"},
    };
    FakeRegistry registry;
    for (const auto& row : rows) {
        QCOMPARE(AppMenuBar::filterTitle(command(row.id, row.title, MenuPlace::filterByType)), row.shown);
        // Each command gets a shortcut, so finding none on the actions below shows that it was
        // dropped.
        registry.commands.push_back(command(row.id, row.title, MenuPlace::filterByType, QKeyCombination(Qt::ControlModifier, Qt::Key_1)));
    }
    PlainShellModel model(PlainShellModel::sample(std::nullopt));
    QMenuBar bar;
    AppMenuBar menus(&bar, &registry, model, {});
    QMenu& filter = *menus.filterMenu();
    // One action per command, so no separators are added here, unlike in the other menus.
    QCOMPARE(filter.actions().size(), qsizetype(std::size(rows)));
    QVERIFY(!filter.actions()[0]->isSeparator());
    // filterTitle returns a single & for this row; the doubling happens when the action's text is
    // set.
    QCOMPARE(filter.actions()[1]->text(), QString("Disk images && virtual machines"));
    // Filter items carry no shortcut.
    for (const QAction* action : filter.actions()) QVERIFY(action->shortcut().isEmpty());
}

void AppMenuBarTest::switchScanFollowsTheScanMenu() {
    using Tarnwick::ScanRoot;
    const auto name = [](const ScanRoot& root) { return QString::fromStdString(root.identityKey()); };
    std::vector<ScanRoot> picked;
    // Builds a menu state in which /a is the current root and the saved scans are the ones given.
    // A pick is recorded in picked, so the test can see which root was chosen.
    const auto stateWith = [&](std::vector<ScanRoot> saved, bool busy) {
        std::vector<Tarnwick::SavedScanSummary> summaries;
        for (ScanRoot& root : saved) {
            Tarnwick::SavedScanSummary summary;
            summary.root = root;
            summaries.push_back(summary);
        }
        ScanMenuState state = *ScanMenuState::make({ScanRoot::folder("/a"), summaries, {}, true, busy, name});
        state.onPick.run = [&](const ScanRoot& root) { picked.push_back(root); };
        return state;
    };
    PlainShellModel::State sample = PlainShellModel::sample(std::nullopt);
    // With no scan menu in the model, the submenu's own action must be hidden.
    sample.scanMenu.reset();
    PlainShellModel model(sample);
    QMenuBar bar;
    // A null registry is accepted; switchScan takes its items from the model alone.
    AppMenuBar menus(&bar, nullptr, model, {});
    QMenu& switchScan = *menus.switchScanMenu();
    QVERIFY(!switchScan.menuAction()->isVisible());

    // The item for the current root /a is disabled. With /a alone nothing is left to switch to, so
    // the whole menu is disabled; adding /b enables the menu and that one item, and a busy scan
    // disables everything again.
    const struct {
        std::vector<ScanRoot> saved;
        bool busy;
        bool menuEnabled;
        std::vector<bool> itemsEnabled;
    } rows[] = {
        {{ScanRoot::folder("/a")}, false, false, {false}},
        {{ScanRoot::folder("/a"), ScanRoot::folder("/b")}, false, true, {false, true}},
        {{ScanRoot::folder("/a"), ScanRoot::folder("/b")}, true, false, {false, false}},
    };
    for (const auto& row : rows) {
        model.update([&](PlainShellModel::State& state) { state.scanMenu = stateWith(row.saved, row.busy); });
        // The items are read only after this signal, the moment at which the menu catches up with
        // the model.
        emit switchScan.aboutToShow();
        QVERIFY(switchScan.menuAction()->isVisible());
        QCOMPARE(switchScan.isEnabled(), row.menuEnabled);
        std::vector<bool> enabled;
        for (const QAction* action : switchScan.actions()) enabled.push_back(action->isEnabled());
        QCOMPARE(enabled, row.itemsEnabled);
    }
    // The last row left the state busy, which would block the trigger, so an idle state is set
    // first.
    model.update([&](PlainShellModel::State& state) { state.scanMenu = stateWith({ScanRoot::folder("/a"), ScanRoot::folder("/b")}, false); });
    emit switchScan.aboutToShow();
    // Index 1 is /b, as the items keep the order of the saved scans.
    switchScan.actions()[1]->trigger();
    QCOMPARE(picked, std::vector{ScanRoot::folder("/b")});
}
