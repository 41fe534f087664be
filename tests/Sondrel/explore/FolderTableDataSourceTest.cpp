/*
 * Checks how a folder table gets its sorted child lists and cell texts from a scan tree. Small
 * trees are built in memory and wrapped in a Table, whose background and GUI executors run only
 * when a test says so, which lets a test stop between the sort and its delivery. A null child list
 * means a sort is still pending; a later call, after both executors have run, returns the list.
 * Texts are compared literally, so they depend on the default locale set before the first test.
 */
#include "Sondrel/explore/FolderTableDataSourceTest.h"

#include <memory>
#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/explore/FolderTableDataSource.h"
#include "Sondrel/fakes/FakeLastUsedProvider.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Tarnwick/model/ChildSorter.h"
#include "Tarnwick/model/TreeFixtures.h"

using namespace Sondrel;
using namespace TreeFixtures;
using Order = FolderTableDataSource::Order;

namespace {

// Shown by a cell that has no value to give, which is different from a value of zero.
const QString dash = QStringLiteral("\u2014");

std::shared_ptr<const ScanTree> share(ScanTreeBuilder& builder) { return std::make_shared<const ScanTree>(builder); }

// A root folder with `count` files whose sizes rise with their index.
std::shared_ptr<const ScanTree> flatTree(int count) {
    // Nodes are numbered in the order they are appended, with the root as 0, so file "f0" of 0
    // bytes is node 1 and the last and largest file is node `count`. The tests rely on this to
    // name the expected first and last rows.
    ScanTreeBuilder builder = builderAt("/big");
    std::vector<RawEntry> entries;
    entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i) entries.push_back(file("f" + std::to_string(i), uint64_t(i), 4096));
    builder.appendEntries(0, entries);
    return share(builder);
}

// Copies the list, and turns a pending (null) one into an empty vector. Use it only where the two
// need not be told apart.
std::vector<int32_t> ids(const std::vector<int32_t>* list) { return list ? *list : std::vector<int32_t>{}; }

// A data source over a tree, its two executors run by hand, and the folders it reported ready.
struct Table {
    ManualExecutor background;
    ManualExecutor gui;
    std::shared_ptr<FolderTableDataSource> data;
    // One entry for each report, in order of arrival, so a folder reported twice would appear
    // twice.
    std::vector<int32_t> ready;

    // The callback captures this, so a Table must stay at its address once it is built; the test
    // that needs it on the heap holds it through a pointer.
    explicit Table(std::shared_ptr<const ScanTree> tree, int32_t root = 0) {
        data = FolderTableDataSource::make(std::move(tree), root, FolderTableDataSource::tableThreshold, background, gui);
        data->onChildrenReady = [this](int32_t folder) { ready.push_back(folder); };
    }
    void finishSorts() {
        // Both executors run in every pass, since + evaluates both sides. A sort queues its
        // delivery on the GUI executor, so the loop goes on until a whole pass has run nothing.
        while (background.runAll() + gui.runAll() > 0) {}
    }
};

// Everything the cell table looks at, under the root "/r":
//   clones "ca" and "cb" (one file content, so "cb" carries the clone mark), hard links "la" and "lb"
//   of one file ("lb" marked), a contents-unknown folder "blank" with nothing and "partial" with a
//   file, a folder "zero" holding a 0-byte file, files "a.png", "B.PNG", "noext", "y.app", and the
//   package "x.app".
struct CellTree {
    std::shared_ptr<const ScanTree> tree;

    CellTree() {
        ScanTreeBuilder builder = builderAt("/r");
        // The order of this list matters: the indices below count from it, "blank" being 4,
        // "partial" 5, "zero" 6 and "x.app" 11. The first callback makes "x.app" a package; the
        // second gives no entry a category.
        builder.appendListing(
            0,
            std::vector<RawEntry>{cloned(file("ca", 3000, 4096, 10), 7), cloned(file("cb", 3000, 4096, 11), 7),
                                  linked(file("la", 2000, 4096, 20), 2), linked(file("lb", 2000, 4096, 20), 2),
                                  folder("blank", 30), folder("partial", 31), folder("zero", 32),
                                  file("a.png", 100, 4096, 40), file("B.PNG", 100, 4096, 41),
                                  file("noext", 100, 4096, 42), file("y.app", 100, 4096, 43), folder("x.app", 44)},
            [](const RawEntry& entry) { return entry.name == "x.app" ? NodeFlags::package : NodeFlags{}; },
            [](const RawEntry&) { return std::optional<ItemCategory>(); });
        // The node numbers are copied out before more entries are appended. Inserting an entry
        // into the listing above shifts these indices.
        const int32_t partial = builder.children(0)[5], zero = builder.children(0)[6], blank = builder.children(0)[4];
        const int32_t package = builder.children(0)[11];
        builder.appendEntries(partial, {{file("inner", 900, 4096, 50)}});
        builder.appendEntries(zero, {{file("empty", 0, 0, 51)}});
        builder.appendEntries(package, {{file("Info.plist", 10, 4096, 52)}});
        // Both folders get the same flag, but only "partial" has a child, which separates "nothing
        // known" from "something known, perhaps not all".
        builder.mark(blank, NodeFlags::contentsUnknown);
        builder.mark(partial, NodeFlags::contentsUnknown);
        tree = share(builder);
    }
    // Takes a path below the root, such as "zero/empty" for the 0-byte file.
    int32_t at(const std::string& relative) const { return nodeAt(*tree, "/r/" + relative); }
};

} // namespace

// The expected texts use English digit grouping and unit words, such as "10,000" and "3,000
// bytes", so the machine's own locale must not decide them.
void FolderTableDataSourceTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void FolderTableDataSourceTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// The threshold itself still counts as small: the first call returns the list directly and queues
// nothing.
void FolderTableDataSourceTest::aFolderAtTheThresholdIsSortedAtOnce() {
    Table table(flatTree(int(FolderTableDataSource::tableThreshold)));
    const std::vector<int32_t>* rows = table.data->children(0);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(FolderTableDataSource::tableThreshold));
    QCOMPARE(rows->front(), int32_t(FolderTableDataSource::tableThreshold)); // the largest first
    QCOMPARE(table.background.count(), size_t(0));
    // Comparing the pointers rather than the contents proves that the second call returned the
    // stored list.
    QVERIFY(table.data->children(0) == rows); // kept, not sorted again
    // The root's item count equals the number of files created, so this line also pins the
    // threshold at 10,000 and must follow it if it changes.
    QCOMPARE(table.data->cellText(FolderColumn::items, 0, false), QStringLiteral("10,000"));
}

// Walks one sort through its two steps, the background work and the GUI delivery, and asks for the
// children at each stage.
void FolderTableDataSourceTest::aLargerFolderIsSortedInTheBackgroundOnce() {
    const int count = int(FolderTableDataSource::tableThreshold) + 1;
    Table table(flatTree(count));
    QVERIFY(!table.data->children(0));
    // A view may ask again on each redraw; the second request must join the running sort instead
    // of queuing another.
    QVERIFY(!table.data->children(0));
    QCOMPARE(table.background.count(), size_t(1));
    QCOMPARE(table.data->inFlightCount(), size_t(1));

    QVERIFY(table.background.runNext());
    QVERIFY(!table.data->children(0)); // sorted, but not stored before the GUI step
    // Asking between the two steps must not start a new sort either, although the background queue
    // is empty by now.
    QCOMPARE(table.background.count(), size_t(0));
    QVERIFY(table.ready.empty());

    QVERIFY(table.gui.runNext());
    // The report comes with the GUI step, once, and names the folder, so a view knows which rows
    // to reload.
    QCOMPARE(table.ready, std::vector<int32_t>{0});
    QCOMPARE(table.data->inFlightCount(), size_t(0));
    const std::vector<int32_t>* rows = table.data->children(0);
    QVERIFY(rows);
    QCOMPARE(rows->size(), size_t(count));
    QCOMPARE(rows->front(), int32_t(count));
    // Sizes run from 0 to count - 1, so the last row in descending order is node 1, the empty
    // "f0".
    QCOMPARE(rows->back(), int32_t(1));
}

// A sort that was started under one order or size mode must not be delivered under another. Its
// result is thrown away without a report, and the folder is free to be sorted again.
void FolderTableDataSourceTest::anOrderChangeDropsTheFinishedList() {
    Table table(flatTree(int(FolderTableDataSource::tableThreshold) + 1));
    QVERIFY(!table.data->children(0));
    // The change comes while the sort is queued, before either executor has run, so the finished
    // list is already out of date.
    table.data->setSort({Tarnwick::SortKey::name, true});
    table.finishSorts();
    QVERIFY(table.ready.empty());
    // The dropped sort must still be taken off the in-flight count, or the next request would wait
    // for a delivery that never comes.
    QCOMPARE(table.data->inFlightCount(), size_t(0));
    QCOMPARE(table.data->cachedListCount(), size_t(0));

    QVERIFY(!table.data->children(0)); // the new order starts a sort of its own
    QCOMPARE(table.background.count(), size_t(1));
    table.finishSorts();
    QCOMPARE(table.ready, std::vector<int32_t>{0});
    QCOMPARE(table.data->children(0)->front(), int32_t(1)); // "f0"

    // A size mode change drops a list as well; the node shown does not matter.
    table.ready.clear();
    table.data->setSort({Tarnwick::SortKey::size, false});
    // The list stored under the name order does not serve the size order, so this request is
    // pending again.
    QVERIFY(!table.data->children(0));
    table.data->setRoot(5);
    // The mode changes with that sort still queued; together with the new root it must leave no
    // report behind.
    table.data->setMode(Tarnwick::SizeMode::allocated);
    table.finishSorts();
    QVERIFY(table.ready.empty());
}

void FolderTableDataSourceTest::onlyANewGenerationEmptiesTheCache() {
    CellTree cells;
    Table table(cells.tree);
    QVERIFY(table.data->children(0));
    // Both folders are far below the threshold, so their lists are stored at once without running
    // an executor.
    QVERIFY(table.data->children(cells.at("zero")));
    QCOMPARE(table.data->cachedListCount(), size_t(2));

    table.data->setTree(cells.tree); // the same tree again
    QCOMPARE(table.data->cachedListCount(), size_t(2));

    // A second tree with equal contents still counts as new: node numbers belong to one tree, so
    // lists are not carried over to another.
    table.data->setTree(CellTree().tree);
    QCOMPARE(table.data->cachedListCount(), size_t(0));
    QVERIFY(table.data->children(0));
    QCOMPARE(table.data->cachedListCount(), size_t(1));
}

void FolderTableDataSourceTest::aDestroyedDataSourceIsNotTouched() {
    auto table = std::make_unique<Table>(flatTree(int(FolderTableDataSource::tableThreshold) + 1));
    QVERIFY(!table->data->children(0));
    // The weak pointer watches the object while the sort is still queued on the background
    // executor, which lives on in the Table.
    std::weak_ptr<FolderTableDataSource> weak = table->data;
    table->data.reset();
    QVERIFY(weak.expired()); // a running sort does not keep the data source alive
    // The orphaned sort now runs to its end. It has to notice that its data source is gone and
    // drop the result instead of calling back.
    table->finishSorts();
    QVERIFY(table->ready.empty());
}

void FolderTableDataSourceTest::cloudModeShowsOnlyWhatIsInTheCloud() {
    // "mixed" holds a local and a cloud-only file, "local" only a local one.
    ScanTreeBuilder builder = builderAt("/c");
    // The appended nodes are numbered 1 to 4, so the two calls below fill "mixed" (1) and "local"
    // (2).
    builder.appendEntries(0, {{folder("mixed", 2), folder("local", 3), inCloud(file("remote", 500, 0, 4)),
                               file("here", 100, 4096, 5)}});
    builder.appendEntries(1, {{inCloud(file("a", 300, 0, 6)), file("b", 10, 4096, 7)}});
    builder.appendEntries(2, {{file("c", 10, 4096, 8)}});
    Table table(share(builder));
    const ScanTree& tree = table.data->tree();
    QVERIFY(tree.hasCloudSplit());
    const int32_t mixed = nodeAt(tree, "/c/mixed"), local = nodeAt(tree, "/c/local");
    const int32_t remote = nodeAt(tree, "/c/remote"), here = nodeAt(tree, "/c/here");

    // Without a change of mode all four entries are listed, and "local" can be opened; the checks
    // below differ only through the mode.
    QCOMPARE(ids(table.data->children(0)).size(), size_t(4));
    QVERIFY(table.data->isExpandable(local));

    table.data->setMode(Tarnwick::SizeMode::cloud);
    // Ordered by bytes in the cloud: "remote" has 500 and "mixed" 300 from its file "a". "local"
    // and "here" have none and are left out.
    QCOMPARE(ids(table.data->children(0)), (std::vector<int32_t>{remote, mixed}));
    // The filter applies at each level: "b" is local, so it is missing from the open folder too.
    QCOMPARE(ids(table.data->children(mixed)), std::vector<int32_t>{nodeAt(tree, "/c/mixed/a")});
    QVERIFY(table.data->isExpandable(mixed));
    QVERIFY(!table.data->isExpandable(local)); // it has a child, but none in the cloud
    QVERIFY(!table.data->isExpandable(remote));

    table.data->setMode(Tarnwick::SizeMode::allocated);
    const std::vector<int32_t> onDisk = ids(table.data->children(0));
    // "remote" takes up 0 bytes on disk and leaves the list in this mode, while the local "here"
    // stays.
    QVERIFY(std::ranges::find(onDisk, remote) == onDisk.end());
    QVERIFY(std::ranges::find(onDisk, here) != onDisk.end());
}

void FolderTableDataSourceTest::rowsFollowTheOrderAndSymbols() {
    ScanTreeBuilder builder = builderAt("/s");
    appendWithCategory(builder, 0, {file("b.mov", 300, 4096, 2), file("a.txt", 100, 4096, 3), folder("c", 4)},
                       ItemCategory::videoAudio);
    Table table(share(builder));
    const ScanTree& tree = table.data->tree();
    const int32_t movie = nodeAt(tree, "/s/b.mov"), text = nodeAt(tree, "/s/a.txt"), folderNode = nodeAt(tree, "/s/c");
    // The initial order is by size, largest first: 300, 100 and 0 bytes for the empty folder.
    QCOMPARE(ids(table.data->children(0)), (std::vector<int32_t>{movie, text, folderNode}));
    table.data->setSort({Tarnwick::SortKey::name, true});
    QCOMPARE(ids(table.data->children(0)), (std::vector<int32_t>{text, movie, folderNode}));
    QCOMPARE(table.data->symbolName(movie), std::string_view("film"));
    // The folder was appended in the same call that passed the video category, yet it keeps its
    // own symbol.
    QCOMPARE(table.data->symbolName(folderNode), std::string_view("folder"));
    QVERIFY(!table.data->isExpandable(folderNode)); // empty
    QVERIFY(!table.data->isExpandable(movie));
}

// Each row names an item below "/r", a size mode, a column and the expected text. The enums travel
// as int and are cast back in cellTexts.
void FolderTableDataSourceTest::cellTexts_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("expected");
    const int logical = int(Tarnwick::SizeMode::logical), allocated = int(Tarnwick::SizeMode::allocated);
    const int size = int(FolderColumn::size), percent = int(FolderColumn::percent), items = int(FolderColumn::items);
    const int kind = int(FolderColumn::kind);

    // On disk the shared blocks are counted for "ca" alone, so "cb" shows a dash there, but its
    // full length in the logical mode.
    QTest::newRow("clone on disk") << "cb" << allocated << size << dash;
    QTest::newRow("clone on disk, percent") << "cb" << allocated << percent << dash;
    QTest::newRow("clone, logical") << "cb" << logical << size << "3 KB";
    // Units are decimal and rounded: 4,096 bytes read "4 KB", and 3,000 read "3 KB".
    QTest::newRow("kept clone on disk") << "ca" << allocated << size << "4 KB";
    // A second hard link is the same file under another name, so unlike a clone it has no size of
    // its own even in the logical mode.
    QTest::newRow("hard link size") << "lb" << logical << size << dash;
    QTest::newRow("hard link percent") << "lb" << logical << percent << dash;
    QTest::newRow("kept link") << "la" << logical << size << "2 KB";
    // Nothing is known about the contents, so a dash is shown; "0" would claim that the folder is
    // empty.
    QTest::newRow("blank size") << "blank" << logical << size << dash;
    QTest::newRow("blank percent") << "blank" << logical << percent << dash;
    QTest::newRow("blank items") << "blank" << logical << items << dash;
    // Bytes found in a folder of unknown contents are still shown, here the 900 of "inner".
    QTest::newRow("unknown with bytes") << "partial" << logical << size << "900 bytes";
    QTest::newRow("unknown with items") << "partial" << logical << items << "1";
    // The parent's total is 0 as well, so the share cannot come from a plain division; the text
    // must still be a number.
    QTest::newRow("child of 0 bytes") << "zero/empty" << logical << percent << "0%";
    QTest::newRow("file has no items") << "a.png" << logical << items << dash;
    // The total is 6,000 for the clones, 2,000 for the one counted link, 900 in "partial", 400 for
    // the four small files and 10 in the package. 3,000 / 9,310 is 32.2 percent.
    QTest::newRow("share") << "ca" << logical << percent << "32%"; // 3,000 of 9,310 bytes
    QTest::newRow("png") << "a.png" << logical << kind << "PNG image";
    QTest::newRow("PNG") << "B.PNG" << logical << kind << "PNG image";
    QTest::newRow("no extension") << "noext" << logical << kind << "File";
    QTest::newRow("folder") << "zero" << logical << kind << "Folder";
    // The package flag decides this text; the extension alone does not.
    QTest::newRow("package") << "x.app" << logical << kind << "Package";
    QTest::newRow("name") << "B.PNG" << logical << int(FolderColumn::name) << "B.PNG";
    QTest::newRow("no date added") << "a.png" << logical << int(FolderColumn::added) << dash;
    // No cache of last-opened dates is attached to the data source here, so the column stays blank
    // instead of failing.
    QTest::newRow("no last-opened source") << "a.png" << logical << int(FolderColumn::lastOpened) << dash;
}

void FolderTableDataSourceTest::cellTexts() {
    QFETCH(QString, item);
    QFETCH(int, mode);
    QFETCH(int, column);
    QFETCH(QString, expected);
    CellTree cells;
    Table table(cells.tree);
    table.data->setMode(Tarnwick::SizeMode(mode));
    const int32_t node = cells.at(item.toStdString());
    // The root is node 0, so an item below it has a positive number.
    QVERIFY(node > 0);
    QCOMPARE(table.data->cellText(FolderColumn(column), node, false), expected);
}

// The tooltip gives the exact byte count behind a rounded size. A cell that shows a dash has none,
// nor does the name column.
void FolderTableDataSourceTest::toolTipsOnlyForShownSizes() {
    CellTree cells;
    Table table(cells.tree);
    QCOMPARE(table.data->toolTip(FolderColumn::size, cells.at("cb")), std::optional<QString>("3,000 bytes"));
    QCOMPARE(table.data->toolTip(FolderColumn::name, cells.at("cb")), std::nullopt);
    QCOMPARE(table.data->toolTip(FolderColumn::size, cells.at("lb")), std::nullopt);
    QCOMPARE(table.data->toolTip(FolderColumn::size, cells.at("blank")), std::nullopt);
    table.data->setMode(Tarnwick::SizeMode::allocated);
    // The same item loses its tooltip with the mode, because its size on disk is counted for "ca".
    QCOMPARE(table.data->toolTip(FolderColumn::size, cells.at("cb")), std::nullopt);
    QCOMPARE(table.data->toolTip(FolderColumn::size, cells.at("ca")), std::optional<QString>("4,096 bytes"));
}

void FolderTableDataSourceTest::kindTextsShareOneLookupPerExtension() {
    CellTree cells;
    const ScanTree& tree = *cells.tree;
    FolderKindText kinds;
    QCOMPARE(kinds.text(tree, cells.at("a.png")), kinds.text(tree, cells.at("B.PNG")));
    // The extension is compared without regard to case, so "png" and "PNG" share one stored text.
    QCOMPARE(kinds.size(), size_t(1));
    // "y.app" the file and "x.app" the package never share a text.
    QCOMPARE(kinds.text(tree, cells.at("x.app")), std::string("Package"));
    QVERIFY(kinds.text(tree, cells.at("y.app")) != "Package");
    // One entry for the images, one for the package and one for the plain file: "app" is kept
    // apart by whether the item is a package.
    QCOMPARE(kinds.size(), size_t(3));
    kinds.text(tree, cells.at("zero")); // folders are not looked up
    QCOMPARE(kinds.size(), size_t(3));

    // The extension starts after the last dot. A name that only begins with a dot, ends in one or
    // has none gives an empty extension, and so the kind "File".
    QCOMPARE(FolderKindText::extension("archive.tar.gz"), std::string_view("gz"));
    QCOMPARE(FolderKindText::extension(".bashrc"), std::string_view());
    QCOMPARE(FolderKindText::extension("ends."), std::string_view());
    QCOMPARE(FolderKindText::extension("plain"), std::string_view());

    // Sorting by kind puts folders, "File" and the image kinds in the collator's order.
    Table table(cells.tree);
    table.data->setSort({Tarnwick::SortKey::kind, true});
    const std::vector<int32_t> rows = ids(table.data->children(0));
    // Only the direct children of the root count: the twelve entries of the first listing, without
    // the files inside the folders.
    QCOMPARE(rows.size(), size_t(12));
    QStringList texts;
    for (int32_t row : rows) texts.append(table.data->cellText(FolderColumn::kind, row, false));
    // Neighbours are compared with the sorter's own name comparison, so equal kinds may follow
    // each other but none may step back.
    for (qsizetype i = 1; i < texts.size(); ++i)
        QVERIFY(Tarnwick::ChildSorter::compareNames(texts[i - 1].toStdString(), texts[i].toStdString()) <= 0);
    QCOMPARE(texts.first(), QStringLiteral("File"));
}

void FolderTableDataSourceTest::lastOpenedDatesComeFromTheCache() {
    CellTree cells;
    Table table(cells.tree);
    // 1,700,000,000 seconds after 1970 fall in November 2023, the year checked below.
    const auto opened = LastOpenedCache::Date(std::chrono::seconds(1'700'000'000));
    auto provider = std::make_shared<Testing::FakeLastUsedProvider>(
        std::map<std::string, LastOpenedCache::Date>{{"/r/a.png", opened}});
    ManualExecutor lookups;
    // Lookups get an executor of their own, so they can be counted apart from sorts; results
    // arrive through the table's GUI executor.
    LastOpenedCache cache(provider, lookups, table.gui);
    table.data->lastOpened = &cache;

    const int32_t image = cells.at("a.png");
    QCOMPARE(table.data->cellText(FolderColumn::lastOpened, image, false), dash);
    QCOMPARE(lookups.count(), size_t(1)); // the first drawing starts the lookup
    // A second drawing while the lookup is pending shows the dash again and must not queue another
    // lookup.
    QCOMPARE(table.data->cellText(FolderColumn::lastOpened, image, false), dash);
    QCOMPARE(lookups.count(), size_t(1));
    lookups.runAll();
    // The date reaches the cache only with this GUI step, so it has to run after the lookup.
    table.gui.runAll();
    const QString text = table.data->cellText(FolderColumn::lastOpened, image, false);
    QVERIFY(text != dash);
    QVERIFY(text.contains(QStringLiteral("2023")));
    // Three drawings of the cell cost the provider a single lookup.
    QCOMPARE(provider->lookups(), 1);
}

void FolderTableDataSourceTest::columns() {
    QCOMPARE(allFolderColumns.size(), size_t(8));
    // Each identifier must lead back to its own column, which also rules out two columns sharing
    // one.
    for (FolderColumn column : allFolderColumns) QCOMPARE(folderColumn(identifier(column)), std::optional(column));
    // Identifiers match exactly: other capitals, an empty text or a trailing space give no column
    // rather than a near match.
    QCOMPARE(folderColumn("Name"), std::nullopt);
    QCOMPARE(folderColumn(""), std::nullopt);
    QCOMPARE(folderColumn("lastOpened "), std::nullopt);

    QCOMPARE(title(FolderColumn::size, Tarnwick::SizeMode::logical), QStringLiteral("Size"));
    // Only the size column's title follows the mode; baseTitle gives the text that does not depend
    // on it.
    QCOMPARE(title(FolderColumn::size, Tarnwick::SizeMode::allocated), QStringLiteral("On disk"));
    QCOMPARE(title(FolderColumn::size, Tarnwick::SizeMode::cloud), QStringLiteral("In the cloud"));
    QCOMPARE(baseTitle(FolderColumn::size), QStringLiteral("Size"));
    QCOMPARE(title(FolderColumn::percent, Tarnwick::SizeMode::cloud), QStringLiteral("% of parent"));
    QCOMPARE(title(FolderColumn::added, Tarnwick::SizeMode::cloud), QStringLiteral("Date added"));

    QCOMPARE(sortKey(FolderColumn::size), std::optional(Tarnwick::SortKey::size));
    QCOMPARE(sortKey(FolderColumn::kind), std::optional(Tarnwick::SortKey::kind));
    // These two columns have no sort key, so the table cannot be ordered by them.
    QCOMPARE(sortKey(FolderColumn::percent), std::nullopt);
    QCOMPARE(sortKey(FolderColumn::lastOpened), std::nullopt);
}

void FolderTableDataSourceTest::oddNamesAndDatesAreShown() {
    ScanTreeBuilder builder = builderAt("/o");
    // The byte 0xFF is never valid in UTF-8. The dot ends the hex escape here; a hex digit in its
    // place would be read as part of it.
    RawEntry old = file("old\xFF.TXT", 1, 1, 2);
    // A negative time lies before 1970: 2,000,000,000 seconds are about 63 years, which leads to
    // 1906.
    old.modified = {-2'000'000'000, 0};
    RawEntry future = file(std::string(5000, 'n') + ".", 1, 1, 3);
    // Close to the largest 64-bit value, far beyond any date that can be shown, so the cell must
    // fall back to a dash.
    future.modified = {std::numeric_limits<int64_t>::max() - 1, 0};
    future.added = Tarnwick::FileTimestamp{253'402'300'800, 0}; // year 10000
    RawEntry counted = folder("many", 4);
    // Birth times as overlayfs and others give them: exactly 0 is no date, a second later is one.
    RawEntry unborn = file("unborn", 1, 1, 6);
    unborn.added = Tarnwick::FileTimestamp{0, 0};
    RawEntry early = file("early", 1, 1, 7);
    early.added = Tarnwick::FileTimestamp{1, 0};
    builder.appendEntries(0, {{old, future, counted, file(".hidden", 1, 1, 5), unborn, early}});
    Table table(share(builder));
    const ScanTree& tree = table.data->tree();
    const int32_t oldNode = nodeAt(tree, "/o/old\xFF.TXT"), futureNode = nodeAt(tree, "/o/" + future.name);

    // The bad byte becomes one replacement character and the rest of the name survives, so its
    // extension still gives a kind below.
    QCOMPARE(table.data->cellText(FolderColumn::name, oldNode, false), QStringLiteral("old\uFFFD.TXT"));
    QVERIFY(table.data->cellText(FolderColumn::modified, oldNode, false).contains(QStringLiteral("1906")));
    QCOMPARE(table.data->cellText(FolderColumn::kind, oldNode, false), QStringLiteral("plain text document"));
    QCOMPARE(table.data->cellText(FolderColumn::modified, futureNode, false), dash);
    // A five-digit year must still give some text; its exact form is left open.
    QVERIFY(!table.data->cellText(FolderColumn::added, futureNode, false).isEmpty());
    QCOMPARE(table.data->cellText(FolderColumn::kind, futureNode, false), QStringLiteral("File"));
    QCOMPARE(table.data->cellText(FolderColumn::kind, nodeAt(tree, "/o/.hidden"), false), QStringLiteral("File"));
    // 5,000 letters and the final dot: the text is handed over whole, and shortening it to the
    // column is not done here.
    QCOMPARE(table.data->cellText(FolderColumn::name, futureNode, false).size(), qsizetype(5001));
    QCOMPARE(table.data->cellText(FolderColumn::added, nodeAt(tree, "/o/unborn"), false), dash);
    QVERIFY(table.data->cellText(FolderColumn::added, nodeAt(tree, "/o/early"), false).contains(QStringLiteral("1970")));
}
