/*
 * Checks how a CommandRegistry settles repeated ids and shortcuts, how commands are looked up,
 * what the built-in families hold, and how commands become menu bar items. The registration table
 * writes commands as short specs, which command() parses and describe() turns back into text in
 * registry order. Tests that run commands use a CommandsFixture and read the result from its
 * model. For a command that needs text, the path goes from the menu item to the model's palette
 * argument and query, and only submitPaletteArgument() reaches performText.
 */
#include "Sondrel/commands/CommandRegistryTest.h"

#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/FullPaths.h"
#include "Sondrel/commands/RegistryMenuCommands.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/shell/style/Icons.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// "id[:title][@shortcut]", the shortcut in Qt's portable text ("Ctrl+O", "Meta+Ctrl+Alt+C").
AppCommand command(const QString& spec) {
    AppCommand result;
    QString rest = spec;
    // The shortcut is cut off first, then the rest is split: "b:New@Ctrl+B" gives Ctrl+B, id "b"
    // and title "New". An id or title must not contain '@' or ':'.
    if (const qsizetype at = rest.indexOf('@'); at >= 0) {
        // A QKeySequence can hold several key presses; a command's shortcut is a single one, so
        // the first is taken.
        result.shortcut = QKeySequence(rest.mid(at + 1))[0];
        rest = rest.left(at);
    }
    const QStringList parts = rest.split(':');
    result.id = parts[0].toStdString();
    // Without a title the id stands in, so "a" is described as "a:a".
    result.title = parts.value(1, parts[0]);
    return result;
}

// Keeps the registry's own order, so the expected lists check positions as well as which commands
// are left.
QStringList describe(const CommandRegistry& registry) {
    QStringList out;
    for (const AppCommand& each : registry.all()) out << QString::fromStdString(each.id) + ":" + each.title;
    return out;
}

} // namespace

void CommandRegistryTest::registrationKeepsIdsAndShortcutsApart_data() {
    QTest::addColumn<QStringList>("registered");
    QTest::addColumn<QStringList>("expected");
    // The first holder of a shortcut wins and later ones are left out altogether, not registered
    // without the shortcut.
    QTest::newRow("a clash drops the later command, whatever its title")
        << QStringList{"open@Ctrl+O", "other:Open@Ctrl+O", "third:Different@Ctrl+O"} << QStringList{"open:open"};
    QTest::newRow("the same key with other modifiers registers")
        << QStringList{"open@Ctrl+O", "scan@Ctrl+Shift+O", "show@Ctrl+R", "rescan@Ctrl+Alt+R", "copy@Ctrl+Alt+C",
                       "term@Meta+Ctrl+Alt+C", "look@Space"}
        << QStringList{"open:open", "scan:scan", "show:show", "rescan:rescan", "copy:copy", "term:term", "look:look"};
    QTest::newRow("commands without a shortcut never clash")
        << QStringList{"a", "b", "c@Ctrl+K", "d"} << QStringList{"a:a", "b:b", "c:c", "d:d"};
    // The new "b" takes the old one's second place, and sharing Ctrl+B with the entry it replaces
    // is no clash.
    QTest::newRow("a repeated id replaces in place")
        << QStringList{"a", "b@Ctrl+B", "c", "b:New@Ctrl+B"} << QStringList{"a:a", "b:New", "c:c"};
    // The new "b" wants Ctrl+A, which "a" holds. It is dropped whole, so "b" keeps its old title
    // instead of vanishing.
    QTest::newRow("a repeated id that clashes with a third leaves the old entry")
        << QStringList{"a@Ctrl+A", "b@Ctrl+B", "b:New@Ctrl+A"} << QStringList{"a:a", "b:b"};
    // Once "a" has moved to Ctrl+Z, that shortcut is taken, so the later "z" is dropped and one
    // command remains.
    QTest::newRow("a repeated id may take a new shortcut of its own")
        << QStringList{"a@Ctrl+A", "a:Again@Ctrl+Z", "z@Ctrl+Z"} << QStringList{"a:Again"};
}

void CommandRegistryTest::registrationKeepsIdsAndShortcutsApart() {
    QFETCH(QStringList, registered);
    QFETCH(QStringList, expected);
    std::vector<AppCommand> commands;
    for (const QString& spec : registered) commands.push_back(command(spec));
    // The constructor registers the list from front to back, and each outcome above depends on
    // that order.
    QCOMPARE(describe(CommandRegistry(commands)), expected);
}

void CommandRegistryTest::lookUpByIdAndByMenu() {
    AppCommand go = command("go");
    go.menu = CommandMenuID::go;
    AppCommand view = command("view");
    view.menu = CommandMenuID::view;
    AppCommand goAgain = command("go2");
    goAgain.menu = CommandMenuID::go;
    const CommandRegistry registry({go, view, goAgain});
    QVERIFY(registry.command("view") != nullptr);
    QCOMPARE(registry.command("view")->menu, CommandMenuID::view);
    // An unknown id, and an empty one, gives a null pointer, so callers have to check before using
    // the result.
    QVERIFY(registry.command("missing") == nullptr);
    QVERIFY(registry.command("") == nullptr);
    const auto inGo = registry.commands(CommandMenuID::go);
    QCOMPARE(inGo.size(), size_t(2));
    // Commands of one menu come in registration order, even with a command of another menu between
    // them.
    QCOMPARE(inGo[0].id, std::string("go"));
    QCOMPARE(inGo[1].id, std::string("go2"));
    QVERIFY(registry.commands(CommandMenuID::help).empty());
}

void CommandRegistryTest::signatureIsModifiersAndKey() {
    QCOMPARE(shortcutSignature(QKeyCombination(Qt::ControlModifier, Qt::Key_O)),
             std::to_string(int(Qt::ControlModifier)) + "-" + std::to_string(int(Qt::Key_O)));
    // No modifiers count as 0, so Space alone gives "0-32".
    QCOMPARE(shortcutSignature(QKeyCombination(Qt::Key_Space)), "0-" + std::to_string(int(Qt::Key_Space)));
    // Only Meta differs here; the signatures must differ too, or two such commands would clash
    // when registered.
    QVERIFY(shortcutSignature(QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C)) !=
            shortcutSignature(QKeyCombination(Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_C)));
}

void CommandRegistryTest::theTwoFamilies() {
    struct Expected {
        const char* id;
        const char* title;
        const char* symbol;
        CommandMenuID menu;
    };
    const std::vector<Expected> expected{
        {"filterByType.videos", "Filter by Type: Videos", "film", CommandMenuID::filterByType},
        {"filterByType.photosImages", "Filter by Type: Photos & images", "photo", CommandMenuID::filterByType},
        {"filterByType.audio", "Filter by Type: Audio", "music.note", CommandMenuID::filterByType},
        {"filterByType.documents", "Filter by Type: Documents", "doc.text", CommandMenuID::filterByType},
        {"filterByType.installersArchives", "Filter by Type: Installers & archives", "archivebox",
         CommandMenuID::filterByType},
        {"filterByType.diskImagesVMs", "Filter by Type: Disk images & virtual machines", "externaldrive",
         CommandMenuID::filterByType},
        {"filterByType.apps", "Filter by Type: Apps", "app", CommandMenuID::filterByType},
        {"goInsight.developerClutter", "Developer clutter", "hammer", CommandMenuID::go},
        {"goInsight.duplicates", "Duplicates", "plus.square.on.square", CommandMenuID::go},
        {"goInsight.bigForgotten", "Big & forgotten", "clock", CommandMenuID::go},
        {"goInsight.largestFiles", "Largest files", "arrow.up.doc", CommandMenuID::go},
        {"goInsight.oldInstallers", "Old installers", "arrow.down.circle", CommandMenuID::go},
        {"goInsight.byType", "By file type", "chart.pie", CommandMenuID::go},
        {"goInsight.emptyFolders", "Empty folders", "folder", CommandMenuID::go},
    };
    // Picks the families out by id prefix in registry order, so the comparison below is by
    // position: a member added, removed or moved fails here until the table is changed too.
    std::vector<AppCommand> families;
    for (const AppCommand& each : CommandRegistry::builtInCommands())
        if (each.id.starts_with("filterByType.") || each.id.starts_with("goInsight.")) families.push_back(each);
    // A failed QCOMPARE leaves the test, so `families[index]` cannot run past the end.
    QCOMPARE(families.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        const AppCommand& each = families[index];
        QCOMPARE(each.id, std::string(expected[index].id));
        QCOMPARE(each.title, QString::fromUtf8(expected[index].title));
        QCOMPARE(each.symbol, std::string(expected[index].symbol));
        QCOMPARE(each.menu, expected[index].menu);
        // The families are plain commands: no shortcut, no argument to ask for and no text action.
        QVERIFY(!each.shortcut && !each.argument && !each.performText);
        // A symbol must map to an icon name other than the "image-missing" placeholder.
        QVERIFY2(Icons::themeName(each.symbol) != "image-missing", each.symbol.c_str());
    }
}

void CommandRegistryTest::familyActionsFilterAndNavigate() {
    CommandsFixture fixture;
    // The caller supplies the test for being enabled, here that a scan is active; goInsight takes
    // none and is enabled without a scan.
    const AppCommand videos = AppCommand::filterByType(Tarnwick::FileKind::videos, [](AppModel& model) {
        return model.activeScan().has_value();
    });
    const AppCommand largest = AppCommand::goInsight(InsightKind::largestFiles);
    QVERIFY(!videos.enabled(*fixture.model));
    QVERIFY(largest.enabled(*fixture.model));

    videos.run(*fixture.model); // no scan: nothing happens
    QCOMPARE(fixture.model->destination(), Destination::overview());

    fixture.show(CommandsTree::result());
    QVERIFY(videos.enabled(*fixture.model));
    videos.run(*fixture.model);
    // Filtering leads to Explore with no path of its own, and the Explore model exists afterwards.
    QCOMPARE(fixture.model->destination(), Destination::explore());
    QVERIFY(fixture.model->activeExploreModel() != nullptr);

    largest.run(*fixture.model);
    QCOMPARE(fixture.model->destination(), Destination::insight(InsightKind::largestFiles));
}

void CommandRegistryTest::fullPathsOfNodes() {
    const auto result = CommandsTree::result();
    QVERIFY(fullPaths({}, *result.tree).empty());
    // The optional is read without a check, so the path has to be in the fixture's tree.
    const int32_t docs = *result.tree->nodeAtPath("/home/ann/data/docs");
    QCOMPARE(fullPaths({docs}, *result.tree), std::vector<std::string>{"/home/ann/data/docs"});
    auto both = fullPaths({0, docs}, *result.tree);
    // Sorted so that the check does not depend on the order in which the paths come back.
    std::ranges::sort(both);
    QCOMPARE(both, (std::vector<std::string>{"/home/ann/data", "/home/ann/data/docs"}));
}

// The menu bar shows every command, each in its menu, enabled and run as the command answers on the
// model; the item of a command that needs typed text opens the palette to ask for it.
void CommandRegistryTest::menuBarItemsAreTheRegistrysCommandsBoundToTheModel() {
    CommandsFixture fixture;
    int runs = 0;
    // Captured by reference, so changing it later shows whether an item asks the command each time
    // or keeps its first answer.
    bool allowed = false;
    AppCommand plain = command("goHome:Home@Ctrl+Shift+H");
    plain.menu = CommandMenuID::go;
    plain.isEnabled = [&allowed](AppModel&) { return allowed; };
    plain.perform = [&runs](AppModel&) { ++runs; };
    AppCommand typed = command("goToPath:Go to Path");
    typed.argument = CommandArgument::text(QStringLiteral("A path"));
    // Set only to prove that the menu item does not call it: `runs` must still be 1 after items[1]
    // is performed.
    typed.perform = [&runs](AppModel&) { ++runs; };
    QStringList typedTexts;
    typed.performText = [&typedTexts](AppModel&, const QString& text) { typedTexts << text; };
    AppCommand filter = command("filter:Documents");
    filter.menu = CommandMenuID::filterByType;
    const CommandRegistry registry({plain, typed, filter});

    // The RegistryMenuCommands object is a temporary, gone after this statement, so the items have
    // to work without it.
    const std::vector<MenuCommand> items = RegistryMenuCommands(registry, *fixture.model).menuCommands();
    QCOMPARE(items.size(), size_t(3));
    QCOMPARE(items[0].id, std::string("goHome"));
    QCOMPARE(items[0].place, MenuPlace::go);
    QCOMPARE(items[0].shortcut, plain.shortcut);
    QCOMPARE(items[1].id, std::string("goToPath"));
    // This command names no menu and lands in File.
    QCOMPARE(items[1].place, MenuPlace::file);
    QCOMPARE(items[2].place, MenuPlace::filterByType);
    QVERIFY(!items[0].isEnabled());
    allowed = true;
    QVERIFY(items[0].isEnabled());
    items[0].perform();
    QCOMPARE(runs, 1);

    // Performing the item only opens the palette with the command pending; nothing has run yet.
    items[1].perform();
    QCOMPARE(runs, 1);
    QVERIFY(fixture.model->isPaletteOpen());
    QVERIFY(fixture.model->paletteArgument().has_value());
    QCOMPARE(fixture.model->paletteArgument()->id, std::string("goToPath"));
    QCOMPARE(fixture.model->paletteQuery(), QString());
    fixture.model->setPaletteQuery(QStringLiteral(" ~/x "));
    // Submitting hands the query to performText with its outer spaces kept, then closes the
    // palette.
    fixture.model->submitPaletteArgument();
    QCOMPARE(typedTexts, QStringList{" ~/x "});
    QVERIFY(!fixture.model->isPaletteOpen());
}

// Filter by Extension… in Edit and Go to… in Go ask for their text in the palette; what is typed
// there filters or goes.
void CommandRegistryTest::theTypedTextCommandsAreInTheMenuBar() {
    CommandsFixture fixture;
    const CommandRegistry registry(CommandRegistry::builtInCommands());
    // Builds the items afresh on each call and returns a copy, or nullopt when no item has this
    // id.
    const auto itemOf = [&fixture, &registry](const std::string& id) -> std::optional<MenuCommand> {
        for (MenuCommand& item : RegistryMenuCommands(registry, *fixture.model).menuCommands())
            if (item.id == id) return item;
        return std::nullopt;
    };
    struct Case {
        std::string id;
        QString title;
        MenuPlace place;
        QString prompt;
        QString typed;
        Destination arrived;
    };
    const std::string docs = std::string(CommandsTree::rootPath) + "/docs";
    // The path is typed with a slash at the end but arrives without it: ".../docs/" leads to the
    // folder ".../docs".
    const std::vector<Case> cases{
        {"filterByExtension", "Filter by Extension…", MenuPlace::edit, "Extension, for example iso", "mov",
         Destination::explore()},
        {"goTo", "Go to…", MenuPlace::go, "A path, for example ~/.config", QString::fromStdString(docs + "/"),
         Destination::explore(docs)},
    };
    for (const Case& each : cases) {
        // Without a scan there is nothing to filter or go to.
        const std::optional<MenuCommand> before = itemOf(each.id);
        QVERIFY2(before.has_value(), each.id.c_str());
        QCOMPARE(before->title, each.title);
        QCOMPARE(before->place, each.place);
        QVERIFY(!before->isEnabled());
    }
    fixture.show(CommandsTree::result());
    for (const Case& each : cases) {
        // Both cases end in Explore, so each starts again from Overview; otherwise the second
        // could pass on what the first left behind.
        fixture.model->setDestination(Destination::overview());
        const std::optional<MenuCommand> item = itemOf(each.id);
        QVERIFY(item->isEnabled());
        item->perform();
        QVERIFY(fixture.model->isPaletteOpen());
        QVERIFY(fixture.model->paletteArgument().has_value());
        QCOMPARE(fixture.model->paletteArgument()->id, each.id);
        QCOMPARE(fixture.model->paletteArgument()->argument->prompt, each.prompt);
        // Asking for the text must not move the window; the destination changes only after the
        // submit.
        QCOMPARE(fixture.model->destination(), Destination::overview());
        fixture.model->setPaletteQuery(each.typed);
        fixture.model->submitPaletteArgument();
        // Finishes queued work first, so that the destination is read once the command has had its
        // full effect.
        fixture.runAll();
        QVERIFY(!fixture.model->isPaletteOpen());
        QCOMPARE(fixture.model->destination(), each.arrived);
    }
}
