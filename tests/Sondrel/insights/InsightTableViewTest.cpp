/*
 * Drives a real InsightTableView on top of an AppModel and checks what a user would meet: columns,
 * order, selection, menus and the note shown during a long sort. A test builds an Input, gives it
 * to the view's constructor or to update(), and then acts through the table's own signals and
 * selection model. Results are read back from the table's model, the view and the AppModel, whose
 * insight selection has to stay in step with the table. Work that the view puts off waits in
 * hand-run executors until the Fixture's runAll() lets it proceed.
 */
#include "Sondrel/insights/InsightTableViewTest.h"

#include <memory>
#include <string>
#include <vector>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/insights/view/InsightTableView.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;

namespace {

InsightRow row(std::string name, std::string path, uint64_t allocated) {
    InsightRow made;
    made.setName(std::move(name));
    made.setPath(std::move(path));
    made.size = {allocated, allocated};
    return made;
}

SharedRows shared(std::vector<InsightRow> rows) { return std::make_shared<const std::vector<InsightRow>>(std::move(rows)); }

// Given order, name order and size order all differ: b, a, c as given; a, b, c by name; b, c, a by
// size descending. Two files share the folder /data, so a sort by location has a tie to settle by
// name.
SharedRows threeFiles() {
    return shared({row("b.iso", "/data/b.iso", 300), row("a.dmg", "/data/a.dmg", 100), row("c.zip", "/other/c.zip", 200)});
}

// The size equals the index, so a list sorted by size descending begins with the highest number.
SharedRows numbered(size_t count) {
    std::vector<InsightRow> rows;
    for (size_t index = 0; index < count; ++index)
        rows.push_back(row("item " + std::to_string(index), "/data/item " + std::to_string(index), index));
    return shared(std::move(rows));
}

// The model is given pointers to the three executors, so they must outlive it; the destructor
// drops the model before they are destroyed. Tests create their views after the fixture, so that
// the views go before the model they refer to.
struct Fixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model;

    Fixture() {
        model = std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &userInitiated, &utility});
        model->pasteboard = std::make_shared<MemoryPasteboard>();
        model->setDestination(Destination::insight(InsightKind::largestFiles));
    }
    ~Fixture() { model.reset(); }

    // The second list matters only for the empty folders kind, where it becomes a section of its
    // own.
    InsightTableView::Input input(InsightKind kind, SharedRows rows, SharedRows emptyFiles = nullptr, bool binary = false) {
        return {kind, InsightTableSection::sections(kind, std::move(rows), std::move(emptyFiles)), binary};
    }
    void runAll() {
        // Work on one executor can queue more on the other, as a finished sort does with its
        // completion, so the loop goes on until a whole pass runs nothing. This also makes it
        // unimportant which of the two calls in the sum is made first.
        while (userInitiated.runAll() + gui.runAll() > 0) {}
    }
};

QStringList ids(const std::vector<InsightRow>& rows) {
    QStringList texts;
    for (const InsightRow& r : rows) texts << QString::fromStdString(std::string(r.id()));
    return texts;
}

// Reads the text through the table's model, so the list has the order and the title lines that the
// table shows.
QStringList column(const InsightTableView& view, int section) {
    QStringList texts;
    const QAbstractItemModel& model = *view.table().model();
    for (int line = 0; line < model.rowCount(); ++line) texts << model.index(line, section).data().toString();
    return texts;
}

// Goes through the selection model as a user's click would, so the view notices and passes the
// rows on to the AppModel. The Rows flag widens the index in column 0 to the whole line.
void select(InsightTableView& view, std::initializer_list<int> lines) {
    QItemSelectionModel& selection = *view.table().selectionModel();
    selection.clearSelection();
    for (int line : lines)
        selection.select(view.table().model()->index(line, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A null menu gives an empty list, just like a menu without entries, so tests that expect no menu
// compare the pointer itself.
QStringList entries(QMenu* menu) {
    QStringList texts;
    if (!menu) return texts;
    for (QAction* action : menu->actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

bool locationHidden(const InsightTableView& view) { return view.table().header()->isSectionHidden(1); }

} // namespace

void InsightTableViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// Rows of the byType kind have no path, so the Where column would be blank.
void InsightTableViewTest::whereIsHiddenExactlyForByType() {
    Fixture f;
    InsightTableView byType(*f.model, f.input(InsightKind::byType, shared({row("Video & audio", "", 5)})));
    QVERIFY(locationHidden(byType));
    // The column is hidden, not removed: the header still counts 4, and the numbers of the columns
    // after it stay the same for all kinds.
    QCOMPARE(byType.table().header()->count(), 4);

    for (InsightKind kind : {InsightKind::bigForgotten, InsightKind::largestFiles, InsightKind::oldInstallers,
                             InsightKind::emptyFolders}) {
        InsightTableView view(*f.model, f.input(kind, threeFiles()));
        QVERIFY(!locationHidden(view));
    }
    // One table reused for another kind follows the kind each time.
    InsightTableView reused(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    reused.update(f.input(InsightKind::byType, shared({row("Apps", "", 5)})));
    QVERIFY(locationHidden(reused));
    reused.update(f.input(InsightKind::bigForgotten, threeFiles()));
    QVERIFY(!locationHidden(reused));
    QCOMPARE(reused.table().model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(reused.table().model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Where"));
    QCOMPARE(reused.table().model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("On disk"));
    QCOMPARE(reused.table().model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Details"));
}

// The shared helper adds the rows, including the application flag that the test fetches.
void InsightTableViewTest::theSortingNoteFollowsAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The note shown while a large list sorts is in the "secondary" colour of the appearance in force,
// after each switch between light and dark, in the table's text colour as in its window text colour.
void InsightTableViewTest::theSortingNoteFollowsAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture f;
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    // The host widget owns the view and deletes it on leaving the test, before the fixture and its
    // model go.
    auto* view = new InsightTableView(*f.model, f.input(InsightKind::largestFiles, threeFiles()), &host);
    const auto* note = view->findChild<QLabel*>(QStringLiteral("insightTableSorting"));
    QVERIFY(note != nullptr);
    // After the first step the loop crosses from dark to light and back again, so a colour set
    // only once would be caught.
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        QCOMPARE(note->palette().color(QPalette::WindowText), secondary);
        QCOMPARE(note->palette().color(QPalette::Text), secondary);
    }
}

void InsightTableViewTest::listsStartInTheirDefaultOrder() {
    Fixture f;
    // Old installers have no default sort: the rows stay as given, and the header shows no arrow
    // that would claim an order.
    InsightTableView installers(*f.model, f.input(InsightKind::oldInstallers, threeFiles()));
    QVERIFY(!installers.table().header()->isSortIndicatorShown());
    QCOMPARE(column(installers, 0), QStringList({"b.iso", "a.dmg", "c.zip"}));

    // Largest files start by size, biggest first: 300, 200, 100. The other columns must move along
    // with their rows, which puts /other in the middle.
    InsightTableView largest(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    QVERIFY(largest.table().header()->isSortIndicatorShown());
    QCOMPARE(largest.table().header()->sortIndicatorSection(), 2);
    QCOMPARE(largest.table().header()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(largest, 0), QStringList({"b.iso", "c.zip", "a.dmg"}));
    QCOMPARE(column(largest, 1), QStringList({"/data", "/other", "/data"}));
    QCOMPARE(column(largest, 2), QStringList({"300 bytes", "200 bytes", "100 bytes"}));
}

void InsightTableViewTest::headerClicksSortAndDetailsDoesNothing() {
    Fixture f;
    InsightTableView view(*f.model, f.input(InsightKind::oldInstallers, threeFiles()));
    QHeaderView& header = *view.table().header();
    // The first click on the size column sorts descending and the second turns it to ascending.
    // Emitting the signal directly leaves out the header's own change of its arrow, so the arrow
    // checked below was set by the view.
    Q_EMIT header.sectionClicked(2);
    Q_EMIT header.sectionClicked(2);
    QVERIFY(view.data().sort == (InsightSort{InsightSort::Key::size, true}));
    QCOMPARE(header.sortIndicatorSection(), 2);
    QCOMPARE(header.sortIndicatorOrder(), Qt::AscendingOrder);
    QCOMPARE(column(view, 0), QStringList({"a.dmg", "c.zip", "b.iso"}));

    // Both /data files come before the one in /other, and their tie is settled by name, a.dmg
    // before b.iso.
    Q_EMIT header.sectionClicked(1);
    QVERIFY(view.data().sort == (InsightSort{InsightSort::Key::location, true}));
    QCOMPARE(column(view, 0), QStringList({"a.dmg", "b.iso", "c.zip"}));

    // Details cannot be sorted by, so a click there must neither change the order nor reload the
    // lines, and the arrow has to return to column 1, where the sort still is.
    const int reloads = view.reloadCount();
    header.setSortIndicator(3, Qt::AscendingOrder); // what the header does by itself on a click
    Q_EMIT header.sectionClicked(3);
    QVERIFY(view.data().sort == (InsightSort{InsightSort::Key::location, true}));
    QCOMPARE(header.sortIndicatorSection(), 1);
    QCOMPARE(view.reloadCount(), reloads);
}

void InsightTableViewTest::titleLinesAreNeverSelectedOrActedOn() {
    Fixture f;
    f.model->setDestination(Destination::insight(InsightKind::emptyFolders));
    // One folder and one file give four lines: titles at 0 and 2, rows at 1 and 3.
    InsightTableView view(*f.model, f.input(InsightKind::emptyFolders, shared({row("old", "/a/old", 0)}),
                                            shared({row("empty.txt", "/a/empty.txt", 0)})));
    QCOMPARE(column(view, 0), QStringList({QString::fromUtf8("Empty folders · 1"), "old",
                                           QString::fromUtf8("Empty files · 1"), "empty.txt"}));
    QVERIFY(view.table().isFirstColumnSpanned(0, {}));
    QVERIFY(!view.table().isFirstColumnSpanned(1, {}));
    // Selecting all has to pass over the titles both in the table and in the list handed to the
    // model, since a title has no row behind it.
    view.table().selectAll();
    QCOMPARE(ids(view.selectedRows()), QStringList({"/a/old", "/a/empty.txt"}));
    QVERIFY(!view.table().selectionModel()->isRowSelected(0, {}));
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"/a/old", "/a/empty.txt"}));

    QCOMPARE(view.menu(0), nullptr);
    QCOMPARE(view.menu(2), nullptr);
    f.model->setInsightSelection({});
    Q_EMIT view.table().doubleClicked(view.table().model()->index(2, 0));
    QVERIFY(f.model->insightSelection().empty());
}

void InsightTableViewTest::rightClickSelectsTheRowUnlessItIsSelected() {
    Fixture f;
    InsightTableView view(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    select(view, {0, 1});
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"/data/b.iso", "/other/c.zip"}));

    // Inside the selection: the menu is for every selected row.
    QMenu* several = view.menu(1);
    QCOMPARE(entries(several), QStringList({"Copy Names", "Copy Paths", "Add to Review Tray", "-", "Move to Bin…"}));
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"/data/b.iso", "/other/c.zip"}));
    QCOMPARE(ids(*f.model->actingRows), QStringList({"/data/b.iso", "/other/c.zip"}));
    // The caller owns the menu. The acting rows are set while it exists and cleared when it is
    // destroyed, so they have to be read before this line.
    delete several;
    QVERIFY(!f.model->actingRows);

    // Outside it: that row alone becomes the selection first.
    QMenu* one = view.menu(2);
    QVERIFY(one);
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"/data/a.dmg"}));
    QCOMPARE(ids(view.selectedRows()), QStringList({"/data/a.dmg"}));
    delete one;

    // Below the last line there is no row menu.
    QCOMPARE(view.menu(3), nullptr);
    QCOMPARE(view.menu(-1), nullptr);
}

void InsightTableViewTest::doubleClickRevealsRowsWithAPath() {
    Fixture f;
    InsightTableView view(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    Q_EMIT view.table().doubleClicked(view.table().model()->index(1, 2));
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"/other/c.zip"}));

    // A row with an empty path has nothing to reveal, so a double click leaves the emptied
    // selection as it is.
    InsightTableView byType(*f.model, f.input(InsightKind::byType, shared({row("Apps", "", 5)})));
    f.model->setInsightSelection({});
    Q_EMIT byType.table().doubleClicked(byType.table().model()->index(0, 0));
    QVERIFY(f.model->insightSelection().empty());
    QVERIFY(byType.table().model()->index(0, 1).data().toString().isEmpty());
}

void InsightTableViewTest::unitsReloadAndUnchangedInputDoesNot() {
    Fixture f;
    // This size is 1024 times 1024 bytes: exactly 1 MiB, and 1.048576 MB, which is shown as 1 MB.
    // The texts therefore differ only in their unit.
    const SharedRows rows = shared({row("big", "/big", 1'048'576)});
    auto input = f.input(InsightKind::largestFiles, rows);
    InsightTableView view(*f.model, input);
    QCOMPARE(column(view, 2), QStringList({"1 MB"}));
    const int reloads = view.reloadCount();
    // The same input still refers to the same row storage, so the view sees no change and does not
    // reload. Rows built anew would count as new, even if equal.
    view.update(input);
    QCOMPARE(view.reloadCount(), reloads);
    // Only the unit changes here. The sections stay the same, but the size texts do not, so
    // exactly one reload is due.
    input.useBinaryUnits = true;
    view.update(input);
    QCOMPARE(view.reloadCount(), reloads + 1);
    QCOMPARE(column(view, 2), QStringList({"1 MiB"}));
}

void InsightTableViewTest::newSectionsShowExactlyTheModelsSelection() {
    Fixture f;
    InsightTableView view(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    select(view, {0, 1});
    QCOMPARE(f.model->insightSelection().size(), size_t(2));

    // The model's selection was cleared behind the table's back (another screen): the new lines show
    // nothing selected, not the old line numbers.
    f.model->setInsightSelection({});
    // Had the old line numbers 0 and 1 survived, they would now mark two of the new items that
    // nobody selected.
    view.update(f.input(InsightKind::largestFiles, numbered(4)));
    QVERIFY(view.selectedRows().empty());
    QVERIFY(!view.table().selectionModel()->hasSelection());

    // A selection made elsewhere is shown; ids no longer listed select nothing.
    f.model->setInsightSelection({row("item 2", "/data/item 2", 2), row("gone", "/gone", 1)});
    // The model's selection was changed without touching the table, so the row found selected
    // afterwards was matched by its id during this update.
    view.update(f.input(InsightKind::bigForgotten, numbered(4)));
    QCOMPARE(ids(view.selectedRows()), QStringList({"/data/item 2"}));
}

void InsightTableViewTest::longNewListsShowSortingUntilSorted() {
    Fixture f;
    InsightTableView view(*f.model, f.input(InsightKind::largestFiles, threeFiles()));
    view.resize(800, 400);
    // With 5001 rows the list is one over the limit for sorting at once, so it goes to the
    // background. The three old lines vanish straight away and the note takes their place.
    view.update(f.input(InsightKind::largestFiles, numbered(5001)));
    QCOMPARE(view.table().model()->rowCount(), 0);
    QVERIFY(view.sortingLabel().isVisibleTo(&view));
    QCOMPARE(view.sortingLabel().y(), 40);
    QCOMPARE(view.sortingLabel().text(), QString::fromUtf8("Sorting…"));
    // Runs the sort and then its completion, which fills in the lines and hides the note.
    f.runAll();
    QCOMPARE(view.table().model()->rowCount(), 5001);
    QVERIFY(!view.sortingLabel().isVisibleTo(&view));
    QCOMPARE(column(view, 0).first(), QStringLiteral("item 5000"));

    // A header click keeps the old lines until the new order arrives.
    Q_EMIT view.table().header()->sectionClicked(0);
    QCOMPARE(view.table().model()->rowCount(), 5001);
    QVERIFY(!view.sortingLabel().isVisibleTo(&view));
    QCOMPARE(column(view, 0).first(), QStringLiteral("item 5000"));
    // The first click on the name column sorts ascending, so the first line changes from item 5000
    // to item 0 once the queued sort and its completion have run.
    f.runAll();
    QCOMPARE(column(view, 0).first(), QStringLiteral("item 0"));
}
