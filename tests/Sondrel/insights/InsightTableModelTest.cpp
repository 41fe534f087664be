/*
 * Checks the data behind the insight table without opening a window: how rows are grouped into
 * titled sections, how lines are ordered, and what text a cell gets. Small helpers build rows in
 * shared storage, and the tests either call the static functions directly or drive an
 * InsightTableDataSource through the Fixture. There a test sets the sections and the sort, calls
 * resort() or toggleSort(), and looks at the lines. A long list is sorted on an executor that the
 * test steps by hand, so the state before, between and after the sort and its completion can be
 * examined without waiting.
 */
#include "Sondrel/insights/InsightTableModelTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/insights/InsightTableDataSource.h"
#include "Sondrel/model/base/ManualExecutor.h"

using namespace Sondrel;
using Key = InsightSort::Key;

// Lets Qt hold an InsightSort in a QVariant, which addColumn and QFETCH rely on in the data-driven
// tests below. The macro has to stand outside any namespace and before the first such use.
Q_DECLARE_METATYPE(Sondrel::InsightSort)

namespace {

// Both parts of the size get the same number, so a test does not depend on which of the two the
// code reads. Callers that leave it out get rows that tie on size at 0.
InsightRow row(std::string name, std::string path, uint64_t allocated = 0) {
    InsightRow made;
    made.setName(std::move(name));
    made.setPath(std::move(path));
    made.size = {allocated, allocated};
    return made;
}

// Each call makes new storage, even for equal rows. Tests of identity depend on this: two calls
// give two lists that compare as different.
SharedRows shared(std::vector<InsightRow> rows) {
    return std::make_shared<const std::vector<InsightRow>>(std::move(rows));
}

// The index serves as the size and as the number in the name, so the expected order is easy to
// work out: with 6000 rows, size ascending starts at item 0 and size descending at item 5999.
SharedRows numbered(size_t count) {
    std::vector<InsightRow> rows;
    rows.reserve(count);
    for (size_t index = 0; index < count; ++index)
        rows.push_back(row("item " + std::to_string(index), "/data/item " + std::to_string(index), index));
    return shared(std::move(rows));
}

// Each line as text: "# title" for a title line, else the row's id.
QStringList lines(const std::vector<InsightTableItem>& items) {
    // The row is read only when the line is not a title, since a title line is described by its
    // header text alone.
    QStringList texts;
    for (const InsightTableItem& item : items)
        texts << (item.isHeader() ? QStringLiteral("# ") + item.header : QString::fromStdString(std::string(item.row->id())));
    return texts;
}

// Holds a data source that sorts up to 5000 rows at once and longer lists through the background
// executor. The executors are declared first, so they are destroyed after the data source that was
// given them. The onReady callback captures this fixture's address, so a fixture must not be
// copied or moved.
struct Fixture {
    ManualExecutor background;
    ManualExecutor gui;
    std::shared_ptr<InsightTableDataSource> data = std::make_shared<InsightTableDataSource>(5000, background, gui);
    int ready = 0;

    Fixture() {
        data->home = "/home/user";
        data->onReady = [this] { ++ready; };
    }
    // Runs every background sort, then every completion.
    void finish() {
        // The order matters: a background sort queues its completion on the gui executor when it
        // ends. Run the other way round, the completions would still be waiting when finish()
        // returns.
        background.runAll();
        gui.runAll();
    }
};

} // namespace

// Counts and sizes are compared as exact text below, such as 1,234 with its comma, so the locale
// is fixed rather than taken from the machine.
void InsightTableModelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void InsightTableModelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void InsightTableModelTest::emptyFolderSectionsCountInTheLocalesDigits() {
    const auto folders = numbered(1234);
    const auto files = numbered(3);
    // An empty list of files adds no section of its own, so only the folders' section comes back.
    const auto alone = InsightTableSection::sections(InsightKind::emptyFolders, folders, shared({}));
    QCOMPARE(alone.size(), size_t(1));
    QCOMPARE(*alone[0].title, QString::fromUtf8("Empty folders · 1,234"));
    // Comparing the shared pointers, not the rows, shows that a section holds the caller's storage
    // instead of a copy.
    QVERIFY(alone[0].rows == folders);

    const auto both = InsightTableSection::sections(InsightKind::emptyFolders, folders, files);
    QCOMPARE(both.size(), size_t(2));
    QCOMPARE(*both[1].title, QString::fromUtf8("Empty files · 3"));
    QVERIFY(both[1].rows == files);

    // With both lists null there is still one section, and its title counts the missing list as 0.
    const auto none = InsightTableSection::sections(InsightKind::emptyFolders, nullptr, nullptr);
    QCOMPARE(*none[0].title, QString::fromUtf8("Empty folders · 0"));

    // Any second list is ignored for this kind, and its single section has no title, so the table
    // shows no title line.
    const auto largest = InsightTableSection::sections(InsightKind::largestFiles, folders, files);
    QCOMPARE(largest.size(), size_t(1));
    QVERIFY(!largest[0].title);
    QVERIFY(largest[0].rows == folders);
}

void InsightTableModelTest::sameSectionsMeansTheSameStorage() {
    const auto rows = numbered(3);
    const auto sections = InsightTableSection::sections(InsightKind::bigForgotten, rows, nullptr);
    QVERIFY(InsightTableSection::same(sections, sections));
    QVERIFY(InsightTableSection::same({}, {}));
    // Copies the three rows into new storage. The contents are equal, yet same() must say no,
    // because it goes by the storage and never has to walk through long lists.
    const auto copy = InsightTableSection::sections(InsightKind::bigForgotten, shared(*rows), nullptr);
    QVERIFY(!InsightTableSection::same(sections, copy));
    QVERIFY(!InsightTableSection::same(sections, {}));
    // The copied section still shares its rows with the first one, so the title alone makes the
    // difference here.
    auto retitled = sections;
    retitled[0].title = QStringLiteral("Other");
    QVERIFY(!InsightTableSection::same(sections, retitled));

    // An equal copy handed to the table is new input: it is sorted again.
    Fixture f;
    f.data->sections = sections;
    f.data->resort(true);
    QCOMPARE(f.data->sortsOnMain(), 1);
    // The caller makes the comparison before it assigns and sorts again. The count going from 1 to
    // 2 shows that the equal copy got past this check.
    if (!InsightTableSection::same(copy, f.data->sections)) {
        f.data->sections = copy;
        f.data->resort(true);
    }
    QCOMPARE(f.data->sortsOnMain(), 2);
}

void InsightTableModelTest::noSortKeepsTheMappingsOrderUnderTitles() {
    const auto folders = shared({row("b", "/x/b"), row("a", "/x/a")});
    const auto files = shared({row("z", "/x/z"), row("c", "/x/c")});
    // With no sort chosen, b stays before a and z before c, just as the lists were given.
    const auto items = InsightTableDataSource::makeItems(
        InsightTableSection::sections(InsightKind::emptyFolders, folders, files), std::nullopt, "/home/user");
    QCOMPARE(lines(items), QStringList({QString::fromUtf8("# Empty folders · 2"), "/x/b", "/x/a",
                                        QString::fromUtf8("# Empty files · 2"), "/x/z", "/x/c"}));

    // Each section is sorted on its own; the sections keep their order.
    const auto sorted = InsightTableDataSource::makeItems(
        InsightTableSection::sections(InsightKind::emptyFolders, folders, files), InsightSort{Key::name, true},
        "/home/user");
    QCOMPARE(lines(sorted), QStringList({QString::fromUtf8("# Empty folders · 2"), "/x/a", "/x/b",
                                         QString::fromUtf8("# Empty files · 2"), "/x/c", "/x/z"}));

    Fixture f;
    // Without sections there is nothing to sort: the lines stay empty, no sort is counted and none
    // is left running.
    f.data->resort(true);
    QVERIFY(f.data->items().empty());
    QCOMPARE(f.data->sortsOnMain(), 0);
    QVERIFY(!f.data->isSorting());
}

// The two rows stand on either side of the fixture's limit: 5000 rows are still sorted within
// resort(), and one row more moves the work to the background.
void InsightTableModelTest::longListsSortInTheBackground_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("background");
    QTest::newRow("5000 at once") << 5000 << false;
    QTest::newRow("5001 in the background") << 5001 << true;
}

void InsightTableModelTest::longListsSortInTheBackground() {
    QFETCH(int, count);
    QFETCH(bool, background);
    Fixture f;
    // Size descending puts the last numbered row first, so the final check can work out its name:
    // item 4999 for 5000 rows, item 5000 for 5001.
    f.data->sort = InsightSort{Key::size, false};
    f.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(size_t(count)), nullptr);
    f.data->resort(true);
    QCOMPARE(f.data->isSorting(), background);
    QCOMPARE(f.data->items().size(), background ? size_t(0) : size_t(count));
    QCOMPARE(f.data->sortsOnMain(), background ? 0 : 1);
    QCOMPARE(f.background.count(), background ? size_t(1) : size_t(0));
    // For the short list this has nothing to run. onReady reports background results only, so it
    // is called once for 5001 rows and not at all for 5000, whose lines are complete when resort()
    // returns.
    f.finish();
    QVERIFY(!f.data->isSorting());
    QCOMPARE(f.data->items().size(), size_t(count));
    QCOMPARE(f.ready, background ? 1 : 0);
    QCOMPARE(f.data->items().front().row->name(), "item " + std::to_string(count - 1));
}

void InsightTableModelTest::clearingEmptiesTheLinesOnlyWhenAsked() {
    Fixture f;
    f.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(6000), nullptr);
    f.data->resort(true);
    f.finish();
    QCOMPARE(f.data->items().size(), size_t(6000));

    // Changing the order leaves the old 6000 lines in place while the new sort runs, so a table
    // has something to show meanwhile.
    f.data->toggleSort(Key::name);
    QVERIFY(f.data->isSorting());
    QCOMPARE(f.data->items().size(), size_t(6000));

    // The argument true empties the lines at once, before the sort has ended. That suits new rows,
    // whose old lines no longer apply.
    f.data->resort(true);
    QVERIFY(f.data->isSorting());
    QVERIFY(f.data->items().empty());
    f.finish();
    QCOMPARE(lines(f.data->items()).first(), QStringLiteral("/data/item 0"));
}

void InsightTableModelTest::onlyTheNewestBackgroundSortIsInstalled() {
    Fixture f;
    f.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(6000), nullptr);
    // The two sorts run in opposite directions, so the first line tells which one was installed:
    // item 0 for this older sort, item 5999 for the newer.
    f.data->sort = InsightSort{Key::size, true};
    f.data->resort(true);
    f.data->sort = InsightSort{Key::size, false};
    f.data->resort(false);
    // Starting a second sort does not withdraw the first. Both are listed as running, while
    // inFlight() holds only the newest number, here 2, and a result must match it to be installed.
    QCOMPARE(f.data->running().size(), size_t(2));
    QCOMPARE(f.data->inFlight(), std::optional<int64_t>(2));

    // The newer sort ends first; the older one's late result changes nothing.
    QVERIFY(f.background.runAt(1));
    QVERIFY(f.gui.runNext());
    QCOMPARE(f.ready, 1);
    QVERIFY(!f.data->isSorting());
    QCOMPARE(f.data->items().front().row->name(), std::string("item 5999"));
    // Runs the older sort to its end. Its completion still takes it off the running list, but it
    // neither replaces the lines nor calls onReady, so the count stays at 1.
    f.finish();
    QCOMPARE(f.ready, 1);
    QCOMPARE(f.data->items().front().row->name(), std::string("item 5999"));
    QVERIFY(f.data->running().empty());
    QVERIFY(!f.data->inFlight());
}

void InsightTableModelTest::aShortListDropsTheLongListsLateResult() {
    Fixture f;
    f.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(6000), nullptr);
    f.data->resort(true);
    QVERIFY(f.data->isSorting());
    // Two rows are sorted within resort(), which also makes the pending sort of 6000 rows out of
    // date. Otherwise its late result would put the old list back over the new one.
    f.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(2), nullptr);
    f.data->resort(true);
    QVERIFY(!f.data->isSorting());
    QCOMPARE(f.data->items().size(), size_t(2));
    f.finish();
    QCOMPARE(f.data->items().size(), size_t(2));
    QCOMPARE(f.ready, 0);
    QVERIFY(f.data->running().empty());

    // A sort that ends after its data source is gone drops its result.
    Fixture g;
    g.data->sections = InsightTableSection::sections(InsightKind::largestFiles, numbered(6000), nullptr);
    g.data->resort(true);
    // Drops the fixture's only reference while the sort is still queued. The queued work must cope
    // with the data source being gone, and the callback must not run.
    g.data.reset();
    g.finish();
    QCOMPARE(g.ready, 0);
}

// A click on a new column starts in that column's own direction, descending for size and ascending
// for name and location; a second click on the same column turns it round.
void InsightTableModelTest::headerClicksToggleTheOrder() {
    struct Step {
        Key click;
        InsightSort after;
    };
    // Starting from name ascending, the last step returns to size after it was left ascending, and
    // gets descending again: a column's earlier direction is not remembered.
    const std::vector<Step> steps{
        {Key::size, {Key::size, false}},    {Key::size, {Key::size, true}},
        {Key::name, {Key::name, true}},     {Key::name, {Key::name, false}},
        {Key::location, {Key::location, true}}, {Key::size, {Key::size, false}},
    };
    Fixture f;
    f.data->sort = InsightSort{Key::name, true};
    for (const Step& step : steps) {
        f.data->toggleSort(step.click);
        QVERIFY(f.data->sort == step.after);
    }
    Fixture unsorted;
    unsorted.data->toggleSort(Key::location);
    QVERIFY(unsorted.data->sort == (InsightSort{Key::location, true}));
}

// Numbers inside names count as numbers and case is ignored, giving 2, 9, 10. A plain byte
// comparison would put File 10 first, because a capital F sorts before a small f.
void InsightTableModelTest::namesOrderAsPeopleReadThem() {
    const auto rows = shared({row("File 10", "/a/File 10"), row("file 9", "/a/file 9"), row("file 2", "/a/file 2")});
    const auto items = InsightTableDataSource::makeItems(
        InsightTableSection::sections(InsightKind::largestFiles, rows, nullptr), InsightSort{Key::name, true}, "");
    QCOMPARE(lines(items), QStringList({"/a/file 2", "/a/file 9", "/a/File 10"}));
    QVERIFY(InsightSort::inOrder({Key::name, true}, (*rows)[1], (*rows)[0], ""));
}

void InsightTableModelTest::tiesFallToNameThenPath_data() {
    QTest::addColumn<InsightSort>("sort");
    QTest::addColumn<QStringList>("expected");
    // Same size: name then path ascending in both directions. Same folder: the same.
    QTest::newRow("size ascending") << InsightSort{Key::size, true}
                                    << QStringList{"/p/b", "/q/b", "/p/c", "/p/a", "/r/big"};
    QTest::newRow("size descending") << InsightSort{Key::size, false}
                                     << QStringList{"/r/big", "/p/a", "/p/b", "/q/b", "/p/c"};
    QTest::newRow("location ascending") << InsightSort{Key::location, true}
                                        << QStringList{"/p/a", "/p/b", "/p/c", "/q/b", "/r/big"};
    QTest::newRow("location descending") << InsightSort{Key::location, false}
                                         << QStringList{"/r/big", "/q/b", "/p/a", "/p/b", "/p/c"};
    // A name sort reverses its path tie-break with it.
    QTest::newRow("name ascending") << InsightSort{Key::name, true}
                                    << QStringList{"/p/a", "/p/b", "/q/b", "/r/big", "/p/c"};
    QTest::newRow("name descending") << InsightSort{Key::name, false}
                                     << QStringList{"/p/c", "/r/big", "/q/b", "/p/b", "/p/a"};
}

void InsightTableModelTest::tiesFallToNameThenPath() {
    QFETCH(InsightSort, sort);
    QFETCH(QStringList, expected);
    // Three rows share size 10 and three share the folder /p. The row /q/b is given before /p/b,
    // so a sort that merely kept ties in their given order would fail the ascending name case.
    const auto rows = shared({row("c", "/p/c", 10), row("b", "/q/b", 10), row("a", "/p/a", 20),
                              row("b", "/p/b", 10), row("big", "/r/big", 30)});
    const auto items = InsightTableDataSource::makeItems(
        InsightTableSection::sections(InsightKind::largestFiles, rows, nullptr), sort, "");
    QCOMPARE(lines(items), expected);
}

void InsightTableModelTest::collationKeysOrderAsThePredicate_data() {
    QTest::addColumn<InsightSort>("sort");
    // Three keys in two directions give six runs, each tagged with the key's number and 1 or 0 for
    // the direction.
    for (Key key : {Key::name, Key::location, Key::size})
        for (bool ascending : {true, false})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(int(key)).arg(ascending))) << InsightSort{key, ascending};
}

// The fast sort collates each text once; it must order exactly as the row predicate does, accents,
// case, digits, invalid bytes and canonically equal spellings included.
void InsightTableModelTest::collationKeysOrderAsThePredicate() {
    QFETCH(InsightSort, sort);
    // The literal for the accented name is split in two because a hex escape takes in as many hex
    // digits as follow, and the c of clair would be read as one of them.
    const std::vector<std::string> names{"Zebra", "zebra", "éclair", "e\xCC\x81" "clair", "eclair", "a10", "A9",
                                         "bad\xFF", "bad", "", "Ärger", "arger", "x"};
    // The last two folders spell the same accented name, once as a single character and once as e
    // with a combining accent. The folder /home/usera begins with the home's text but lies outside
    // it.
    const std::vector<std::string> folders{"/home/user", "/home/user/Docs", "/Docs", "/", "/home/usera",
                                           "/caf\xC3\xA9", "/cafe\xCC\x81"};
    std::vector<InsightRow> rows;
    // Names change with every row and folders with every third, while sizes run through 0, 2, 4,
    // 1, 3. Each size is thus shared by 12 of the 60 rows, which forces many ties.
    for (size_t index = 0; index < 60; ++index) {
        const std::string& name = names[index % names.size()];
        const std::string& folder = folders[(index / 3) % folders.size()];
        // The root folder is replaced by empty text, so its rows get a path such as /x and not
        // //x.
        rows.push_back(row(name, (folder == "/" ? "" : folder) + "/" + name, (index * 37) % 5));
    }
    std::vector<InsightRow> expected = rows;
    std::stable_sort(expected.begin(), expected.end(), [&](const InsightRow& a, const InsightRow& b) {
        return InsightSort::inOrder(sort, a, b, "/home/user");
    });
    // The lines point into the rows' storage: it must outlive them.
    const SharedRows storage = shared(rows);
    const auto items = InsightTableDataSource::makeItems(
        InsightTableSection::sections(InsightKind::largestFiles, storage, nullptr), sort, "/home/user");
    QCOMPARE(items.size(), expected.size());
    for (size_t index = 0; index < items.size(); ++index) {
        // Rows that tie in every respect may stand either way round.
        const InsightRow& got = *items[index].row;
        // The predicate is strict, so two rows that tie give false both ways round. Two false
        // answers mean that the fast sort and the reference sort agree on this line.
        QVERIFY2(!InsightSort::inOrder(sort, got, expected[index], "/home/user") &&
                     !InsightSort::inOrder(sort, expected[index], got, "/home/user"),
                 qPrintable(QStringLiteral("line %1: %2 against %3")
                                .arg(index)
                                .arg(QString::fromStdString(got.path()), QString::fromStdString(expected[index].path()))));
    }
}

// The folder is what remains after the last name is cut off, and the home part becomes a tilde.
// The home itself lies in /home, so it is not shortened, and a neighbour such as /home/username
// must not match on its first letters.
void InsightTableModelTest::locationTextIsTheFolderShortened_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("location");
    QTest::newRow("nested") << "/a/b" << "/a";
    QTest::newRow("top level") << "/a" << "/";
    QTest::newRow("no slash") << "a" << "";
    QTest::newRow("trailing slash") << "/a/b/" << "/a";
    QTest::newRow("the root") << "/" << "/";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("the home") << "/home/user" << "/home";
    QTest::newRow("in the home") << "/home/user/x" << "~";
    QTest::newRow("below the home") << "/home/user/Docs/x.pdf" << "~/Docs";
    QTest::newRow("beside the home") << "/home/username/x" << "/home/username";
}

void InsightTableModelTest::locationTextIsTheFolderShortened() {
    QFETCH(QString, path);
    QFETCH(QString, location);
    QCOMPARE(QString::fromStdString(InsightTableDataSource::locationText(row("x", path.toStdString()), "/home/user")),
             location);
}

void InsightTableModelTest::cellTexts() {
    // The byte FF is never valid in UTF-8, so the name cell shows the replacement character in its
    // place.
    InsightRow item = row("caf\xFF", "/home/user/Docs/caf\xFF", 1'500'000);
    item.detail = QStringLiteral("Last opened 2 years ago");
    const std::string home = "/home/user";
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::name, item, false, home), QString::fromUtf8("caf\uFFFD"));
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::location, item, false, home), QStringLiteral("~/Docs"));
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::size, item, false, home), QStringLiteral("1.5 MB"));
    // The same 1,500,000 bytes divided by 1,048,576 make about 1.43, shown as 1.4 MiB.
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::size, item, true, home), QStringLiteral("1.4 MiB"));
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::detail, item, false, home), *item.detail);
    item.detail.reset();
    QCOMPARE(InsightTableDataSource::cellText(InsightColumn::detail, item, false, home), QString());
    // The path stays exact for identity and actions.
    QCOMPARE(item.path(), std::string("/home/user/Docs/caf\xFF"));

    // Column names are matched with their case, so the capitalised form finds nothing. The detail
    // column has no sort key, which means a click on it has no order to ask for.
    QCOMPARE(insightColumn("location"), std::optional(InsightColumn::location));
    QVERIFY(!insightColumn("Location"));
    QVERIFY(!sortKey(InsightColumn::detail));
}
