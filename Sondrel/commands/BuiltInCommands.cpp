/*
 * Builds the list of built-in commands, pairing each with a test for whether it can run and an
 * action that runs it. Tests and actions keep no state: they read the model anew when called, so
 * many actions check again what their test has already checked. An item action fixes the node and
 * its tree when it is called, works in a later GUI-thread task and hands the outcome back to the
 * model. Commands that need typed text have an idle plain action and do their work once the text
 * is submitted.
 */
#include "Sondrel/commands/CommandRegistry.h"

#include <QCoreApplication>
#include <QPointer>

#include "Sondrel/commands/FullPaths.h"
#include "Sondrel/commands/ShortcutTable.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/support/paths/ShellEscaper.h"

namespace Sondrel {

namespace {

// These are free functions without a class to name the translation context, so it is given by
// hand. Translations are found under this exact name.
QString tr(const char* text) { return QCoreApplication::translate("BuiltInCommands", text); }

using Test = AppCommand::Test;
using Action = AppCommand::Action;
// An item operation: acts on (node, tree) and hands its outcome to the callback, perhaps later.
using Operation = std::function<void(ItemActions&, int32_t, ItemActions::Tree, ItemActions::Done)>;
using SyncOperation = std::function<ActionOutcome(ItemActions&, int32_t, const Tarnwick::ScanTree&)>;

// Gives a synchronous operation the shape of one that may finish later: it calls done as soon as
// the operation returns, before the wrapper itself returns.
Operation now(SyncOperation operation) {
    return [operation = std::move(operation)](ItemActions& actions, int32_t node, ItemActions::Tree tree,
                                              ItemActions::Done done) { done(operation(actions, node, *tree)); };
}

// --- enabled tests ---

bool always(AppModel&) { return true; }

// Enough for what can be answered from the scan alone, such as Info; the root may be unavailable.
bool itemPresent(AppModel& model) { return model.itemActions && model.actingNode().has_value(); }

// For operations that need the item itself and not only its record in the scan.
bool itemAvailable(AppModel& model) { return itemPresent(model) && !model.isActiveRootUnavailable(); }

bool actingFlagsContain(AppModel& model, Tarnwick::NodeFlags flag) {
    // No acting item gives false, so callers need no test of their own before asking for a flag.
    const auto acting = model.actingNode();
    return acting && acting->tree->flags(acting->node).contains(flag);
}

bool folderItemAvailable(AppModel& model) {
    return itemAvailable(model) && actingFlagsContain(model, Tarnwick::NodeFlags::directory);
}

bool packageItemAvailable(AppModel& model) {
    return itemAvailable(model) && actingFlagsContain(model, Tarnwick::NodeFlags::package);
}

// Needs a scanner as well as a scan, unlike the export tests, which ask for the scan only.
bool scanOpen(AppModel& model) { return model.scanner() != nullptr && model.activeScan().has_value(); }

// A model without a scanner counts as not scanning.
bool isScanning(AppModel& model) { return model.scanner() != nullptr && model.scanner()->isScanning(); }

bool onExplore(AppModel& model) { return model.destination().kind() == Destination::Case::explore; }

bool exploreShown(AppModel& model) { return onExplore(model) && model.activeExploreModel() != nullptr; }

bool paletteAllowed(AppModel& model) { return model.settings().onboardingCompleted && !model.welcomeRequested(); }

// --- actions ---

// Runs an item operation on the acting node and tree as they are now, in a GUI-thread task of its
// own, and turns its outcome into what the user sees.
Action itemAction(Operation operation) {
    return [operation = std::move(operation)](AppModel& model) {
        // Read when the command is called and not inside the task, so a selection that changes in
        // between doesn't move the operation to another item.
        const auto acting = model.actingNode();
        if (!model.itemActions || !acting) return;
        // The model may be destroyed before the task runs, so it is held by a guarded pointer. The
        // node travels with its tree, because a node number means nothing in another tree. The
        // operation is copied, as the same action can be called again.
        model.guiExecutor().run([guard = QPointer<AppModel>(&model), actions = model.itemActions,
                                 node = acting->node, tree = acting->tree, operation] {
            operation(*actions, node, tree, [guard, node, tree](ActionOutcome outcome) {
                // An outcome that arrives after the model is gone is dropped.
                if (guard) guard->reportRevealOutcome(outcome, ActingNode{node, tree});
            });
        });
    };
}

ActionOutcome rescanFolder(ItemActions& actions, int32_t node, const Tarnwick::ScanTree& tree) {
    const auto& callbacks = actions.callbacks();
    // Each callback is optional and tested before it is called. Offline is asked first, so nothing
    // is started for an offline item.
    if (callbacks.isOffline && callbacks.isOffline()) return ActionOutcome::of(ActionOutcome::Case::offline);
    int32_t folder = node;
    // A file stands for its folder: "/a/b.txt" rescans "/a". An item without a parent stands for
    // itself.
    if (!tree.flags(node).contains(Tarnwick::NodeFlags::directory)) folder = tree.parent(node).value_or(node);
    if (callbacks.onRescan) callbacks.onRescan(tree.fullPath(folder));
    return ActionOutcome::of(ActionOutcome::Case::done);
}

// Copies the item's path (through `form`) to the item actions' pasteboard.
Operation copyOnePath(std::function<std::string(const std::string&)> form) {
    return now([form = std::move(form)](ItemActions& actions, int32_t node, const Tarnwick::ScanTree& tree) {
        const auto& callbacks = actions.callbacks();
        if (callbacks.isOffline && callbacks.isOffline()) return ActionOutcome::of(ActionOutcome::Case::offline);
        // Without a pasteboard nothing is copied, yet the outcome is done and the user sees no
        // problem.
        if (callbacks.pasteboard) {
            const std::string text = form(tree.fullPath(node));
            callbacks.pasteboard->clear();
            callbacks.pasteboard->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        }
        return ActionOutcome::of(ActionOutcome::Case::done);
    });
}

void setLayout(AppModel& model, ExploreLayout layout) {
    ExploreViewModel* explore = model.activeExploreModel();
    if (explore == nullptr) return;
    // Choosing the layout already shown is not skipped: it is stored as the user's choice, with no
    // switch to make.
    if (explore->layout() == layout)
        explore->storeLayout(layout);
    else
        explore->setLayout(layout);
}

void openPalette(AppModel& model) {
    // An open palette is left alone, so what is typed in it stays.
    if (!model.isPaletteOpen()) model.setIsPaletteOpen(true);
}

void showPackageContents(AppModel& model) {
    ExploreViewModel* explore = model.activeExploreModel();
    const auto acting = model.actingNode();
    // The node may be expanded only in the tree it came from; if Explore shows another tree, the
    // number would pick an unrelated item.
    if (explore == nullptr || !acting || explore->tree() != acting->tree) return;
    // Starts from what is expanded now, so that the folders already open are part of the list
    // handed over along with the package.
    std::unordered_set<int32_t> expanded = explore->expandedNodes();
    expanded.insert(acting->node);
    const std::vector<std::string> paths = fullPaths(expanded, *acting->tree);
    explore->setExpandedPaths({paths.begin(), paths.end()});
}

void copyPath(AppModel& model) {
    // Several rows win over several nodes, and a single item is left for last, where it goes
    // through the item actions and reports its outcome. The command's test names the same three
    // cases, so a change here needs one there.
    if (model.actingInsightRows().size() > 1)
        model.copyRowPaths();
    else if (model.exploreSelectedNodes().size() > 1)
        model.copyExplorePaths();
    else
        itemAction(copyOnePath([](const std::string& path) { return path; }))(model);
}

// The entries below are filled in by position, so the order of these fields is the order of the
// values in each entry.
struct Row {
    const char* id;
    QString title;
    const char* symbol;
    CommandMenuID menu;
    Test isEnabled;
    Action perform;
};

AppCommand make(const ShortcutTable& keys, Row row) {
    AppCommand command;
    command.id = row.id;
    command.title = std::move(row.title);
    command.symbol = row.symbol;
    // The shortcut is found by the id, so a renamed command loses it unless the table is changed
    // too. Other code uses ids as well: the palette asks for "filterByExtension" by name.
    command.shortcut = keys.shortcut(row.id);
    command.isEnabled = std::move(row.isEnabled);
    command.perform = std::move(row.perform);
    command.menu = row.menu;
    return command;
}

AppCommand withText(AppCommand command, QString prompt, AppCommand::TextAction action) {
    command.argument = CommandArgument::text(std::move(prompt));
    // An action that does nothing, and not an empty function, which would throw when called. The
    // text goes to performText, called once the palette has closed.
    command.perform = [](AppModel&) {};
    command.performText = std::move(action);
    return command;
}

// Fills the action's place in a row whose real work is given to withText, which replaces it.
void nothing(AppModel&) {}

// One export at a time: the export commands rest while report data is being made.
bool listExportable(AppModel& model) { return !model.isExporting() && model.listForExport().has_value(); }

bool reportExportable(AppModel& model) { return !model.isExporting() && model.activeScan().has_value(); }

// The picture is of Explore's map on Explore and of the Overview elsewhere; each needs its model.
bool imageSourceReady(AppModel& model) {
    // Tested for both screens, so the line below is left with the one question of which model must
    // exist.
    if (model.isExporting() || !model.activeScan()) return false;
    return onExplore(model) ? model.activeExploreModel() != nullptr : model.overviewModel() != nullptr;
}

} // namespace

std::vector<AppCommand> CommandRegistry::builtInCommands() { return builtInCommands(ShortcutTable::linux()); }

std::vector<AppCommand> CommandRegistry::builtInCommands(const ShortcutTable& keys) {
    using M = CommandMenuID;
    const PlatformWording wording = PlatformWording::linux();
    std::vector<AppCommand> commands;
    // The table is held by reference, which is enough as it is only read while the list is built;
    // the commands keep copies of their shortcuts.
    const auto add = [&](Row row) { commands.push_back(make(keys, std::move(row))); };

    add({"openInFinder", tr("Open"), "arrow.up.forward.app", M::file, itemAvailable,
         itemAction([](ItemActions& a, int32_t n, ItemActions::Tree t, ItemActions::Done d) { a.open(n, t, d); })});
    add({"showInFinder", tr("Show in %1").arg(wording.fileManagerTitle), "folder", M::file, itemAvailable,
         itemAction([](ItemActions& a, int32_t n, ItemActions::Tree t, ItemActions::Done d) { a.showInFinder(n, *t, d); })});
    add({"openInTerminal", tr("Open in Terminal"), "terminal", M::file, folderItemAvailable,
         itemAction(now([](ItemActions& a, int32_t n, const Tarnwick::ScanTree& t) { return a.openInTerminal(n, t); }))});
    add({"quickLook", tr("Quick Look"), "eye", M::file, itemAvailable,
         itemAction([](ItemActions& a, int32_t n, ItemActions::Tree t, ItemActions::Done d) { a.quickLook(n, t, d); })});
    // Asks only that the item is present, so the panel also opens for a scan whose root is
    // unavailable. It sets the panel directly, without a task or an outcome.
    add({"info", tr("Info"), "info.circle", M::file, itemPresent, [](AppModel& model) {
             const auto acting = model.actingNode();
             // The selection may have changed since the test was asked, so both are checked again.
             if (!model.itemActions || !acting) return;
             InfoPanelModel info = model.itemActions->infoPanelModel(acting->node, *acting->tree);
             // The date the folder table shows for the same file, from the same source.
             if (model.lastOpenedCache && !model.isActiveRootUnavailable())
                 info.lastOpened = model.lastOpenedCache->lastOpened(info.path);
             model.setInfoPanel(std::move(info));
         }});
    // Rests while a scan runs, and goes to the parent folder when the item is a file.
    add({"rescanFolder", tr("Rescan This Folder"), "arrow.clockwise", M::file,
         [](AppModel& model) { return itemAvailable(model) && !isScanning(model); }, itemAction(now(rescanFolder))});
    add({"excludeFromScans", tr("Exclude from Scans…"), "minus.circle", M::file, itemAvailable,
         itemAction(now([](ItemActions& a, int32_t n, const Tarnwick::ScanTree& t) { return a.excludeFromScans(n, t); }))});
    add({"showPackageContents", tr("Show Package Contents"), "shippingbox", M::file, packageItemAvailable,
         showPackageContents});
    // Works on the selected rows and not on the one acting node, so several items can be added at
    // once.
    add({"addToReviewTray", tr("Add to Review Tray"), "tray.and.arrow.down", M::file,
         [](AppModel& model) { return !model.selectionRows().empty(); },
         [](AppModel& model) { model.addSelectionToTray(); }});
    add({"moveToBin", tr("Move to Bin…"), "trash", M::file, [](AppModel& model) { return model.canMoveToBin(); },
         [](AppModel& model) { model.moveToBin(); }});
    // Needs no open scan, only a scanner that is idle and a user who is past the welcome.
    add({"scanFolder", tr("Scan Folder…"), "folder.badge.plus", M::file,
         [](AppModel& model) { return model.scanner() != nullptr && paletteAllowed(model) && !isScanning(model); },
         [](AppModel& model) { model.chooseFolderToScan(); }});
    add({"exportCSV", tr("Export List as CSV…"), "tablecells", M::file, listExportable,
         [](AppModel& model) { model.exportListAsCSV(); }});
    add({"exportPDF", tr("Export PDF Report…"), "doc.richtext", M::file, reportExportable,
         [](AppModel& model) { model.exportPDFReport(); }});
    add({"exportImage", tr("Export Image…"), "photo", M::file, imageSourceReady,
         [](AppModel& model) { model.exportImage(); }});
    add({"copyImage", tr("Copy Image"), "photo.on.rectangle", M::file, imageSourceReady,
         [](AppModel& model) { model.copyImage(); }});

    add({"copyName", tr("Copy Name"), "textformat", M::edit,
         [](AppModel& model) { return !model.actingNames().empty(); }, [](AppModel& model) { model.copyActingNames(); }});
    add({"copyPath", tr("Copy Path"), "doc.on.doc", M::edit,
         [](AppModel& model) {
             // Several items need no available root, since their paths are copied from what the
             // scan already holds. A single one must pass the item test.
             return itemAvailable(model) || model.actingInsightRows().size() > 1 ||
                    model.exploreSelectedNodes().size() > 1;
         },
         copyPath});
    add({"copyPathForTerminal", tr("Copy Path for Terminal"), "terminal", M::edit, itemAvailable,
         itemAction(copyOnePath([](const std::string& path) { return Tarnwick::ShellEscaper::quote(path); }))});
    add({"find", tr("Find"), "magnifyingglass", M::edit, paletteAllowed, openPalette});
    // Added by hand and not through add, because withText has to change the finished command
    // first.
    commands.push_back(withText(make(keys, {"filterByExtension", tr("Filter by Extension…"),
                                            "line.3.horizontal.decrease.circle", M::edit, scanOpen, nothing}),
                                wording.extensionExample, [](AppModel& model, const QString& text) {
                                    QPointer<AppModel> guard(&model);
                                    // Filters in a task of its own. The text is captured as a
                                    // copy, since the reference ends with this call, and the model
                                    // is guarded because it may be gone by then.
                                    model.guiExecutor().run([guard, text] {
                                        if (guard) guard->filterByExtension(text.toStdString());
                                    });
                                }));

    // One command for each file kind, in the order of that list, and all resting until a scan is
    // open.
    for (Tarnwick::FileKind kind : Tarnwick::allFileKinds) commands.push_back(AppCommand::filterByType(kind, scanOpen));

    add({"viewMap", tr("Map"), "square.grid.3x3", M::view, exploreShown,
         [](AppModel& model) { setLayout(model, ExploreLayout::map); }});
    add({"viewSplit", tr("Split"), "rectangle.split.1x2", M::view, exploreShown,
         [](AppModel& model) { setLayout(model, ExploreLayout::split); }});
    add({"viewList", tr("List"), "list.bullet.indent", M::view, exploreShown,
         [](AppModel& model) { setLayout(model, ExploreLayout::list); }});
    add({"commandBar", tr("Command Bar"), "command", M::view, paletteAllowed, openPalette});

    // Index 0 is the first history entry, with nothing before it. exploreShown comes first, as it
    // makes sure that there is a model to ask.
    add({"back", tr("Back"), "chevron.backward", M::go,
         [](AppModel& model) { return exploreShown(model) && model.activeExploreModel()->historyIndex() > 0; },
         [](AppModel& model) {
             if (ExploreViewModel* explore = model.activeExploreModel()) explore->goBack();
         }});
    add({"forward", tr("Forward"), "chevron.forward", M::go,
         [](AppModel& model) {
             if (!exploreShown(model)) return false;
             const ExploreViewModel& explore = *model.activeExploreModel();
             // With three entries, index 1 can go forward and index 2 cannot. The size is cast
             // before 1 is taken off, as an empty history would wrap to a huge number; as an int
             // it gives -1 and the test fails.
             return explore.historyIndex() < int(explore.history().size()) - 1;
         },
         [](AppModel& model) {
             if (ExploreViewModel* explore = model.activeExploreModel()) explore->goForward();
         }});
    // Moves within the scan's own tree, so it works even while the root is unavailable.
    add({"zoomIn", tr("Zoom into Folder"), "arrow.down.right.and.arrow.up.left", M::go,
         [](AppModel& model) { return onExplore(model) && actingFlagsContain(model, Tarnwick::NodeFlags::directory); },
         [](AppModel& model) {
             ExploreViewModel* explore = model.activeExploreModel();
             const auto acting = model.actingNode();
             // Compared again here, so that a node of another tree never becomes the focus.
             if (explore != nullptr && acting && explore->tree() == acting->tree) explore->focusNode(acting->node);
         }});
    // Enabled on Explore even without a model; the action then does nothing.
    add({"zoomOut", tr("Enclosing Folder"), "arrow.up", M::go, onExplore, [](AppModel& model) {
             if (ExploreViewModel* explore = model.activeExploreModel()) explore->zoomOut();
         }});
    // Calls the model directly, without a task; a path that isn't in the scan is reported by
    // goToPath.
    commands.push_back(withText(make(keys, {"goTo", tr("Go to…"), "arrow.right.circle", M::go, scanOpen, nothing}),
                                wording.goToExample,
                                [](AppModel& model, const QString& text) { model.goToPath(text); }));
    add({"findDuplicatesHere", tr("Find Duplicates in This Folder"), "plus.square.on.square", M::go,
         [](AppModel& model) {
             // A coordinator is asked for because without one findDuplicates would show the screen
             // but start no check.
             return model.insights() != nullptr && actingFlagsContain(model, Tarnwick::NodeFlags::directory);
         },
         [](AppModel& model) {
             // The folder is passed on as a full path, so the check does not depend on this tree
             // or its node numbers.
             if (const auto acting = model.actingNode()) model.findDuplicates(acting->tree->fullPath(acting->node));
         }});
    {
        // Unlike the text commands this one keeps a working action: the model's folder picker asks
        // for the folder, so nothing has to be typed.
        AppCommand findIn = make(keys, {"findDuplicatesIn", tr("Find Duplicates in…"), "plus.square.on.square", M::go,
                                        scanOpen, [](AppModel& model) { model.findDuplicatesInChosenFolder(); }});
        findIn.argument = CommandArgument::folder();
        commands.push_back(std::move(findIn));
    }

    // Needs both the user's setting and an updater; the action asks for the updater again before
    // using it.
    add({"checkForUpdates", tr("Check for Updates…"), "arrow.triangle.2.circlepath", M::app,
         [](AppModel& model) { return model.settings().checkForUpdates && model.updater != nullptr; },
         [](AppModel& model) {
             if (model.updater) model.updater->checkNow();
         }});
    // Requesting the welcome makes paletteAllowed false, so Find, Command Bar and Scan Folder rest
    // until the request is withdrawn.
    add({"showWelcome", tr("Show Welcome"), "hand.wave", M::help, always,
         [](AppModel& model) { model.setWelcomeRequested(true); }});
    add({"reportProblem", tr("Report a Problem…"), "exclamationmark.bubble", M::help, always,
         [](AppModel& model) { model.reportProblem(); }});
    // Only goes to the screen: unlike the two folder commands above, it sets no folder as scope
    // and starts no check here.
    add({"showAllDuplicates", tr("Show All Duplicates"), "plus.square.on.square", M::go, always,
         [](AppModel& model) { model.navigate(Destination::insight(InsightKind::duplicates)); }});
    add({"goOverview", tr("Overview"), "gauge.medium", M::go, always,
         [](AppModel& model) { model.navigate(Destination::overview()); }});
    add({"goExplore", tr("Explore"), "square.grid.3x3.square", M::go, always,
         [](AppModel& model) { model.navigate(Destination::explore()); }});
    add({"goReviewTray", tr("Review Tray"), "tray", M::go, always,
         [](AppModel& model) { model.navigate(Destination::reviewTray()); }});

    // One command for each insight screen, added last and in the order of that list.
    for (InsightKind kind : allInsightKinds) commands.push_back(AppCommand::goInsight(kind));
    return commands;
}

} // namespace Sondrel
