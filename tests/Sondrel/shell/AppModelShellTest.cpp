/*
 * Checks the layer that turns the application model into what the window shows. Each test sets
 * values on a real AppModel backed by an in-memory settings store, then reads the result through
 * AppModelShell: the empty state of a destination, titles, sidebar totals and the Explore screen's
 * inputs. No scan coordinator is set, so no scan runs; where scan data is needed, a sample result
 * is put straight into the model.
 */
#include "Sondrel/shell/AppModelShellTest.h"

#include <memory>

#include <QMenu>
#include <QtTest>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using Case = EmptyStateKind::Case;

void AppModelShellTest::emptyStateOfTheDestination() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    Tarnwick::SavedScanSummary saved;
    saved.root = Tarnwick::ScanRoot::startupDisk();
    // The last column is the expected answer, where nullopt means that the destination shows its
    // normal content. A problem wins over saved scans, loading suppresses the "no scan yet" state,
    // and the review tray and scanning destinations have no empty state even without a scan. With
    // saved scans but none open, Overview has no empty state while an insight reports scanNotOpen.
    const struct {
        Destination destination;
        bool savedScans;
        bool loading;
        std::optional<EmptyStateKind> problem;
        std::optional<EmptyStateKind> state;
    } table[] = {
        {Destination::overview(), false, false, std::nullopt, EmptyStateKind(Case::noScanYet)},
        {Destination::explore(), false, false, std::nullopt, EmptyStateKind(Case::noScanYet)},
        {Destination::insight(InsightKind::duplicates), true, false, std::nullopt, EmptyStateKind(Case::scanNotOpen)},
        {Destination::overview(), true, false, std::nullopt, std::nullopt},
        {Destination::overview(), true, false, EmptyStateKind(Case::scanFailed), EmptyStateKind(Case::scanFailed)},
        {Destination::explore(), false, true, std::nullopt, std::nullopt},
        {Destination::reviewTray(), false, false, std::nullopt, std::nullopt},
        {Destination::scanning(), false, false, std::nullopt, std::nullopt},
    };
    // One model serves all rows, so each setter is called every time; skipping one would let a
    // value from the row before leak in.
    for (const auto& row : table) {
        model.setDestination(row.destination);
        model.setSavedScans(row.savedScans ? std::vector{saved} : std::vector<Tarnwick::SavedScanSummary>{});
        model.setIsLoadingSavedScans(row.loading);
        model.setScanProblem(row.problem);
        QVERIFY2(AppModelShell::emptyState(model) == row.state, row.destination.description().c_str());
    }
}

void AppModelShellTest::windowReadsFollowTheModel() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    AppModelShell shell(model, std::nullopt);
    shell.navigate(Destination::insight(InsightKind::emptyFolders));
    QVERIFY(shell.destination() == Destination::insight(InsightKind::emptyFolders));
    QCOMPARE(shell.destinationTitle(), QStringLiteral("Empty folders"));
    // The model holds no scan, so there is nothing to select or copy, and copySelectedNames
    // reports false.
    QVERIFY(!shell.stripShown());
    QVERIFY(!shell.canCopy());
    QVERIFY(!shell.copySelectedNames());
    QVERIFY(!shell.windowValues().scanBusy);
    // Without a scan coordinator nothing is scanned.
    QVERIFY(!shell.openPaths({"/tmp"}));
    shell.setSettingsRequested(true);
    QVERIFY(shell.settingsRequested());
    // The shell converts the model's InsightTotal into the sidebar's own Total type; 5,000 bytes
    // must arrive unchanged.
    model.setInsightTotals({{InsightKind::duplicates, InsightTotal::bytes(5'000)}});
    QCOMPARE(shell.sidebarInputs().insightTotals.at(InsightKind::duplicates), SidebarInputs::Total::ofBytes(5'000));
}

// A right-click on Explore gets the one-item menu of the registry's commands and selects the item;
// a node of another tree gets an empty menu and leaves the selection.
void AppModelShellTest::exploreOffersTheItemMenu() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    // Scans are keyed by root, and the active root must be one of those keys for Explore to have
    // something to show.
    model.setScans({{sample.root, sample}});
    model.setActiveRoot(sample.root);
    AppModelShell shell(model, std::nullopt);
    const std::optional<ExploreInputs> inputs = shell.exploreInputs();
    QVERIFY(inputs.has_value());
    QVERIFY(static_cast<bool>(inputs->contextMenu));
    const Tarnwick::ScanTree& tree = *sample.tree;
    // Node 0 is the top of the tree; its first child is a valid item to click.
    const int32_t child = tree.children(0).front();
    // The callback hands over ownership of the menu, so it is held in a unique_ptr.
    const std::unique_ptr<QMenu> menu(inputs->contextMenu(child));
    QVERIFY(menu != nullptr);
    QVERIFY(!menu->actions().isEmpty());
    QCOMPARE(inputs->model->selectedNodes(), std::vector<int32_t>{child});
    // Valid nodes run from 0 to nodeCount() - 1, so this index is one past the end. The menu is
    // still non-null, only empty.
    const std::unique_ptr<QMenu> outside(inputs->contextMenu(tree.nodeCount()));
    QVERIFY(outside->actions().isEmpty());
    QCOMPARE(inputs->model->selectedNodes(), std::vector<int32_t>{child});
}
