/*
 * Tests the tree table of a folder's contents together with a small host. The host hands its state
 * to the view through apply(), and the view answers through callbacks, which Host records and
 * writes back into its state; the records show whether the view reported a change or kept quiet.
 * Sorting large folders and looking up dates wait on two executors run by hand, and some reports
 * are held back until the event loop runs. Tests therefore call finishSorts() or processEvents()
 * at the point where such late work should land.
 */
#include "Sondrel/explore/FolderOutlineViewTest.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionHeader>
#include <QWindow>
#include <QtTest>

#include "Sondrel/explore/view/FolderNameCell.h"
#include "Sondrel/explore/view/FolderOutlineView.h"
#include "Sondrel/explore/view/FolderPercentCell.h"
#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/fakes/FakeLastUsedProvider.h"
#include "Sondrel/model/base/DateFormat.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Tarnwick/model/TreeFixtures.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using namespace TreeFixtures;
using Order = FolderTableDataSource::Order;

namespace {

// /t: a/b/c/deep.txt, big/ (10,001 files), sib/one.txt, f.txt (the largest), p.app/inner (a package).
std::shared_ptr<const ScanTree> makeTree() {
    ScanTreeBuilder builder = builderAt("/t");
    // The package flag comes from the first callback, which sets it for p.app alone. Without it
    // p.app would be a plain folder, and the zoom test could not tell the two apart.
    builder.appendListing(
        0, std::vector<RawEntry>{folder("a", 2), folder("big", 3), folder("sib", 4), file("f.txt", 90'000, 90'112, 5),
                                 folder("p.app", 6)},
        [](const RawEntry& entry) { return entry.name == "p.app" ? NodeFlags::package : NodeFlags{}; },
        [](const RawEntry&) { return std::optional<ItemCategory>(); });
    // The children come in the order of the listing: 0 is a, 1 is big, 2 is sib and 4 is p.app. An
    // entry added in front would shift the indexes used below.
    const std::vector<int32_t> top = builder.children(0);
    const int32_t b = builder.appendEntries(top[0], {{folder("b", 10)}})[0];
    const int32_t c = builder.appendEntries(b, {{folder("c", 11)}})[0];
    builder.appendEntries(c, {{file("deep.txt", 10, 4096, 12)}});
    std::vector<RawEntry> many;
    // The loop includes the threshold itself, so big holds one file more than the threshold and
    // its rows are sorted in the background.
    for (int i = 0; i <= int(FolderTableDataSource::tableThreshold); ++i)
        many.push_back(file("m" + std::to_string(i), 1, 1, uint64_t(100 + i)));
    builder.appendEntries(top[1], many);
    builder.appendEntries(top[2], {{file("one.txt", 5, 4096, 13)}});
    builder.appendEntries(top[4], {{file("inner", 5, 4096, 14)}});
    return std::make_shared<const ScanTree>(builder);
}

// A table over the tree, the host's side of it, and both executors run by hand.
struct Host {
    // The executors and the defaults stand before the view, which is given references and a
    // pointer to them, so they outlive it.
    ManualExecutor background;
    ManualExecutor gui;
    MemoryDefaultsStore defaults;
    FolderOutlineState state;
    // These lists keep the reports in order of arrival, while state holds just the newest values.
    // Tests compare their sizes to prove that something was reported once or not at all.
    std::vector<std::optional<int32_t>> hovers;
    std::vector<std::unordered_set<int32_t>> expansions;
    std::vector<std::pair<std::vector<int32_t>, std::optional<int32_t>>> selections;
    std::vector<Order> sorts;
    std::vector<int32_t> zooms;
    int quickLooks = 0;
    std::unique_ptr<FolderOutlineView> view;

    explicit Host(std::shared_ptr<const ScanTree> tree = makeTree(), bool withOnSelect = true,
                  std::optional<QString> autosave = QStringLiteral("FolderTableColumns")) {
        // The tree must be in the state before the view is built from it below. The callbacks
        // capture this, so a Host must not move; a test that ends one early keeps it in a
        // unique_ptr.
        state.tree = std::move(tree);
        FolderOutlineView::Callbacks callbacks;
        callbacks.setSelection = [this](std::optional<int32_t> node) { state.selection = node; };
        callbacks.setHovered = [this](std::optional<int32_t> node) {
            hovers.push_back(node);
            state.hovered = node;
        };
        callbacks.setExpanded = [this](const std::unordered_set<int32_t>& set) {
            expansions.push_back(set);
            state.expanded = set;
        };
        if (withOnSelect)
            callbacks.onSelect = [this](const std::vector<int32_t>& list, std::optional<int32_t> primary) {
                selections.emplace_back(list, primary);
                state.selectedIDs = list;
                state.selection = primary;
            };
        callbacks.onSort = [this](Order order) {
            sorts.push_back(order);
            state.sort = order;
        };
        callbacks.onZoom = [this](int32_t node) { zooms.push_back(node); };
        callbacks.onQuickLook = [this] { ++quickLooks; };
        view = std::make_unique<FolderOutlineView>(state, std::move(callbacks), background, gui, &defaults, autosave);
        view->resize(1000, 600);
        view->show();
    }
    // Puts /t/ in front of the path, so this and its users row() and select() fit only the tree
    // from makeTree() above. Tests with other trees go through model indexes or full paths.
    int32_t at(const std::string& relative) const { return nodeAt(*state.tree, "/t/" + relative); }
    FolderTreeView& tree() { return view->treeView(); }
    QModelIndex row(const std::string& relative) { return view->model().indexOfNode(at(relative)); }
    // A job can queue another on either executor, such as a finished sort that hands its rows to
    // the gui, so this repeats until a whole round has run nothing.
    void finishSorts() {
        while (background.runAll() + gui.runAll() > 0) {}
    }
    // Changes the selection in the view, as a user would, so the host hears of it. A selection
    // that comes from the host goes through apply() instead.
    void select(const std::string& relative) {
        tree().selectionModel()->setCurrentIndex(row(relative),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&tree(), Qt::Key(key), modifiers); }
};

QPoint centreOf(FolderTreeView& view, const QModelIndex& row) { return view.visualRect(row).center(); }

} // namespace

void FolderOutlineViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void FolderOutlineViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// The window puts up the new page before it lets the old one go: the table going must not take the
// dates of the one that stays with it.
void FolderOutlineViewTest::datesReachTheTableThatReplacedAnother() {
    const LastOpenedCache::Date opened{std::chrono::seconds(1'790'000'000)}; // 21 Sept 2026
    ManualExecutor background;
    ManualExecutor gui;
    // The provider knows a date for f.txt alone, and the cache asks it only when the background
    // executor runs.
    LastOpenedCache cache(std::make_shared<Testing::FakeLastUsedProvider>(
                              std::map<std::string, LastOpenedCache::Date>{{"/t/f.txt", opened}}),
                          background, gui);
    auto old = std::make_unique<Host>();
    old->state.lastOpened = &cache;
    // Both tables get the same cache, and each is given it through apply(), as the Host
    // constructor builds its view without one.
    old->view->apply(old->state);
    Host next;
    next.state.lastOpened = &cache;
    next.view->apply(next.state);

    const QModelIndex cell = next.view->model().indexOfNode(next.at("f.txt"), int(FolderColumn::lastOpened));
    QCOMPARE(cell.data().toString(), QStringLiteral("\u2014")); // asked for, not known yet
    QSignalSpy redrawn(&next.view->model(), &QAbstractItemModel::dataChanged);
    // The lookup is still waiting here, so the old table goes away between the question and its
    // answer.
    old.reset();
    while (background.runAll() + gui.runAll() > 0) {}
    // The right date in the model is not enough: without dataChanged for this cell the view would
    // go on painting the dash. The first argument of the signal is the top left cell of the
    // change.
    QVERIFY(std::ranges::any_of(redrawn, [&](const QList<QVariant>& change) {
        return change.at(0).toModelIndex() == cell;
    }));
    QCOMPARE(cell.data().toString(), formatDateTime(opened, false));
}

void FolderOutlineViewTest::aLargeFolderShowsOneSortingRowUntilItIsSorted() {
    Host host;
    FolderOutlineState state = host.state;
    state.root = host.at("big");
    host.view->apply(state);
    FolderTableModel& model = host.view->model();
    // The rows of big are not sorted yet, so a single row stands for all of them until
    // finishSorts() runs.
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex sorting = model.index(0, 0);
    QVERIFY(FolderTableModel::isPlaceholder(sorting));
    QCOMPARE(sorting.data().toString(), QStringLiteral("Sorting…"));
    // The sorting row stands for no node, so it must not be selected, opened, given a menu or
    // reported as hovered.
    QVERIFY(!(model.flags(sorting) & Qt::ItemIsSelectable));
    QVERIFY(!model.hasChildren(sorting));
    QVERIFY(!host.view->treeView().contextMenuForRow(sorting));
    QTest::mouseMove(host.tree().viewport(), centreOf(host.tree(), sorting));
    QVERIFY(host.hovers.empty());

    host.finishSorts();
    QCOMPARE(model.rowCount(), int(FolderTableDataSource::tableThreshold) + 1);
    QVERIFY(!FolderTableModel::isPlaceholder(model.index(0, 0)));
}

// When the sorted rows arrive, the model must exchange only the rows below big. A reset of the
// whole model would make the tree view forget its open rows, and sib would close.
void FolderOutlineViewTest::aSortedSubfolderKeepsItsSiblingsOpen() {
    Host host;
    host.tree().expand(host.row("sib"));
    host.tree().expand(host.row("big"));
    FolderTableModel& model = host.view->model();
    const QModelIndex big = host.row("big");
    QCOMPARE(model.rowCount(big), 1);
    QVERIFY(FolderTableModel::isPlaceholder(model.index(0, 0, big)));
    // Each report carries the whole set of open folders and not just the one that changed.
    QCOMPARE(host.expansions.back(), (std::unordered_set<int32_t>{host.at("sib"), host.at("big")}));

    host.finishSorts();
    QCOMPARE(model.rowCount(big), int(FolderTableDataSource::tableThreshold) + 1);
    QVERIFY(host.tree().isExpanded(host.row("sib")));
    QVERIFY(host.tree().isExpanded(big));
    QCOMPARE(host.expansions.size(), size_t(2)); // nothing echoed while the rows came in
}

void FolderOutlineViewTest::aHostSelectionOpensTheFoldersAbove() {
    Host host;
    FolderOutlineState state = host.state;
    const int32_t deep = host.at("a/b/c/deep.txt");
    state.selection = deep;
    state.selectedIDs = {deep};
    // A row can be selected only when it is in the table, so apply() opens a, a/b and a/b/c above
    // deep.txt.
    host.view->apply(state);
    QVERIFY(host.tree().isExpanded(host.row("a")));
    QVERIFY(host.tree().isExpanded(host.row("a/b")));
    QVERIFY(host.tree().isExpanded(host.row("a/b/c")));
    QCOMPARE(FolderTableModel::nodeOf(host.tree().currentIndex().siblingAtColumn(0)), std::optional(deep));
    QVERIFY(host.expansions.empty()); // not while the host updates
    // Lets the held-back report out: three folders were opened, but the host gets one report with
    // the full set.
    QCoreApplication::processEvents();
    QCOMPARE(host.expansions.size(), size_t(1));
    QCOMPARE(host.expansions.back(),
             (std::unordered_set<int32_t>{host.at("a"), host.at("a/b"), host.at("a/b/c")}));

    // A node without a row (the root itself) clears the selection.
    state = host.state;
    state.selection = 0;
    state.selectedIDs = {0};
    host.view->apply(state);
    QVERIFY(host.tree().selectionModel()->selectedRows().isEmpty());
}

void FolderOutlineViewTest::aPartlyShownSelectionIsReportedReduced() {
    Host host;
    FolderOutlineState state = host.state;
    const int32_t file = host.at("f.txt"), sib = host.at("sib"), hidden = host.at("sib/one.txt");
    state.selection = sib;
    // one.txt lies in the closed folder sib and has no row. Only the primary node, here sib, has
    // the folders above it opened; other selected nodes without a row are dropped.
    state.selectedIDs = {sib, hidden, file};
    host.view->apply(state);
    QVERIFY(host.selections.empty());
    QCoreApplication::processEvents();
    QCOMPARE(host.selections.size(), size_t(1));
    // The reduced list follows the rows and not the order that was passed in: f.txt is the largest
    // and stands above sib.
    QCOMPARE(host.selections[0].first, (std::vector<int32_t>{file, sib}));
    QCOMPARE(host.selections[0].second, std::optional(sib));
    // With several selected, the current row is the primary node, though it stands below another.
    QCOMPARE(host.tree().selectionModel()->selectedRows().size(), 2);
    QCOMPARE(FolderTableModel::nodeOf(host.tree().currentIndex().siblingAtColumn(0)), std::optional(sib));
}

void FolderOutlineViewTest::headerClicksSort_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("newKey");
    QTest::addColumn<bool>("newAscending");
    const int size = int(Tarnwick::SortKey::size), name = int(Tarnwick::SortKey::name);
    const int modified = int(Tarnwick::SortKey::modified);
    // A click on the sorted column reverses it, while a new column starts in its own direction:
    // names ascending, dates descending. A new key of -1 marks a column that cannot sort, where a
    // click must change nothing.
    QTest::newRow("Size flips") << size << false << int(FolderColumn::size) << size << true;
    QTest::newRow("Name starts ascending") << size << false << int(FolderColumn::name) << name << true;
    QTest::newRow("Modified starts descending") << name << true << int(FolderColumn::modified) << modified << false;
    QTest::newRow("% of parent") << size << false << int(FolderColumn::percent) << -1 << false;
    QTest::newRow("Last opened") << size << false << int(FolderColumn::lastOpened) << -1 << false;
}

void FolderOutlineViewTest::headerClicksSort() {
    QFETCH(int, key);
    QFETCH(bool, ascending);
    QFETCH(int, column);
    QFETCH(int, newKey);
    QFETCH(bool, newAscending);
    Host host;
    FolderOutlineState state = host.state;
    state.sort = {Tarnwick::SortKey(key), ascending};
    host.view->apply(state);
    // Emits the header's signal directly, so the test needs no position inside the header.
    emit host.tree().header()->sectionClicked(column);
    if (newKey < 0) {
        QVERIFY(host.sorts.empty());
        // The view keeps its old order as well, not just the host.
        QCOMPARE(host.view->data().sort(), state.sort);
        return;
    }
    const Order expected{Tarnwick::SortKey(newKey), newAscending};
    QCOMPARE(host.sorts, std::vector<Order>{expected});
    QCOMPARE(host.view->data().sort(), expected);
    QHeaderView& header = *host.tree().header();
    QVERIFY(header.isSortIndicatorShown());
    QCOMPARE(header.sortIndicatorSection(), column);
}

void FolderOutlineViewTest::headerTitlesAndIndicator() {
    Host host;
    QAbstractItemModel& model = host.view->model();
    const int size = int(FolderColumn::size);
    QCOMPARE(model.headerData(size, Qt::Horizontal).toString(), QStringLiteral("Size"));
    FolderOutlineState state = host.state;
    // The size column keeps its place and changes its title with the size mode, so the title must
    // be read again after each apply().
    state.sizeMode = Tarnwick::SizeMode::allocated;
    host.view->apply(state);
    QCOMPARE(model.headerData(size, Qt::Horizontal).toString(), QStringLiteral("On disk"));
    state.sizeMode = Tarnwick::SizeMode::cloud;
    host.view->apply(state);
    QCOMPARE(model.headerData(size, Qt::Horizontal).toString(), QStringLiteral("In the cloud"));
    QCOMPARE(model.headerData(int(FolderColumn::kind), Qt::Horizontal).toString(), QStringLiteral("Kind"));

    state.sort = {Tarnwick::SortKey::allocated, false};
    host.view->apply(state);
    // None of the columns stands for this order here, so an arrow in the header would point at the
    // wrong one.
    QVERIFY(!host.tree().header()->isSortIndicatorShown());
}

void FolderOutlineViewTest::hidingAColumnWidensTheName() {
    Host host;
    QHeaderView& header = *host.tree().header();
    std::unique_ptr<QMenu> menu(host.view->makeHeaderMenu());
    QStringList titles;
    for (QAction* action : menu->actions()) titles.append(action->text());
    // The menu lists only the columns that may be hidden. The name, among others, is not offered.
    QCOMPARE(titles, (QStringList{"Kind", "Date added", "Last opened"}));

    const int name = header.sectionSize(int(FolderColumn::name)), kind = header.sectionSize(int(FolderColumn::kind));
    // The other seven columns start at 80 + 120 + 100 + 100 + 120 + 100 + 100 = 720, which leaves
    // the name up to 280 of the 1000 pixels, above its minimum of 260. If the name were held at
    // its minimum, the columns would not fit, and it might not gain the full width of a hidden
    // one.
    QVERIFY(name > FolderOutlineView::columnSpec(FolderColumn::name).minimum);
    // The first action is Kind, as the titles above show, and switching it off hides the column.
    menu->actions()[0]->toggle();
    QVERIFY(header.isSectionHidden(int(FolderColumn::kind)));
    QCOMPARE(header.sectionSize(int(FolderColumn::name)), name + kind);
}

void FolderOutlineViewTest::firstWidthsAreTheColumnTable() {
    struct Width {
        FolderColumn column;
        int minimum;
        int initial;
    };
    const Width table[] = {{FolderColumn::name, 260, 320},    {FolderColumn::size, 60, 80},
                           {FolderColumn::percent, 60, 120},  {FolderColumn::items, 60, 100},
                           {FolderColumn::modified, 60, 100}, {FolderColumn::kind, 60, 120},
                           {FolderColumn::added, 60, 100},    {FolderColumn::lastOpened, 60, 100}};
    Host host;
    QHeaderView& header = *host.tree().header();
    for (const Width& width : table) {
        QCOMPARE(FolderOutlineView::columnSpec(width.column).minimum, width.minimum);
        QCOMPARE(FolderOutlineView::columnSpec(width.column).initial, width.initial);
        // The name column takes what the others leave; every other column starts at its width.
        if (width.column != FolderColumn::name) QCOMPARE(header.sectionSize(int(width.column)), width.initial);
    }
}

namespace {

// The rows of the arrow that the header draws in `column`: the width of its ink in its top row and
// in its bottom row.
std::pair<int, int> arrowEnds(QHeaderView& header, int column) {
    // The widths come from the painted header, since the arrow's direction is up to the style. A
    // triangle that points down is wide in its first inked row and narrow in its last, for example
    // 7 and 1.
    const QImage image = header.grab().toImage();
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.state |= QStyle::State_Horizontal;
    option.orientation = Qt::Horizontal;
    option.section = column;
    // This option only asks the style where the arrow goes. The picture is already taken, so the
    // direction given here does not affect it.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    option.rect = QRect(header.sectionViewportPosition(column), 0, header.sectionSize(column), header.height());
    // The margin catches an arrow that is drawn slightly outside the rectangle the style reports;
    // the loops keep it within the picture.
    const QRect arrow = header.style()->subElementRect(QStyle::SE_HeaderArrow, &option, &header).adjusted(-2, -3, 2, 3);
    std::vector<int> inkPerRow;
    for (int y = std::max(0, arrow.top()); y <= std::min(image.height() - 1, arrow.bottom()); ++y) {
        // Each row takes its own background from its leftmost pixel, so a header with a vertical
        // gradient does not count as ink. A difference of more than 40 grey levels does.
        const int background = qGray(image.pixel(std::max(0, arrow.left()), y));
        int ink = 0;
        for (int x = std::max(0, arrow.left()); x <= std::min(image.width() - 1, arrow.right()); ++x)
            if (std::abs(qGray(image.pixel(x, y)) - background) > 40) ++ink;
        if (ink > 0) inkPerRow.push_back(ink);
    }
    // Equal ends mean that no arrow was found, and the caller fails on them before it compares the
    // two.
    if (inkPerRow.empty()) return {0, 0};
    return {inkPerRow.front(), inkPerRow.back()};
}

} // namespace

void FolderOutlineViewTest::sortArrowPointsTheWayTheRowsRun_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("pointsDown");
    // The arrow must point down when the values fall from the first row to the last, and up when
    // they rise; names from A to Z count as rising.
    QTest::newRow("largest first") << int(Tarnwick::SortKey::size) << false << int(FolderColumn::size) << true;
    QTest::newRow("smallest first") << int(Tarnwick::SortKey::size) << true << int(FolderColumn::size) << false;
    QTest::newRow("names A to Z") << int(Tarnwick::SortKey::name) << true << int(FolderColumn::name) << false;
    QTest::newRow("names Z to A") << int(Tarnwick::SortKey::name) << false << int(FolderColumn::name) << true;
}

void FolderOutlineViewTest::sortArrowPointsTheWayTheRowsRun() {
    QFETCH(int, key);
    QFETCH(bool, ascending);
    QFETCH(int, column);
    QFETCH(bool, pointsDown);
    Host host;
    FolderOutlineState state = host.state;
    state.sort = {Tarnwick::SortKey(key), ascending};
    host.view->apply(state);
    QHeaderView& header = *host.tree().header();
    QCOMPARE(header.sortIndicatorSection(), column);
    const auto [top, bottom] = arrowEnds(header, column);
    QVERIFY2(top != bottom, "no arrow drawn");
    QCOMPARE(top > bottom, pointsDown);
}

void FolderOutlineViewTest::rightClickOpensTheRowsMenuWithoutSelectingIt() {
    Host host;
    std::vector<int32_t> asked;
    // Notes the row that was asked about and returns no menu, so no popup opens and waits for
    // input.
    host.tree().contextMenuForRow = [&asked](const QModelIndex& row) -> QMenu* {
        if (const std::optional<int32_t> node = FolderTableModel::nodeOf(row)) asked.push_back(*node);
        return nullptr;
    };
    host.select("f.txt");
    // Forgets what select() reported, so whatever is found below comes from the right click.
    host.selections.clear();
    host.state.selection.reset();
    // Through the window, as a real press comes: the press, then the context-menu event it makes.
    QWindow* window = host.view->window()->windowHandle();
    QVERIFY(window);
    // The event goes to the window, so the row's centre has to be turned into window coordinates.
    const QPoint at = host.tree().viewport()->mapTo(host.view->window(), centreOf(host.tree(), host.row("sib")));
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    QCOMPARE(asked, std::vector<int32_t>{host.at("sib")});
    QVERIFY(host.selections.empty());
    QVERIFY(!host.state.selection);
    // The highlight and the current row must both still be on f.txt, since the menu is for the row
    // under the pointer and not for the selection.
    const QModelIndexList selected = host.tree().selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(FolderTableModel::nodeOf(selected.front()), std::optional<int32_t>(host.at("f.txt")));
    QCOMPARE(FolderTableModel::nodeOf(host.tree().currentIndex()), std::optional<int32_t>(host.at("f.txt")));
}

void FolderOutlineViewTest::storedColumnStateIsCheckedOnRestore() {
    QByteArray hidingName;
    {
        Host saving;
        // This makes a real saved state with Name and Date added hidden. The stored values below
        // also include bytes that are no header state, the first half of the real one and a text
        // instead of bytes.
        saving.tree().header()->hideSection(int(FolderColumn::name));
        saving.tree().header()->hideSection(int(FolderColumn::added));
        hidingName = saving.tree().header()->saveState();
    }
    const QList<QVariant> stored{QVariant(hidingName), QVariant(QByteArray("not a header")),
                                 QVariant(hidingName.left(hidingName.size() / 2)), QVariant(QStringLiteral("text"))};
    for (const QVariant& value : stored) {
        MemoryDefaultsStore defaults;
        defaults.setValue(QStringLiteral("FolderTableColumns"), value);
        ManualExecutor background, gui;
        FolderOutlineState state;
        state.tree = makeTree();
        FolderOutlineView view(state, {}, background, gui, &defaults, QStringLiteral("FolderTableColumns"));
        QHeaderView& header = *view.treeView().header();
        // The name column shows at no less than its minimum width whatever was stored, even when
        // the stored state is valid and hides it.
        QVERIFY(!header.isSectionHidden(int(FolderColumn::name)));
        QVERIFY(header.sectionSize(int(FolderColumn::name)) >= 260);
        QCOMPARE(header.count(), 8);
        // Only the intact state is taken over, so Date added is hidden for that one value; the
        // damaged values leave the columns as they start.
        QCOMPARE(header.isSectionHidden(int(FolderColumn::added)), value == QVariant(hidingName));
    }
    QVERIFY(FolderOutlineView::isValidAutosaveName(QStringLiteral("FolderTableColumns")));
    // A name with a path in it, an empty one and one of 65 characters are refused.
    QVERIFY(!FolderOutlineView::isValidAutosaveName(QStringLiteral("../x")));
    QVERIFY(!FolderOutlineView::isValidAutosaveName(QString()));
    QVERIFY(!FolderOutlineView::isValidAutosaveName(QString(65, QLatin1Char('a'))));
}

void FolderOutlineViewTest::commandDownZoomsOnlyIntoFolders() {
    Host host;
    for (const char* item : {"f.txt", "p.app", "sib"}) {
        host.select(item);
        // Qt reports the Command key as the control modifier on macOS. The file and the package
        // must be ignored, so sib is the only zoom although three rows were tried.
        host.key(Qt::Key_Down, Qt::ControlModifier);
    }
    QCOMPARE(host.zooms, std::vector<int32_t>{host.at("sib")});
    host.key(Qt::Key_Space);
    QCOMPARE(host.quickLooks, 1);
    // Space opens the quick look only without a modifier, so the count stays at 1.
    host.key(Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(host.quickLooks, 1);
    // A double click follows the same rule as the key: the file is ignored and the folder is
    // zoomed into.
    emit host.tree().doubleClicked(host.row("f.txt"));
    emit host.tree().doubleClicked(host.row("a"));
    QCOMPARE(host.zooms, (std::vector<int32_t>{host.at("sib"), host.at("a")}));
}

void FolderOutlineViewTest::arrowsOpenAndCloseAndReachTheHost() {
    Host host;
    host.select("a");
    host.key(Qt::Key_Right);
    QVERIFY(host.tree().isExpanded(host.row("a")));
    // A change made with the keys is reported at once, without processEvents(), unlike folders
    // that the view opens during apply().
    QCOMPARE(host.expansions.back(), std::unordered_set<int32_t>{host.at("a")});
    host.key(Qt::Key_Left);
    QVERIFY(!host.tree().isExpanded(host.row("a")));
    QVERIFY(host.expansions.back().empty());
}

void FolderOutlineViewTest::hostExpansionsAreNotEchoed() {
    Host host;
    FolderOutlineState state = host.state;
    // The set has no order, but a/b has a row that can open only below a, so the view has to open
    // the parent first whichever comes out first.
    state.expanded = {host.at("a/b"), host.at("a")};
    state.useBinaryUnits = true; // another change in the same update
    host.view->apply(state);
    QVERIFY(host.tree().isExpanded(host.row("a")));
    QVERIFY(host.tree().isExpanded(host.row("a/b")));
    // Gives a held-back report the chance to arrive before the list is checked; without this the
    // test could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(host.expansions.empty());
    state.expanded = {};
    host.view->apply(state);
    QVERIFY(!host.tree().isExpanded(host.row("a")));
    QVERIFY(host.expansions.empty());
}

void FolderOutlineViewTest::hoverWritesOncePerRow() {
    Host host;
    QWidget* viewport = host.tree().viewport();
    const QRect first = host.tree().visualRect(host.view->model().index(0, 0));
    // Repaints are counted from here, so those from showing the window do not matter.
    const int before = host.tree().hoverRepaints();
    QTest::mouseMove(viewport, first.center());
    // Still inside the first row, so this move must neither report nor repaint.
    QTest::mouseMove(viewport, first.center() + QPoint(3, 1));
    QCOMPARE(host.hovers.size(), size_t(1));
    QCOMPARE(host.hovers[0], FolderTableModel::nodeOf(host.view->model().index(0, 0)));
    // One row height further down is the second row, which makes the second report.
    QTest::mouseMove(viewport, first.center() + QPoint(0, first.height()));
    QCOMPARE(host.hovers.size(), size_t(2));
    QCOMPARE(host.tree().hoverRepaints() - before, 3); // the first row, then the first and the second
    // The pointer leaving is a change too: the host gets an empty hover and the row loses its
    // highlight.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&host.tree(), &leave);
    QCOMPARE(host.hovers.back(), std::nullopt);
    QVERIFY(!host.tree().hoveredRow().isValid());
}

void FolderOutlineViewTest::barsAndPills() {
    const QRectF track(2, 9, 100, 6);
    // An unknown share draws nothing, while a share of 0 draws the empty track.
    QVERIFY(!FolderPercentCell::bar(std::nullopt, track).track);
    const auto empty = FolderPercentCell::bar(0.0, track);
    QVERIFY(empty.track);
    QVERIFY(!empty.fill);
    // A share above 1 is cut to the full track, so the bar cannot run out of its cell; 0.25 of the
    // 100 wide track gives 25.
    QCOMPARE(FolderPercentCell::bar(1.7, track).fill, std::optional(track));
    QCOMPARE(FolderPercentCell::bar(0.25, track).fill->width(), 25.0);

    using Layout = FolderNameCell::TagLayout;
    const std::vector<int> sixtyFifty{60, 50};
    // The pills need 60 + 50 = 110 of the 100 available, so the first stays and the second is
    // hidden. Without a cloud pill there is no mark to show instead.
    const Layout plain = FolderNameCell::layOutTags(100, sixtyFifty, std::nullopt);
    QCOMPARE(plain.visible, (std::vector<bool>{true, false}));
    QVERIFY(!plain.cloudMark);
    const std::vector<int> cloudFirst{40, 20};
    // The last argument says which pill is the cloud one. Its 40 do not fit into 12, but the small
    // mark does; at 11 there is no room for the mark either. With 100 both pills fit, and the mark
    // is not needed.
    const Layout withMark = FolderNameCell::layOutTags(12, cloudFirst, size_t(0));
    QCOMPARE(withMark.visible, (std::vector<bool>{false, false}));
    QVERIFY(withMark.cloudMark);
    QVERIFY(!FolderNameCell::layOutTags(11, cloudFirst, size_t(0)).cloudMark);
    const Layout fits = FolderNameCell::layOutTags(100, cloudFirst, size_t(0));
    QCOMPARE(fits.visible, (std::vector<bool>{true, true}));
    QVERIFY(!fits.cloudMark);
    // A name 400 wide counts for only 100 here, which leaves 153 for tags, so a long name cannot
    // take all the room. The short name below counts in full and leaves 246.
    QCOMPARE(FolderNameCell::tagRoom(300, 400, true), 300.0 - 47 - 100);
    QCOMPARE(FolderNameCell::tagRoom(300, 40, false), 300.0 - 14 - 40);
}

void FolderOutlineViewTest::fittingAColumn() {
    Host host;
    FolderTreeView& tree = host.tree();
    const int name = int(FolderColumn::name);
    tree.expand(host.row("a"));
    tree.expand(host.row("a/b"));
    tree.header()->resizeSection(name, 300);
    // The limits 1 and 10,000 are so far apart that the contents alone decide the width.
    const int fitted = fitColumnWidth(tree, name, 1, 10'000);
    // The deepest row's name with its indentation decides.
    const QModelIndex deepest = host.row("a/b/c");
    FolderNameCell cell;
    QStyleOptionViewItem option;
    // The cell measures text with the option's font, so it must be the tree's own or the widths
    // would not compare.
    option.font = tree.font();
    const int deepWidth = *cell.fittingWidth(option, deepest);
    // The row's left edge minus the column's position is its indentation, which the fitted column
    // must hold besides the cell itself.
    QVERIFY(fitted >= tree.visualRect(deepest).left() - tree.header()->sectionViewportPosition(name) + deepWidth);
    // The lower limit wins over contents that need less.
    QCOMPARE(fitColumnWidth(tree, name, 5'000, 10'000), 5'000);
    // The percent column's cells do not fit themselves: unchanged.
    QCOMPARE(fitColumnWidth(tree, int(FolderColumn::percent), 60, 10'000), tree.header()->sectionSize(2));

    // Hidden pills count.
    ScanTreeBuilder builder = builderAt("/h");
    builder.appendEntries(0, {{inCloud(file("x", 10, 0, 2))}});
    auto tagged = std::make_shared<const ScanTree>(builder);
    Host other(tagged);
    const QModelIndex row = other.view->model().index(0, 0);
    const double nameAdvance = QFontMetricsF(option.font).horizontalAdvance(QStringLiteral("x"));
    const int pill = cell.pillWidth(QStringLiteral("Cloud-only"));
    QCOMPARE(*cell.fittingWidth(option, row), int(std::ceil(37 + nameAdvance + 6 + pill + 4)) + 2);

    // No rows: unchanged.
    FolderOutlineState state = other.state;
    state.root = 1; // the file has no rows under it
    other.view->apply(state);
    const int before = other.tree().header()->sectionSize(name);
    QCOMPARE(fitColumnWidth(other.tree(), name, 60, 10'000), before);
}

void FolderOutlineViewTest::rendersLightAndDark() {
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    // The palette set below is for the whole application, so the original is kept and put back
    // before the tagged picture is made.
    const QPalette original = QApplication::palette();
    // QImage::save() does not create folders, so this one must exist before the first picture is
    // saved.
    QDir().mkpath(QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens"));
    for (const bool dark : {false, true}) {
        QPalette palette = original;
        if (dark) {
            palette.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x20));
            palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x20));
            palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x29));
            palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Button, QColor(0x2C, 0x2C, 0x2E));
            palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
            palette.setColor(QPalette::Highlight, QColor(0x2F, 0x6F, 0xD0));
        }
        QApplication::setPalette(palette);
        Host host(sample.tree, true, std::nullopt);
        host.view->resize(1200, 520);
        // Two folders open, one row hovered.
        const std::vector<int32_t> top = *host.view->data().children(0);
        std::vector<int32_t> folders;
        for (int32_t node : top)
            if (host.view->data().isExpandable(node)) folders.push_back(node);
        // Two folders are indexed below, so the sample must have at least two that can open.
        QVERIFY(folders.size() >= 2);
        FolderOutlineState state = host.state;
        state.expanded = {folders[0], folders[1]};
        host.view->apply(state);
        // Runs the waiting sorts, so the picture has real rows and no sorting row.
        host.finishSorts();
        const QModelIndex hovered = host.view->model().index(2, 0);
        QTest::mouseMove(host.tree().viewport(), host.tree().visualRect(hovered).center());
        const QImage image = host.view->grab().toImage();
        const QString path = QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens/folderTable-%1.png").arg(dark ? "dark" : "light");
        // The test checks that a picture can be written, not how it looks; the files are for a
        // look by eye.
        QVERIFY(image.save(path));
    }
    QApplication::setPalette(original);

    // Tags: pills that fit, the ones that do not hidden, a cloud mark where the cloud-only pill has no room.
    ScanTreeBuilder builder = builderAt("/tags");
    // The two linked files share the same last argument, 3, and a link count of 2, so they are two
    // names of one file. The cloud files take 0 bytes on disk.
    builder.appendEntries(0, {{inCloud(file("only in the cloud.mov", 9'000'000, 0, 2)),
                               linked(file("linked.txt", 5000, 8192, 3), 2), linked(file("linked copy.txt", 5000, 8192, 3), 2),
                               inCloud(file("a rather long name that will not leave room for its tags.pdf", 70'000, 0, 4)),
                               file("plain.png", 120'000, 122'880, 5)}});
    Host tagged(std::make_shared<const ScanTree>(builder), true, std::nullopt);
    FolderOutlineState state = tagged.state;
    // linked.txt is marked both as linked and as a duplicate, so one row has more than one tag to
    // lay out.
    state.duplicates = {tagged.view->data().tree().nodeAtPath("/tags/plain.png").value_or(0),
                        tagged.view->data().tree().nodeAtPath("/tags/linked.txt").value_or(0)};
    tagged.view->apply(state);
    tagged.view->resize(760, 200);
    // The fixed name width decides which pills find room, so the picture does not depend on how
    // the columns share out the 760 pixels.
    tagged.tree().header()->resizeSection(int(FolderColumn::name), 330);
    QVERIFY(tagged.view->grab().toImage().save(QStringLiteral(QT_TESTCASE_BUILDDIR "/../screens/folderTable-tags-light.png")));
}
