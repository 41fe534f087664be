/*
 * Checks which views an insight screen is made of and how they follow the model, along with the
 * skeleton and placeholder screens. Each screen test fills an AppModel, and a fake insights
 * coordinator where a duplicates phase is needed, builds the screen on it and then changes the
 * model. Updates may arrive through the event loop, so the tests poll with the QTRY macros after a
 * change. Several tests also compare view pointers, since an existing view must be fed new data
 * and not replaced.
 */
#include "Sondrel/shell/InsightScreenTest.h"

#include <QLabel>
#include <QtTest>

#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/insights/view/InsightPathBar.h"
#include "Sondrel/insights/InsightTableDataSource.h"
#include "Sondrel/insights/view/InsightTableView.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/shell/DestinationPlaceholder.h"
#include "Sondrel/shell/InsightScreen.h"
#include "Sondrel/shell/OverviewSkeleton.h"
#include "Sondrel/shell/PlaceholderScreen.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Phase = DuplicatesPhase::Case;

namespace {

// The path serves as both of the first two fields, so rows with different paths differ in each.
InsightRow rowAt(const std::string& path) { return InsightRow{path, path, 1, {}, {}, std::nullopt}; }

QStringList parts(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names) list << QString::fromLatin1(name);
    return list;
}

// The class of each shown part, in order, against the names the screen gives them.
QStringList shownClasses(const InsightScreen& screen) {
    // Only direct children carrying a partName property count as parts; other helper widgets are
    // skipped. The class name comes from the meta-object with its namespace, which is removed to
    // match the names in parts().
    QStringList classes;
    for (QWidget* child : screen.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->property("partName").isValid())
            classes << QString::fromLatin1(child->metaObject()->className()).remove(QStringLiteral("Sondrel::"));
    return classes;
}

// Each copy counts 10 and one copy is kept, so two paths free 10 and three free 20. The list must
// not be empty, as size() - 1 is unsigned and would wrap round.
DuplicateGroupRow groupOf(const std::string& id, std::vector<std::string> paths) {
    DuplicateGroupRow group{id, id, 10, {}, 10 * (paths.size() - 1), false, true, std::nullopt};
    for (const std::string& path : paths) group.copies.push_back(rowAt(path));
    return group;
}

} // namespace

void InsightScreenTest::branchesFollowTheModel() {
    const std::vector<InsightRow> rows{rowAt("/data/a")};
    // An entry of nullopt means that the insight was never computed, which gives the computing
    // view. An empty list means that it was computed and found nothing, which gives the empty
    // state, unless empty files exist, in which case the table stays. For duplicates the phase
    // picks the middle view, and the filter bar goes away both before a check and without a
    // coordinator.
    const struct {
        const char* name;
        InsightKind kind;
        std::optional<DuplicatesPhase> phase; // nothing: no insights coordinator
        std::optional<std::vector<InsightRow>> entry;
        bool emptyFiles;
        QStringList parts;
    } table[] = {
        {"duplicates before a check", InsightKind::duplicates, DuplicatesPhase::of(Phase::notChecked), std::nullopt, false,
         parts({"EmptyStateView", "InsightPathBar"})},
        {"duplicates during a check", InsightKind::duplicates, DuplicatesPhase::checking({4, 1, 10}), rows, false,
         parts({"DuplicatesFilterBar", "DuplicatesCheckingView", "InsightPathBar"})},
        {"duplicates after a check", InsightKind::duplicates, DuplicatesPhase::of(Phase::done), rows, false,
         parts({"DuplicatesFilterBar", "DuplicatesView", "InsightPathBar"})},
        {"duplicates failed", InsightKind::duplicates, DuplicatesPhase::of(Phase::failed), rows, false,
         parts({"DuplicatesFilterBar", "EmptyStateView", "InsightPathBar"})},
        {"duplicates without a coordinator", InsightKind::duplicates, std::nullopt, rows, false,
         parts({"DuplicatesView", "InsightPathBar"})},
        {"by type", InsightKind::byType, std::nullopt, rows, false, parts({"InsightTableView"})},
        {"empty folders with only empty files", InsightKind::emptyFolders, std::nullopt, std::vector<InsightRow>{}, true,
         parts({"ListAreaBar", "InsightTableView", "InsightPathBar"})},
        {"never computed", InsightKind::largestFiles, std::nullopt, std::nullopt, false,
         parts({"ListAreaBar", "InsightComputingView", "InsightPathBar"})},
        {"clutter", InsightKind::developerClutter, std::nullopt, rows, false, parts({"ClutterView", "InsightPathBar"})},
        {"nothing found", InsightKind::oldInstallers, std::nullopt, std::vector<InsightRow>{}, false,
         parts({"EmptyStateView", "InsightPathBar"})},
    };
    for (const auto& row : table) {
        // A new model for each row keeps the rows and phase of the one before from showing
        // through.
        AppModel model(std::make_shared<MemoryDefaultsStore>());
        auto calls = makeCallLog();
        // Without a phase the model gets no coordinator at all, which is a case of its own and not
        // the same as notChecked.
        if (row.phase) {
            auto insights = std::make_shared<FakeInsightsCoordinator>(&model, calls);
            insights->setDuplicatesPhase(*row.phase);
            model.setInsights(insights);
        }
        if (row.entry) model.setInsightRows({{row.kind, sharedRows(*row.entry)}});
        // What matters is that the list isn't empty; the row itself is borrowed from the table's
        // data.
        if (row.emptyFiles) model.setEmptyFiles(sharedRows(rows));
        InsightScreen screen(model, row.kind);
        // Compares the names the screen reports; the check below compares the widgets that were
        // really made.
        QVERIFY2(screen.parts() == row.parts, qPrintable(QString::fromLatin1(row.name) + u':' + screen.parts().join(u',')));
        // Every part is the real view of its name, no stand-in.
        QVERIFY2(shownClasses(screen) == row.parts, qPrintable(QString::fromLatin1(row.name) + u':' + shownClasses(screen).join(u',')));
    }
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    // Only the start of the help is fixed here; for duplicates the whole text is compared with the
    // Linux wording as well.
    QVERIFY(InsightScreen(model, InsightKind::byType).screenHelp().startsWith(QStringLiteral("Files that aren't media, ")));
    QVERIFY(InsightScreen(model, InsightKind::duplicates).screenHelp().startsWith(QStringLiteral("Only file contents are compared. ")));
    QCOMPARE(InsightScreen(model, InsightKind::duplicates).screenHelp(), PlatformWording::linux().duplicatesHelp);
    QVERIFY(InsightScreen(model, InsightKind::largestFiles).screenHelp().isEmpty());
    QCOMPARE(InsightScreen(model, InsightKind::bigForgotten).screenTitle(), QStringLiteral("Big & forgotten"));
}

void InsightScreenTest::theScreenFollowsACheckStarting() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    auto insights = std::make_shared<FakeInsightsCoordinator>(&model, makeCallLog());
    model.setInsights(insights);
    InsightScreen screen(model, InsightKind::duplicates);
    QCOMPARE(screen.parts(), parts({"EmptyStateView", "InsightPathBar"}));
    // The phase changes after the screen was built, so the screen has to swap its parts by itself:
    // the empty state makes way for the filter bar and the checking view.
    insights->setDuplicatesPhase(DuplicatesPhase::checking({2, 0, 0}));
    QTRY_COMPARE(screen.parts(), parts({"DuplicatesFilterBar", "DuplicatesCheckingView", "InsightPathBar"}));
}

void InsightScreenTest::theTableFollowsRowsAndUnits() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    // Kept in a variable so that the very same shared list can be set twice.
    const SharedRows one = sharedRows({rowAt("/data/a")});
    model.setInsightRows({{InsightKind::largestFiles, one}});
    InsightScreen screen(model, InsightKind::largestFiles);
    auto* table = screen.findChild<InsightTableView*>();
    QVERIFY(table);
    QCOMPARE(table->data().rowCount(), size_t(1));
    // Building the screen may already have caused reloads, so later checks compare with this count
    // and not with zero.
    const int reloads = table->reloadCount();

    // The same list is the same input: nothing is reloaded.
    model.setInsightRows({{InsightKind::largestFiles, one}});
    // Lets pending events run first; without this the count would be read before an unwanted
    // reload had the chance to happen.
    QTest::qWait(0);
    QCOMPARE(table->reloadCount(), reloads);

    model.setInsightRows({{InsightKind::largestFiles, sharedRows({rowAt("/data/a"), rowAt("/data/b")})}});
    QTRY_COMPARE(table->data().rowCount(), size_t(2));
    QCOMPARE(screen.findChild<InsightTableView*>(), table); // fed, not made again
    const int afterRows = table->reloadCount();
    QVERIFY(afterRows > reloads);

    AppSettings settings = model.settings();
    // Flipping the value guarantees a real change whatever the default is.
    settings.useBinaryUnits = !settings.useBinaryUnits;
    model.setSettings(settings);
    // The rows are the same, but sizes are written in the chosen units, so the table has to
    // reload.
    QTRY_VERIFY(table->reloadCount() > afterRows);
    QCOMPARE(screen.findChild<InsightTableView*>(), table);
}

void InsightScreenTest::theDuplicatesListFollowsGroupsAndSort() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    auto insights = std::make_shared<FakeInsightsCoordinator>(&model, makeCallLog());
    insights->setDuplicatesPhase(DuplicatesPhase::of(Phase::done));
    model.setInsights(insights);
    // The view needs rows as well as groups: the phase is done, and the entry keeps the screen
    // from treating the list as not computed.
    model.setInsightRows({{InsightKind::duplicates, sharedRows({rowAt("/data/a")})}});
    model.setDuplicateGroups({groupOf("alpha", {"/a/1", "/a/2"})});
    InsightScreen screen(model, InsightKind::duplicates);
    auto* view = screen.findChild<DuplicatesView*>();
    QVERIFY(view);
    // shown() returns sections, each with its own groups; here one section holds the single group.
    QTRY_COMPARE(view->shown().size(), size_t(1));
    QCOMPARE(view->shown()[0].groups.size(), size_t(1));

    // The alpha group frees 10 and zeta, with three copies, frees 20. Zeta is given last and sorts
    // last by name, so finding it first can only come from the sort by space.
    model.setDuplicateGroups({groupOf("alpha", {"/a/1", "/a/2"}), groupOf("zeta", {"/b/1", "/b/2", "/b/3"})});
    QTRY_COMPARE(view->shown()[0].groups.size(), size_t(2));
    QCOMPARE(screen.findChild<DuplicatesView*>(), view);
    QCOMPARE(view->shown()[0].groups[0].id, std::string("zeta")); // most space freed first

    // Sorting by name reverses the two groups, and the same view must show it.
    model.setDuplicateSort(DuplicateSort::name);
    QTRY_COMPARE(view->shown()[0].groups[0].id, std::string("alpha"));
    QCOMPARE(screen.findChild<DuplicatesView*>(), view);
}

void InsightScreenTest::theListTakesTheHeightTheBarsLeave() {
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    model.setInsightRows({{InsightKind::largestFiles, sharedRows({rowAt("/data/a")})}});
    InsightScreen screen(model, InsightKind::largestFiles);
    // The screen is shown, and so laid out, without a window appearing on the desktop.
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(900, 560);
    screen.show();
    auto* pathBar = screen.findChild<InsightPathBar*>();
    QVERIFY(pathBar);
    // QRect's bottom is inclusive: a height of 560 starting at 0 ends at 559, so the bar touches
    // the lower edge.
    QTRY_COMPARE(pathBar->geometry().bottom(), 559);
    // An upper limit on the bar's height makes sure that spare height goes to the table instead.
    QVERIFY2(pathBar->height() <= 48, qPrintable(QString::number(pathBar->height())));
    // The inclusive bottom plus 1 is the first row below the table, so equality means neither a
    // gap nor an overlap.
    QCOMPARE(screen.findChild<InsightTableView*>()->geometry().bottom() + 1, pathBar->geometry().top());
}

void InsightScreenTest::theSkeletonsFirstBlockKeepsItsWidth() {
    // The first block stays 220 wide at both widths while the others take the width less 52: 428
    // at 480 and 1148 at 1200.
    for (int width : {480, 1200}) {
        const auto blocks = OverviewSkeleton::blocks(width);
        QCOMPARE(blocks[0].width(), 220);
        QCOMPARE(blocks[0].height(), 20);
        QCOMPARE(blocks[1].width(), width - 52);
        QCOMPARE(blocks[2].width(), width - 52);
        QCOMPARE(blocks[2].height(), 150);
        // Subtracting the inclusive bottom and 1 leaves the number of empty pixel rows between the
        // two blocks, here 14.
        QCOMPARE(blocks[1].top() - blocks[0].bottom() - 1, 14);
    }
}

void InsightScreenTest::placeholdersNameWhatIsMissing() {
    // The screen id gives both the heading and, after "screen-", the objectName.
    PlaceholderScreen forced(ScreenID::settings, QStringLiteral("Velorin"));
    QCOMPARE(forced.objectName(), QStringLiteral("screen-settings"));
    QCOMPARE(forced.heading(), QStringLiteral("settings"));
    QVERIFY(forced.findChild<QLabel*>(QStringLiteral("placeholderHeading")));
    // The heading comes from the destination and the title from the second argument, so the two
    // can differ.
    DestinationPlaceholder photos(Destination::photos(), QStringLiteral("Overview"));
    QCOMPARE(photos.heading(), QStringLiteral("photos"));
    QCOMPARE(photos.screenTitle(), QStringLiteral("Overview"));
    // A destination with a value shows it in brackets, so drive "usb-1" reads drive(usb-1).
    QCOMPARE(DestinationPlaceholder(Destination::drive("usb-1"), {}).heading(), QStringLiteral("drive(usb-1)"));
    bool notBuilt = false;
    // True once one label matches; the order of the labels doesn't matter.
    for (auto* label : photos.findChildren<QLabel*>()) notBuilt |= label->text() == QStringLiteral("Not built yet");
    QVERIFY(notBuilt);
}

void InsightScreenTest::aPlaceholderFollowsAnAppearanceSwitch_data() {
    // The shared helper adds the "application" column that the test below fetches.
    Testing::AppearanceSwitch::addRows();
}

// The placeholder is filled with the window colour of the appearance in force and its note is in the
// "secondary" colour, after each switch between light and dark.
void InsightScreenTest::aPlaceholderFollowsAnAppearanceSwitch() {
    QFETCH(bool, application);
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    // Owned by the host, which also passes its palette down to it.
    auto* placeholder = new PlaceholderScreen(ScreenID::settings, QStringLiteral("Velorin"), &host);
    // The note is found by its text and stays null when no label has it, which is checked before
    // use.
    const QLabel* note = nullptr;
    for (auto* label : placeholder->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Not built yet")) note = label;
    QVERIFY(note != nullptr);
    // The same placeholder and note are kept through all three switches, so their colours must be
    // updated in place.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        QCOMPARE(placeholder->palette().color(QPalette::Window), theme.windowBackground());
        QCOMPARE(note->palette().color(QPalette::WindowText), theme.secondary());
    }
}
