#include "Sondrel/commands/ContextMenuTest.h"

#include <memory>

#include <QAction>
#include <QMenu>
#include <QtTest>

#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/view/ContextMenuBuilder.h"
#include "Sondrel/explore/ExploreViewModel.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// In the order of the one-item menu, without its separators.
const std::vector<std::string> groupedIds{
    "openInFinder", "showInFinder",  "quickLook", "addToReviewTray", "zoomIn",
    "showPackageContents", "findDuplicatesHere", "rescanFolder", "copyName", "copyPath",
    "copyPathForTerminal", "openInTerminal", "excludeFromScans", "moveToBin", "info",
};

// Commands of the grouped ids that record their runs in `ran`; `disabled` ids answer false, and
// `skip` ids are not registered at all.
CommandRegistry registryOf(std::shared_ptr<std::vector<std::string>> ran, const std::set<std::string>& disabled = {},
                           const std::set<std::string>& skip = {}) {
    std::vector<AppCommand> commands;
    for (const std::string& id : groupedIds) {
        if (skip.contains(id)) continue;
        AppCommand command;
        command.id = id;
        command.title = QString::fromStdString("Title of " + id);
        command.symbol = "folder";
        // One command has a shortcut, so the checks that menu items show none have something to
        // catch.
        command.shortcut = id == "openInFinder" ? std::optional(QKeyCombination(Qt::ControlModifier, Qt::Key_O))
                                                : std::nullopt;
        // Taken as a value before the lambda, because the set passed by the caller may be gone
        // when the command is asked.
        const bool enabled = !disabled.contains(id);
        command.isEnabled = [enabled](AppModel&) { return enabled; };
        // Each command holds a share of the list, so it can still record after registryOf() has
        // returned.
        command.perform = [ran, id](AppModel&) { ran->push_back(id); };
        commands.push_back(command);
    }
    return CommandRegistry(commands);
}

// The menu as "-" for separators and "id" or "id(off)" per item; titles are checked apart.
QStringList layout(const QMenu& menu) {
    // The object name of an action is the id of its command, which is also how the tests find an
    // item to trigger.
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            out << "-";
        else
            out << action->objectName() + (action->isEnabled() ? "" : "(off)");
    }
    return out;
}

// The generation is fixed, so two rows made from the same arguments compare equal.
InsightRow row(const std::string& name, const std::string& path) {
    InsightRow made;
    made.setName(name);
    made.setPath(path);
    made.generation = 1;
    return made;
}

// Five groups with four separators between them; Move to Bin and Info each stand alone.
const QStringList fullMenu{"openInFinder", "showInFinder", "quickLook", "addToReviewTray", "-",
                           "zoomIn", "showPackageContents", "findDuplicatesHere", "rescanFolder", "-",
                           "copyName", "copyPath", "copyPathForTerminal", "openInTerminal", "excludeFromScans", "-",
                           "moveToBin", "-", "info"};
// Only these commands are offered for a selection of several items.
const QStringList multiMenu{"copyName", "copyPath", "addToReviewTray", "-", "moveToBin"};

} // namespace

// Disabled commands keep their place in the menu and are merely switched off. The path /x/a is in
// no scan, as the menu is built from the row alone.
void ContextMenuTest::oneItemMenuHasFiveGroups() {
    CommandsFixture fixture;
    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>(), {"quickLook", "moveToBin"});
    ContextMenuBuilder builder(registry);
    std::unique_ptr<QMenu> menu(builder.insightContextMenu({row("a", "/x/a")}, *fixture.model));
    QStringList expected = fullMenu;
    expected.replace(expected.indexOf("quickLook"), "quickLook(off)");
    expected.replace(expected.indexOf("moveToBin"), "moveToBin(off)");
    QCOMPARE(layout(*menu), expected);
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        QCOMPARE(action->text(), "Title of " + action->objectName());
        QVERIFY(action->shortcut().isEmpty());
    }
    const auto groups = builder.commandGroups(*fixture.model);
    QCOMPARE(groups[0].size(), size_t(4));
    QCOMPARE(groups[4].front().id, std::string("info"));
}

// showPackageContents is the exception to the rule for disabled commands: it is left out instead
// of being shown as off.
void ContextMenuTest::packageContentsOnlyWhenEnabled() {
    CommandsFixture fixture;
    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>(), {"showPackageContents"});
    std::unique_ptr<QMenu> menu(ContextMenuBuilder(registry).insightContextMenu({row("a", "/x/a")}, *fixture.model));
    QStringList expected = fullMenu;
    expected.removeOne("showPackageContents");
    QCOMPARE(layout(*menu), expected);
}

// Leaves out four ids and builds both kinds of menu from the same registry.
void ContextMenuTest::missingCommandsAreLeftOut() {
    CommandsFixture fixture;
    const CommandRegistry registry =
        registryOf(std::make_shared<std::vector<std::string>>(), {}, {"copyName", "moveToBin", "zoomIn", "info"});
    ContextMenuBuilder builder(registry);
    std::unique_ptr<QMenu> one(builder.insightContextMenu({row("a", "/x/a")}, *fixture.model));
    QStringList expected = fullMenu;
    for (const char* id : {"copyName", "moveToBin", "zoomIn", "info"}) expected.removeOne(id);
    // The groups of Move to Bin and Info are empty, their separators stay as the groups' borders.
    QCOMPARE(layout(*one), expected);
    std::unique_ptr<QMenu> several(builder.multiSelectionMenu(*fixture.model));
    // Unlike the one-item menu, this one drops the separator together with the missing moveToBin.
    QCOMPARE(layout(*several), (QStringList{"copyPath", "addToReviewTray"}));
}

// A click inside a selection of several keeps it and gives the selection menu. Any other click
// selects just the clicked node and gives the full menu, even when that node was already the only
// one selected.
void ContextMenuTest::exploreMenuFollowsTheSelection_data() {
    QTest::addColumn<QStringList>("selected"); // alsoSelected..., then the primary
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<bool>("selectionMenu");
    QTest::addColumn<QStringList>("selectedAfter");
    QTest::newRow("inside a selection of three") << QStringList{"a.mov", "docs", "Tool.app"} << "docs" << true
                                                 << QStringList{"a.mov", "docs", "Tool.app"};
    QTest::newRow("outside a selection of three") << QStringList{"a.mov", "docs", "Tool.app"} << "movies" << false
                                                  << QStringList{"movies"};
    QTest::newRow("a selection of one, another node") << QStringList{"docs"} << "a.mov" << false
                                                      << QStringList{"a.mov"};
    QTest::newRow("a selection of one, the same node") << QStringList{"docs"} << "docs" << false
                                                       << QStringList{"docs"};
}

void ContextMenuTest::exploreMenuFollowsTheSelection() {
    QFETCH(QStringList, selected);
    QFETCH(QString, clicked);
    QFETCH(bool, selectionMenu);
    QFETCH(QStringList, selectedAfter);
    CommandsFixture fixture;
    fixture.show(CommandsTree::result());
    ExploreViewModel& explore = fixture.model->exploreModel(*fixture.model->activeScan());
    const std::string root = CommandsTree::rootPath;
    std::vector<std::string> also;
    // The last name is the primary selection and is set separately below.
    for (qsizetype index = 0; index + 1 < selected.size(); ++index) also.push_back(root + "/" + selected[index].toStdString());
    explore.setAlsoSelectedPaths(also);
    explore.setSelectionPath(root + "/" + selected.last().toStdString());

    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>());
    const auto tree = explore.tree();
    std::unique_ptr<QMenu> menu(ContextMenuBuilder(registry).exploreContextMenu(
        fixture.node(clicked.toStdString()), tree->generation(), *fixture.model));
    QCOMPARE(layout(*menu), selectionMenu ? multiMenu : fullMenu);
    QStringList after;
    // Cuts the root and its slash off the full path: the root has 14 characters, so mid(15) turns
    // /home/ann/data/docs into docs.
    for (const int32_t node : explore.selectedNodes()) after << QString::fromStdString(tree->fullPath(node)).mid(int(root.size()) + 1);
    QCOMPARE(after, selectedAfter);
}

// A node number counts only together with the generation of its tree. Both scans have the same
// content, but each result has its own generation, so a.mov of the older one must be refused.
void ContextMenuTest::aNodeOfAnotherTreeGivesNoMenu() {
    CommandsFixture fixture;
    const auto older = CommandsTree::result();
    fixture.show(CommandsTree::result());
    ExploreViewModel& explore = fixture.model->exploreModel(*fixture.model->activeScan());
    explore.setSelectionPath(std::string(CommandsTree::rootPath) + "/docs");
    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>());
    ContextMenuBuilder builder(registry);
    for (const int32_t node : {fixture.node("a.mov"), int32_t(-1), int32_t(99)}) {
        // a.mov is a valid number with an outdated generation; -1 and 99 come with the current
        // generation but lie outside the tree of six nodes.
        const uint64_t generation = node == fixture.node("a.mov") ? older.tree->generation() : explore.tree()->generation();
        std::unique_ptr<QMenu> menu(builder.exploreContextMenu(node, generation, *fixture.model));
        QVERIFY(menu->actions().isEmpty());
        // A refused click must leave the selection as it was.
        QCOMPARE(explore.selectionPath(), std::optional<std::string>(std::string(CommandsTree::rootPath) + "/docs"));
    }
}

// Rows without a path are dropped before the kind of menu is chosen. If none is left, the menu is
// empty and the old selection stays; if one is left, it gets the full menu and becomes the
// selection.
void ContextMenuTest::insightRowsWithoutPathAreIgnored() {
    CommandsFixture fixture;
    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>());
    ContextMenuBuilder builder(registry);
    fixture.model->setInsightSelection({row("kept", "/x/kept")});
    std::unique_ptr<QMenu> none(builder.insightContextMenu({row("a", ""), row("b", "")}, *fixture.model));
    QVERIFY(none->actions().isEmpty());
    QCOMPARE(fixture.model->insightSelection(), std::vector<InsightRow>{row("kept", "/x/kept")});

    std::unique_ptr<QMenu> one(builder.insightContextMenu({row("a", ""), row("b", "/x/b")}, *fixture.model));
    QCOMPARE(layout(*one), fullMenu);
    QCOMPARE(fixture.model->insightSelection(), std::vector<InsightRow>{row("b", "/x/b")});
}

void ContextMenuTest::twoInsightRowsGiveTheSelectionMenu() {
    CommandsFixture fixture;
    const CommandRegistry registry = registryOf(std::make_shared<std::vector<std::string>>());
    std::unique_ptr<QMenu> menu(
        ContextMenuBuilder(registry).insightContextMenu({row("a", "/x/a"), row("b", "/x/b")}, *fixture.model));
    QCOMPARE(layout(*menu), multiMenu);
    QStringList titles;
    for (const QAction* action : menu->actions()) titles << action->text();
    // The copy items get plural titles here instead of the commands' own, and the empty string is
    // the separator.
    QCOMPARE(titles, (QStringList{"Copy Names", "Copy Paths", "Title of addToReviewTray", "", "Title of moveToBin"}));
    for (const QAction* action : menu->actions()) QVERIFY(action->shortcut().isEmpty());
    QCOMPARE(fixture.model->insightSelection().size(), size_t(2));
}

void ContextMenuTest::triggeringAnItemRunsItsCommand() {
    CommandsFixture fixture;
    auto ran = std::make_shared<std::vector<std::string>>();
    const CommandRegistry registry = registryOf(ran);
    std::unique_ptr<QMenu> menu(ContextMenuBuilder(registry).insightContextMenu({row("a", "/x/a")}, *fixture.model));
    menu->findChild<QAction*>("copyPath")->trigger();
    menu->findChild<QAction*>("info")->trigger();
    QCOMPARE(*ran, (std::vector<std::string>{"copyPath", "info"}));
    // An item that outlives its model does nothing.
    fixture.model.reset();
    menu->findChild<QAction*>("copyName")->trigger();
    // The count is still the two runs from before the model went away.
    QCOMPARE(ran->size(), size_t(2));
}
