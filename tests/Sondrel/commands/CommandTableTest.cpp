/*
 * Checks the built-in commands against written-out expectations: their order, titles, symbols,
 * menus and shortcuts, when they are enabled, and what running them does. The table tests read a
 * registry directly, while the others go through TableFixture, which holds an AppModel over fake
 * coordinators and memory pasteboards. Such a test first puts the model into a state, often with
 * explore(), then asks enabled() or calls run(), and compares the model, the recorded calls or the
 * pasteboards. A slot ending in _data supplies rows, and the slot of the same name runs once per
 * row with a new fixture or registry.
 */
#include "Sondrel/commands/CommandTableTest.h"

#include <set>

#include <QTemporaryDir>

#include <QtTest>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/tray/ItemActions.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// Built on the first call and shared by the tests from then on. One registry can serve many
// fixtures because a command receives the model as an argument when it is asked or run.
const CommandRegistry& linuxRegistry() {
    static const CommandRegistry registry(CommandRegistry::builtInCommands(ShortcutTable::linux()));
    return registry;
}

// An unknown id ends the whole test run through qFatal. Without that, a misspelt id in a list of
// commands expected to be off could pass for a disabled command.
const AppCommand& command(const char* id) {
    const AppCommand* found = linuxRegistry().command(id);
    if (found == nullptr) qFatal("no command %s", id);
    return *found;
}

// A model showing the commands' tree on Explore with `selected` selected (relative paths), with
// onboarding done and fake item actions.
struct TableFixture : CommandsFixture {
    // Shared with the model, which gets the same object as its itemActions.
    std::shared_ptr<ItemActions> actions;
    // Paths handed to onRescan, oldest first; a rescan that is refused leaves no entry.
    std::vector<std::string> rescans;
    // Read by the isOffline callback at the moment of each query, so a test can flip it between
    // two runs of a command.
    bool offline = false;
    // Kept apart from model->pasteboard so that a test can tell which way a copy went: a single
    // Explore item arrives here, several items or insight rows arrive on the model's pasteboard.
    std::shared_ptr<MemoryPasteboard> itemPasteboard = std::make_shared<MemoryPasteboard>();
    // The scanned folder exists, so that the scan's root is available.
    QTemporaryDir folder;
    // Has to be declared after folder, because members are initialised in order of declaration and
    // this one reads the folder's path.
    std::string root = folder.path().toStdString();

    // The callbacks capture this, so the fixture must stay at one address for as long as the item
    // actions may be called. Onboarding is marked as done because commands such as find and
    // scanFolder are disabled before it.
    TableFixture() {
        ItemActions::Callbacks callbacks;
        callbacks.isOffline = [this] { return offline; };
        callbacks.onRescan = [this](const std::string& path) { rescans.push_back(path); };
        callbacks.pasteboard = itemPasteboard;
        actions = std::make_shared<ItemActions>(callbacks);
        model->itemActions = actions;
        model->changeSettings([](AppSettings& settings) { settings.onboardingCompleted = true; });
        show(CommandsTree::result(root));
    }
    // Opens Explore and replaces the whole selection. The last entry becomes the primary selection
    // and those before it the also-selected paths: {"a.mov", "docs"} gives root/a.mov as also
    // selected and root/docs as primary. An empty list clears both. An active scan is required,
    // since it is dereferenced here.
    ExploreViewModel& explore(const std::vector<std::string>& selected = {}) {
        model->setDestination(Destination::explore());
        ExploreViewModel& made = model->exploreModel(*model->activeScan());
        std::vector<std::string> also;
        // Written as index + 1 < size because size() - 1 would wrap round to a huge number for an
        // empty list.
        for (size_t index = 0; index + 1 < selected.size(); ++index) also.push_back(path(selected[index]));
        made.setAlsoSelectedPaths(also);
        made.setSelectionPath(selected.empty() ? std::nullopt : std::optional(path(selected.back())));
        return made;
    }
    // An empty relative path gives the root itself, without a trailing slash, so that it equals
    // the path the model reports for the root.
    std::string path(const std::string& relative) const { return relative.empty() ? root : root + "/" + relative; }
    bool enabled(const char* id) { return command(id).enabled(*model); }
    // Drains the executors after the command, so that work it has queued is finished before the
    // test looks at the results.
    void run(const char* id) {
        command(id).run(*model);
        runAll();
    }
};

} // namespace

// Compares the registry with the list position by position, so a command that is added, removed or
// moved has to be changed here too.
void CommandTableTest::theFiftyTwoCommandsInOrder() {
    // id, title, symbol, menu, argument ("" none, "text: <prompt>", "folder").
    struct Golden {
        const char* id;
        const char* title;
        const char* symbol;
        CommandMenuID menu;
        const char* argument;
    };
    using M = CommandMenuID;
    const std::vector<Golden> golden{
        {"openInFinder", "Open", "arrow.up.forward.app", M::file, ""},
        {"showInFinder", "Show in File Manager", "folder", M::file, ""},
        {"openInTerminal", "Open in Terminal", "terminal", M::file, ""},
        {"quickLook", "Quick Look", "eye", M::file, ""},
        {"info", "Info", "info.circle", M::file, ""},
        {"rescanFolder", "Rescan This Folder", "arrow.clockwise", M::file, ""},
        {"excludeFromScans", "Exclude from Scans…", "minus.circle", M::file, ""},
        {"showPackageContents", "Show Package Contents", "shippingbox", M::file, ""},
        {"addToReviewTray", "Add to Review Tray", "tray.and.arrow.down", M::file, ""},
        {"moveToBin", "Move to Bin…", "trash", M::file, ""},
        {"scanFolder", "Scan Folder…", "folder.badge.plus", M::file, ""},
        {"exportCSV", "Export List as CSV…", "tablecells", M::file, ""},
        {"exportPDF", "Export PDF Report…", "doc.richtext", M::file, ""},
        {"exportImage", "Export Image…", "photo", M::file, ""},
        {"copyImage", "Copy Image", "photo.on.rectangle", M::file, ""},
        {"copyName", "Copy Name", "textformat", M::edit, ""},
        {"copyPath", "Copy Path", "doc.on.doc", M::edit, ""},
        {"copyPathForTerminal", "Copy Path for Terminal", "terminal", M::edit, ""},
        {"find", "Find", "magnifyingglass", M::edit, ""},
        {"filterByExtension", "Filter by Extension…", "line.3.horizontal.decrease.circle", M::edit,
         "text: Extension, for example iso"},
        {"filterByType.videos", "Filter by Type: Videos", "film", M::filterByType, ""},
        {"filterByType.photosImages", "Filter by Type: Photos & images", "photo", M::filterByType, ""},
        {"filterByType.audio", "Filter by Type: Audio", "music.note", M::filterByType, ""},
        {"filterByType.documents", "Filter by Type: Documents", "doc.text", M::filterByType, ""},
        {"filterByType.installersArchives", "Filter by Type: Installers & archives", "archivebox", M::filterByType, ""},
        {"filterByType.diskImagesVMs", "Filter by Type: Disk images & virtual machines", "externaldrive",
         M::filterByType, ""},
        {"filterByType.apps", "Filter by Type: Apps", "app", M::filterByType, ""},
        {"viewMap", "Map", "square.grid.3x3", M::view, ""},
        {"viewSplit", "Split", "rectangle.split.1x2", M::view, ""},
        {"viewList", "List", "list.bullet.indent", M::view, ""},
        {"commandBar", "Command Bar", "command", M::view, ""},
        {"back", "Back", "chevron.backward", M::go, ""},
        {"forward", "Forward", "chevron.forward", M::go, ""},
        {"zoomIn", "Zoom into Folder", "arrow.down.right.and.arrow.up.left", M::go, ""},
        {"zoomOut", "Enclosing Folder", "arrow.up", M::go, ""},
        {"goTo", "Go to…", "arrow.right.circle", M::go, "text: A path, for example ~/.config"},
        {"findDuplicatesHere", "Find Duplicates in This Folder", "plus.square.on.square", M::go, ""},
        {"findDuplicatesIn", "Find Duplicates in…", "plus.square.on.square", M::go, "folder"},
        {"checkForUpdates", "Check for Updates…", "arrow.triangle.2.circlepath", M::app, ""},
        {"showWelcome", "Show Welcome", "hand.wave", M::help, ""},
        {"reportProblem", "Report a Problem…", "exclamationmark.bubble", M::help, ""},
        {"showAllDuplicates", "Show All Duplicates", "plus.square.on.square", M::go, ""},
        {"goOverview", "Overview", "gauge.medium", M::go, ""},
        {"goExplore", "Explore", "square.grid.3x3.square", M::go, ""},
        {"goReviewTray", "Review Tray", "tray", M::go, ""},
        {"goInsight.developerClutter", "Developer clutter", "hammer", M::go, ""},
        {"goInsight.duplicates", "Duplicates", "plus.square.on.square", M::go, ""},
        {"goInsight.bigForgotten", "Big & forgotten", "clock", M::go, ""},
        {"goInsight.largestFiles", "Largest files", "arrow.up.doc", M::go, ""},
        {"goInsight.oldInstallers", "Old installers", "arrow.down.circle", M::go, ""},
        {"goInsight.byType", "By file type", "chart.pie", M::go, ""},
        {"goInsight.emptyFolders", "Empty folders", "folder", M::go, ""},
    };
    const auto& all = linuxRegistry().all();
    // QCOMPARE leaves the function when it fails, so the loop below cannot index past the end of
    // the shorter list.
    QCOMPARE(all.size(), golden.size());
    for (size_t index = 0; index < golden.size(); ++index) {
        const AppCommand& each = all[index];
        QCOMPARE(each.id, std::string(golden[index].id));
        QCOMPARE(each.title, QString::fromUtf8(golden[index].title));
        QCOMPARE(each.symbol, std::string(golden[index].symbol));
        QCOMPARE(each.menu, golden[index].menu);
        QString argument;
        // Folds the optional argument into one string that fits the golden column: nothing stays
        // empty, a folder becomes "folder", and a text argument with the prompt P becomes "text:
        // P".
        if (each.argument)
            argument = each.argument->kind == CommandArgument::Case::folder ? "folder" : "text: " + each.argument->prompt;
        QCOMPARE(argument, QString::fromUtf8(golden[index].argument));
        // performText must be set exactly when the argument is a text. A command with a folder
        // argument, such as findDuplicatesIn, must not have it.
        QCOMPARE(bool(each.performText), argument.startsWith("text"));
        // Each symbol has to map to a theme icon other than the image-missing placeholder; the
        // symbol is the failure message.
        QVERIFY2(Icons::themeName(each.symbol) != "image-missing", each.symbol.c_str());
    }
}

// The two rows differ in four commands: moveToBin, copyPathForTerminal, back and forward. The
// expected entries follow registry order, not the order of the shortcut table.
void CommandTableTest::shortcutTables_data() {
    QTest::addColumn<bool>("linux");
    QTest::addColumn<QStringList>("expected"); // id=portable key text, in registry order
    QTest::newRow("linux") << true
                           << QStringList{"openInFinder=Ctrl+O", "showInFinder=Ctrl+R", "quickLook=Space",
                                          "info=Ctrl+I", "rescanFolder=Ctrl+Alt+R", "moveToBin=Del",
                                          "scanFolder=Ctrl+Shift+O", "copyPath=Ctrl+Alt+C",
                                          "copyPathForTerminal=Ctrl+Alt+Shift+C", "find=Ctrl+F", "viewMap=Ctrl+1",
                                          "viewSplit=Ctrl+2", "viewList=Ctrl+3", "commandBar=Ctrl+K", "back=Alt+Left",
                                          "forward=Alt+Right", "zoomIn=Ctrl+Down", "zoomOut=Ctrl+Up"};
    QTest::newRow("reference") << false
                               << QStringList{"openInFinder=Ctrl+O", "showInFinder=Ctrl+R", "quickLook=Space",
                                              "info=Ctrl+I", "rescanFolder=Ctrl+Alt+R", "moveToBin=Ctrl+Backspace",
                                              "scanFolder=Ctrl+Shift+O", "copyPath=Ctrl+Alt+C",
                                              "copyPathForTerminal=Meta+Ctrl+Alt+C", "find=Ctrl+F", "viewMap=Ctrl+1",
                                              "viewSplit=Ctrl+2", "viewList=Ctrl+3", "commandBar=Ctrl+K",
                                              "back=Ctrl+[", "forward=Ctrl+]", "zoomIn=Ctrl+Down", "zoomOut=Ctrl+Up"};
}

// Builds a registry from each shortcut table and lists the commands that have a key. With 18 keys
// in the table and 18 expected entries, a key that reaches no command shows up as a missing entry.
void CommandTableTest::shortcutTables() {
    QFETCH(bool, linux);
    QFETCH(QStringList, expected);
    const ShortcutTable keys = linux ? ShortcutTable::linux() : ShortcutTable::reference();
    QCOMPARE(keys.size(), size_t(18));
    const CommandRegistry registry(CommandRegistry::builtInCommands(keys));
    QCOMPARE(registry.all().size(), size_t(52));
    QStringList shortcuts;
    std::set<std::string> signatures;
    for (const AppCommand& each : registry.all()) {
        // Most commands have no shortcut: 18 of the 52 do.
        if (!each.shortcut) continue;
        // Portable text is the same in every locale and on every platform, which native text is
        // not.
        shortcuts << QString::fromStdString(each.id) + "=" + QKeySequence(*each.shortcut).toString(QKeySequence::PortableText);
        signatures.insert(shortcutSignature(*each.shortcut));
    }
    QCOMPARE(shortcuts, expected);
    // The set drops duplicates, so two commands sharing a key combination would leave 17
    // signatures or fewer.
    QCOMPARE(signatures.size(), size_t(18));
}

// The state column selects a branch in enabledStates(), so a new state needs code there as well.
// The on and off lists are samples of commands, not the full set for that state.
void CommandTableTest::enabledStates_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("on");
    QTest::addColumn<QStringList>("off");
    QTest::newRow("before onboarding") << "notOnboarded" << QStringList{"showWelcome", "goOverview"}
                                       << QStringList{"find", "commandBar", "scanFolder"};
    QTest::newRow("welcome asked for") << "welcome" << QStringList{} << QStringList{"find", "commandBar", "scanFolder"};
    // Opening an item still works during a scan, but starting another scan does not.
    QTest::newRow("scanning") << "scanning" << QStringList{"find", "openInFinder"}
                              << QStringList{"scanFolder", "rescanFolder"};
    QTest::newRow("no scan open") << "noScan" << QStringList{"scanFolder", "goExplore", "reportProblem"}
                                  << QStringList{"filterByExtension", "goTo", "findDuplicatesIn", "filterByType.videos",
                                                 "filterByType.apps", "openInFinder", "copyName"};
    // rescanFolder is on for a file because it then acts on the folder around it.
    QTest::newRow("a file") << "file"
                            << QStringList{"openInFinder", "showInFinder", "quickLook", "info", "rescanFolder",
                                           "copyName", "copyPath", "copyPathForTerminal", "goTo", "filterByType.audio"}
                            << QStringList{"openInTerminal", "showPackageContents", "zoomIn", "findDuplicatesHere"};
    QTest::newRow("a folder") << "folder"
                              << QStringList{"openInTerminal", "zoomIn", "findDuplicatesHere", "excludeFromScans"}
                              << QStringList{"showPackageContents"};
    // A package is a directory as well, so the folder command openInTerminal stays on beside
    // showPackageContents.
    QTest::newRow("a package") << "package" << QStringList{"showPackageContents", "openInTerminal"} << QStringList{};
    // The commands that stay on need only the scanned tree; those that are off would need the item
    // on disk.
    QTest::newRow("root gone") << "rootGone" << QStringList{"info", "copyName"}
                               << QStringList{"openInFinder", "showInFinder", "quickLook", "excludeFromScans",
                                              "copyPathForTerminal", "openInTerminal"};
    // After docs has been visited and left again, the history is cut down to its first entry, so
    // there is nothing to go to in either direction.
    QTest::newRow("first history entry") << "firstEntry" << QStringList{"zoomOut", "viewMap", "viewList"}
                                         << QStringList{"back", "forward"};
    // Here docs stays in the history ahead of the current entry, so only forward has somewhere to
    // go.
    QTest::newRow("earlier history entry") << "earlierEntry" << QStringList{"forward"} << QStringList{"back"};
    // Copying takes the selected insight rows, while the layout and navigation commands are off
    // outside Explore.
    QTest::newRow("on an insight list") << "insight" << QStringList{"copyPath"}
                                        << QStringList{"viewMap", "zoomOut", "back", "zoomIn"};
    QTest::newRow("updates off") << "updatesOff" << QStringList{} << QStringList{"checkForUpdates"};
    QTest::newRow("updates on") << "updatesOn" << QStringList{"checkForUpdates"} << QStringList{};
}

// Each row starts from a new fixture with onboarding done and a scan shown, and changes only what
// its state needs. An empty on or off list checks nothing.
void CommandTableTest::enabledStates() {
    QFETCH(QString, state);
    QFETCH(QStringList, on);
    QFETCH(QStringList, off);
    TableFixture fixture;
    AppModel& model = *fixture.model;
    if (state == "notOnboarded") model.changeSettings([](AppSettings& s) { s.onboardingCompleted = false; });
    if (state == "welcome") model.setWelcomeRequested(true);
    if (state == "scanning") {
        // The running scan is of another root than the one on display, so Explore still has a
        // finished tree in which a.mov can be selected.
        fixture.scanner->setRunning(Tarnwick::ScanRoot::startupDisk());
        fixture.explore({"a.mov"});
    }
    // The scan stays in the model; it is only no longer the active one.
    if (state == "noScan") model.setActiveRoot(std::nullopt);
    if (state == "file") fixture.explore({"a.mov"});
    if (state == "folder") fixture.explore({"docs"});
    if (state == "package") fixture.explore({"Tool.app"});
    // Swaps the fixture's scan, whose folder exists, for one with a root that is not on disk.
    if (state == "rootGone") {
        model.setScans({});
        auto result = CommandsTree::result("/nonexistent/commands-test-root");
        model.setScans({{result.root, result}});
        model.setActiveRoot(result.root);
        model.setDestination(Destination::explore());
        // Set directly, because fixture.explore() would prefix the path with the temporary folder.
        model.exploreModel(result).setSelectionPath("/nonexistent/commands-test-root/a.mov");
    }
    if (state == "firstEntry" || state == "earlierEntry") {
        ExploreViewModel& explore = fixture.explore();
        // Visiting docs and going back leaves two history entries with the first one current.
        explore.focusNode(fixture.node("docs"));
        explore.goBack();
        // Dropping the docs entry is what turns forward off.
        if (state == "firstEntry") explore.setHistory({explore.history().front()});
    }
    if (state == "insight") {
        // The rows are filled in by hand with absolute paths inside the fixture's tree; no insight
        // is computed.
        model.setDestination(Destination::insight(InsightKind::largestFiles));
        InsightRow a, b;
        a.setName("a.mov");
        a.setPath(fixture.path("a.mov"));
        b.setName("notes.txt");
        b.setPath(fixture.path("docs/notes.txt"));
        model.setInsightSelection({a, b});
    }
    // Both rows install an updater, so the checkForUpdates setting is the only difference between
    // them.
    if (state == "updatesOff" || state == "updatesOn") {
        model.updater = std::make_shared<UpdaterController>([] { return nullptr; });
        const bool wanted = state == "updatesOn";
        model.changeSettings([wanted](AppSettings& s) { s.checkForUpdates = wanted; });
    }
    // The temporary from toUtf8() lives until the end of the full expression, which is long enough
    // for the lookup by id.
    for (const QString& id : on) QVERIFY2(fixture.enabled(id.toUtf8().constData()), qPrintable(id + " should be on"));
    for (const QString& id : off) QVERIFY2(!fixture.enabled(id.toUtf8().constData()), qPrintable(id + " should be off"));
}

// The outcome travels as an int and is cast back in the test. rescanPath is relative to the
// scanned root, and empty means that no rescan is offered.
void CommandTableTest::itemActionOutcomes_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("rescanPath");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("problem");
    using C = ActionOutcome::Case;
    QTest::newRow("done") << int(C::done) << "" << "" << false;
    QTest::newRow("cancelled") << int(C::cancelledByUser) << "" << "" << false;
    QTest::newRow("offline") << int(C::offline) << "" << "" << false;
    // The acting node is docs/notes.txt, a file, so the rescan offered is that of its folder,
    // docs.
    QTest::newRow("changed since the scan") << int(C::changedSinceScan) << "docs" << "" << true;
    QTest::newRow("missing") << int(C::missing) << "docs" << "" << true;
    // A plain failure carries its message to the user but offers no rescan.
    QTest::newRow("failed") << int(C::failed) << "" << "No application opens it." << true;
}

// Reports an outcome to the model as if an action on docs/notes.txt had ended with it, then checks
// whether a problem is shown and with what content.
void CommandTableTest::itemActionOutcomes() {
    QFETCH(int, outcome);
    QFETCH(QString, rescanPath);
    QFETCH(QString, message);
    QFETCH(bool, problem);
    TableFixture fixture;
    const auto tree = fixture.model->activeScan()->tree;
    // The node goes together with its tree, because a node number means something only within the
    // tree it came from.
    fixture.model->reportRevealOutcome({ActionOutcome::Case(outcome), message}, ActingNode{fixture.node("docs/notes.txt"), tree});
    QCOMPARE(fixture.model->actionProblem().has_value(), problem);
    // Without a problem there is nothing to dereference below.
    if (!problem) return;
    const ActionProblem& shown = *fixture.model->actionProblem();
    // value_or makes an absent path and an empty one count as the same.
    QCOMPARE(shown.rescanPath.value_or(""), rescanPath.isEmpty() ? std::string() : fixture.path(rescanPath.toStdString()));
    QCOMPARE(shown.message.value_or(""), message);
    // The item's path is listed only when there is a message, which among these rows is the failed
    // one.
    QCOMPARE(shown.paths, message.isEmpty() ? std::vector<std::string>{}
                                            : std::vector<std::string>{fixture.path("docs/notes.txt")});
}

// A file is rescanned through its folder, so docs/notes.txt gives docs, while the folder movies
// gives itself. The third run happens offline with movies still selected; if it got through,
// movies would be recorded twice.
void CommandTableTest::rescanOfAFileRescansItsFolder() {
    TableFixture fixture;
    fixture.explore({"docs/notes.txt"});
    fixture.run("rescanFolder");
    fixture.explore({"movies"});
    fixture.run("rescanFolder");
    fixture.offline = true;
    fixture.run("rescanFolder");
    QCOMPARE(fixture.rescans, (std::vector<std::string>{fixture.path("docs"), fixture.path("movies")}));
    // Being offline is not reported as a problem.
    QVERIFY(!fixture.model->actionProblem());
}

// Covers the two ways of copying: a single Explore item through the item actions, then several
// items and insight rows through the model's own pasteboard.
void CommandTableTest::copyingPathsAndNames() {
    TableFixture fixture;
    fixture.explore({"Tool.app"});
    fixture.run("copyPath");
    QCOMPARE(fixture.itemPasteboard->text(), QString::fromStdString(fixture.path("Tool.app")));
    fixture.run("copyPathForTerminal");
    // The form for the terminal is the same path wrapped in single quotes.
    QCOMPARE(fixture.itemPasteboard->text(), QString::fromStdString("'" + fixture.path("Tool.app") + "'"));
    fixture.offline = true; // offline: the pasteboard stays as it was
    fixture.explore({"docs"});
    fixture.run("copyPath");
    // Still the quoted path of Tool.app, although docs is selected now.
    QCOMPARE(fixture.itemPasteboard->text(), QString::fromStdString("'" + fixture.path("Tool.app") + "'"));
    fixture.offline = false;

    // With two items selected, paths and names are joined by a newline, the also-selected item
    // first and the primary one last.
    fixture.explore({"a.mov", "docs"});
    fixture.run("copyPath");
    QCOMPARE(fixture.model->pasteboard->text(), QString::fromStdString(fixture.path("a.mov") + "\n" + fixture.path("docs")));
    fixture.run("copyName");
    QCOMPARE(fixture.model->pasteboard->text(), QString("a.mov\ndocs"));

    // From here the copy commands read the insight rows instead of the Explore selection, which
    // this test leaves as it was.
    fixture.model->setDestination(Destination::insight(InsightKind::largestFiles));
    InsightRow a, b;
    a.setName("a.mov");
    a.setPath(fixture.path("a.mov"));
    b.setName("notes.txt");
    b.setPath(fixture.path("docs/notes.txt"));
    fixture.model->setInsightSelection({a, b});
    fixture.run("copyPath");
    QCOMPARE(fixture.model->pasteboard->text(), QString::fromStdString(fixture.path("a.mov") + "\n" + fixture.path("docs/notes.txt")));
    fixture.run("copyName");
    QCOMPARE(fixture.model->pasteboard->text(), QString("a.mov\nnotes.txt"));
}

void CommandTableTest::layoutsHistoryAndPalette() {
    TableFixture fixture;
    // The reference stays valid throughout the test, as later fixture.explore() calls change the
    // selection on this same view model.
    ExploreViewModel& explore = fixture.explore();
    fixture.run("viewMap");
    QCOMPARE(explore.layout(), ExploreLayout::map);
    int told = 0;
    // Connected only after the first viewMap, so the count covers just the repeated one.
    QObject::connect(&explore.observation, &ObservationRegistrar::changed, [&told](int) { ++told; });
    fixture.run("viewMap"); // already shown: saved again, nobody told
    QCOMPARE(told, 0);
    QCOMPARE(fixture.defaults->value("explore.layout").toString(), QString("map"));

    // Zooming in needs a selected folder. The steps then visit root, docs, root, docs and root,
    // with two runs in between that must change nothing.
    fixture.explore({"docs"});
    fixture.run("zoomIn");
    QCOMPARE(explore.focusPath(), fixture.path("docs"));
    fixture.run("back");
    QCOMPARE(explore.focusPath(), fixture.path(""));
    fixture.run("back"); // at the first entry: nothing
    QCOMPARE(explore.focusPath(), fixture.path(""));
    // Still reaches docs, so the back without effect just before has not dropped the entry ahead.
    fixture.run("forward");
    QCOMPARE(explore.focusPath(), fixture.path("docs"));
    fixture.run("zoomOut");
    QCOMPARE(explore.focusPath(), fixture.path(""));
    fixture.run("zoomOut"); // at the root: nothing
    QCOMPARE(explore.focusPath(), fixture.path(""));

    fixture.run("find");
    QVERIFY(fixture.model->isPaletteOpen());
    // Closed again, or the check after commandBar would pass on the palette that find opened.
    fixture.model->closePalette();
    fixture.run("commandBar");
    QVERIFY(fixture.model->isPaletteOpen());
}

// Starts with docs already expanded, to show that the package is added to the expanded paths and
// does not replace them.
void CommandTableTest::showPackageContentsExpandsIt() {
    TableFixture fixture;
    ExploreViewModel& explore = fixture.explore({"Tool.app"});
    explore.setExpandedPaths({fixture.path("docs")});
    fixture.run("showPackageContents");
    QCOMPARE(explore.expandedPaths(), (std::set<std::string>{fixture.path("docs"), fixture.path("Tool.app")}));
}

// Runs the commands that mainly change the destination or raise a request. The fixture has no
// updater, so checkForUpdates must return without touching one.
void CommandTableTest::welcomeAndUpdates() {
    TableFixture fixture;
    fixture.run("showWelcome");
    QVERIFY(fixture.model->welcomeRequested());
    fixture.run("checkForUpdates"); // no updater: nothing
    fixture.run("goReviewTray");
    QCOMPARE(fixture.model->destination(), Destination::reviewTray());
    fixture.run("showAllDuplicates");
    QCOMPARE(fixture.model->destination(), Destination::insight(InsightKind::duplicates));
    // Selects the folder to search and also leaves the duplicates page, so that the last check
    // proves findDuplicatesHere goes there itself.
    fixture.explore({"docs"});
    fixture.run("findDuplicatesHere");
    // Only the newest entry of the call log is compared, so earlier calls to the coordinators do
    // not matter.
    QCOMPARE(fixture.calls->back(), "insights.checkDuplicates " + fixture.path("docs"));
    QCOMPARE(fixture.model->destination(), Destination::insight(InsightKind::duplicates));
}
