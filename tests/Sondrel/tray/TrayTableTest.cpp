/*
 * Checks what the tray's table shows and what its menu and copy key do. Cell contents are read
 * straight from a TrayTableModel, while the view tests gather files through NamedTray and hand the
 * tray's items to the table's model themselves. Rows are identified by full path, and the menu and
 * the copy code take sets of such paths. Copied text goes to a MemoryPasteboard, except in the
 * copy key test, which reads the application's clipboard.
 */
#include "Sondrel/tray/TrayTableTest.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/tray/CopyTrayNames.h"
#include "Sondrel/tray/view/RowSecondary.h"
#include "Sondrel/tray/TrayFlow.h"
#include "Sondrel/tray/TrayTableModel.h"
#include "Sondrel/tray/view/TrayTableView.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Status = TrayItem::Status;

namespace {

TrayItem item(std::string path, NodeFlags flags = {}, uint64_t allocated = 1000, Status status = Status::unchanged) {
    TrayItem made;
    // The name is cut out before the next line moves path away. For "/top" it is "top"; with no
    // slash at all, npos + 1 wraps to 0 and the whole string is the name.
    made.name = path.substr(path.rfind('/') + 1);
    made.path = std::move(path);
    made.size = {allocated, allocated};
    made.flags = flags;
    made.status = status;
    return made;
}

// A tray over a tree of these names, every item gathered, in this order.
struct NamedTray {
    Flow flow;
    std::vector<std::string> paths;
    MemoryPasteboard pasteboard;

    // The tree has to be adopted before its paths are gathered. Paths are kept in the order of the
    // names, so an index into names is also an index for ids().
    explicit NamedTray(const std::vector<std::string>& names) {
        TrayTree tree(root());
        for (const std::string& name : names) {
            paths.push_back(root() + "/" + name);
            tree.file(paths.back(), 100);
        }
        flow.adopt(tree.build());
        flow.gather(paths);
    }
    // The result is a sorted set, so the order of the indexes is lost: {2, 0, 1} and {0, 1, 2}
    // give the same ids.
    std::set<std::string> ids(std::initializer_list<size_t> indexes) const {
        std::set<std::string> chosen;
        for (const size_t index : indexes) chosen.insert(paths[index]);
        return chosen;
    }
};

} // namespace

void TrayTableTest::cells() {
    const NodeFlags directory = NodeFlags::directory;
    // Cloud-only items and folders with unknown contents show "In the cloud" in place of a size. A
    // tint is expected for each status other than Unchanged.
    const struct {
        TrayItem item;
        QString symbol, name, where, size, status, tint;
    } cases[] = {
        {item("/home/me/Projects", directory, 2'000'000), "folder", "Projects", "~", "2 MB", "Unchanged", ""},
        {item("/home/me/Projects/notes.txt"), "doc", "notes.txt", "~/Projects", "1 KB", "Unchanged", ""},
        {item("/home/me/Dropbox/film.mov", NodeFlags::cloudOnly), "doc", "film.mov", "~/Dropbox", "In the cloud", "Unchanged", ""},
        {item("/home/me/OneDrive/Photos", directory.unionWith(NodeFlags::contentsUnknown)), "folder", "Photos", "~/OneDrive",
         "In the cloud", "Unchanged", ""},
        {item("/srv/data/dump.sql", {}, 1000, Status::changed), "doc", "dump.sql", "/srv/data", "1 KB", "Changed", "tagReview"},
        {item("/home/me/gone.zip", {}, 1000, Status::missing), "doc", "gone.zip", "~", "1 KB", "Gone", "tagReview"},
        {item("/home/meadow/x", {}, 1000, Status::unchecked), "doc", "x", "/home/meadow", "1 KB", "Couldn't check", "tagReview"},
        {item("/top"), "doc", "top", "/", "1 KB", "Unchanged", ""},
        {item("/home/me/line\nbreak"), "doc", "line\\nbreak", "~", "1 KB", "Unchanged", ""},
    };
    std::vector<TrayItem> items;
    for (const auto& c : cases) items.push_back(c.item);
    TrayTableModel model;
    // True means the rows were made anew, as on this first fill; false means they were kept. The
    // last argument is the folder shortened to "~". /home/meadow merely begins with the same
    // letters, so it has to stay written in full.
    QVERIFY(model.setItems(items, false, "/home/me"));
    QCOMPARE(model.rowCount(), int(std::size(cases)));
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto& c = cases[row];
        const QByteArray what = c.name.toUtf8();
        QCOMPARE(model.index(row, TrayTableModel::name).data(TrayTableModel::SymbolRole).toString(), c.symbol);
        QCOMPARE(model.index(row, TrayTableModel::name).data().toString(), c.name);
        QCOMPARE(model.index(row, TrayTableModel::where).data().toString(), c.where);
        QCOMPARE(model.index(row, TrayTableModel::size).data().toString(), c.size);
        QCOMPARE(model.index(row, TrayTableModel::status).data().toString(), c.status);
        QVERIFY2(model.index(row, TrayTableModel::status).data(TrayTableModel::TintRole).toString() == c.tint, what);
        QVERIFY2(model.index(row, TrayTableModel::where).data(TrayTableModel::SecondaryRole).toBool(), what);
        QVERIFY2(!model.index(row, TrayTableModel::size).data(TrayTableModel::SecondaryRole).toBool(), what);
        // The status cell alone is asked, yet its accessible text describes the whole row.
        QCOMPARE(model.index(row, TrayTableModel::status).data(Qt::AccessibleTextRole).toString(),
                 QStringList({c.name, c.where, c.size, c.status}).join(" | "));
    }
    // Binary units change how sizes read: the rows are made again.
    QVERIFY(model.setItems(items, true, "/home/me"));
    // 2,000,000 / 1,048,576 is about 1.907, hence 1.9 MiB where decimal units gave 2 MB.
    QCOMPARE(model.index(0, TrayTableModel::size).data().toString(), QString("1.9 MiB"));
    // A status that changes keeps the rows.
    items[0].status = Status::changed;
    // The spies are made after the two resets above, so they count only what the next setItems
    // does.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.setItems(items, true, "/home/me"));
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(model.index(0, TrayTableModel::status).data().toString(), QString("Changed"));
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Since the scan"));
}

void TrayTableTest::secondaryColours() {
    for (const bool dark : {false, true}) {
        const QPalette palette = Theme::appearancePalette(dark);
        const Theme theme(palette);
        QCOMPARE(RowSecondary::secondaryColor(palette, false, {}), theme.secondary());
        QCOMPARE(RowSecondary::secondaryColor(palette, false, "tagReview"), theme.tagReview());
        // In a selected row the tint has no effect: with or without it the colour comes from the
        // highlighted text.
        for (const QString& tint : {QString(), QString("tagReview")}) {
            const QColor selected = RowSecondary::secondaryColor(palette, true, tint);
            // rgb() leaves the opacity out, so the colour is compared by itself and the 85 percent
            // opacity on its own line.
            QCOMPARE(selected.rgb(), palette.color(QPalette::Active, QPalette::HighlightedText).rgb());
            QCOMPARE(qRound(selected.alphaF() * 100), 85);
        }
    }
}

void TrayTableTest::rowsStayOneLineHigh() {
    // The middle name has 4000 characters and the last holds a tab; neither may make its row
    // taller than the row of "short".
    NamedTray tray({"short", std::string(4000, 'n'), "tab\there"});
    TrayTableView table(*tray.flow.tray, {});
    table.tableModel().setItems(tray.flow.tray->items(), false, "/home/me");
    table.resize(700, 300);
    table.show();
    // Lets the pending show and layout events run, so the heights read below are those of a table
    // on screen.
    QCoreApplication::processEvents();
    QCOMPARE(table.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(table.rowHeight(1), table.rowHeight(0));
    QVERIFY(table.rowHeight(0) < 2 * table.fontMetrics().height());
}

void TrayTableTest::contextMenu() {
    NamedTray tray({"a", "b", "c", "d"});
    // The table takes a function that returns the pasteboard, not the pasteboard itself; here it
    // points to the one in tray, which outlives the table.
    TrayTableView table(*tray.flow.tray, [&tray] { return &tray.pasteboard; });
    table.tableModel().setItems(tray.flow.tray->items(), false, "/home/me");
    // Selected in another order than the tray's: the names come in the tray's order.
    table.selectIds(tray.ids({2, 0, 1}));
    // A click inside the selection stands for the whole selection.
    QCOMPARE(table.menuIds(1), tray.ids({0, 1, 2}));
    QCOMPARE(table.menuIds(3), tray.ids({3})); // outside the selection: the clicked row alone
    // The rows run from 0 to 3, so 4 is a click below the last one.
    QVERIFY(table.menuIds(4).empty());

    const std::unique_ptr<QMenu> one = table.contextMenu(tray.ids({3}));
    QCOMPARE(one->actions().at(0)->text(), QString("Copy Name"));
    QCOMPARE(one->actions().at(1)->text(), QString("Remove from Tray"));
    const std::unique_ptr<QMenu> three = table.contextMenu(table.menuIds(1));
    QCOMPARE(three->actions().at(0)->text(), QString("Copy Names"));
    three->actions().at(0)->trigger();
    QCOMPARE(tray.pasteboard.text(), QString("a\nb\nc"));
    // One copy clears the pasteboard once. The count also serves the stale case below, where it
    // has to stay at 1.
    QCOMPARE(tray.pasteboard.clearCount(), 1);

    // Ids the tray no longer holds copy nothing and leave the pasteboard as it was.
    const std::unique_ptr<QMenu> stale = table.contextMenu({root() + "/elsewhere"});
    stale->actions().at(0)->trigger();
    QCOMPARE(tray.pasteboard.text(), QString("a\nb\nc"));
    QCOMPARE(tray.pasteboard.clearCount(), 1);

    const std::unique_ptr<QMenu> two = table.contextMenu(tray.ids({1, 3}));
    two->actions().at(1)->trigger();
    QCOMPARE(trayPaths(*tray.flow.tray), (std::vector<std::string>{tray.paths[0], tray.paths[2]}));
}

void TrayTableTest::namesCopyOneALine() {
    // A line feed in a name would make two items of one, and invalid UTF-8 cannot travel as text.
    NamedTray tray({"two\nlines", "bad\xff", "plain"});
    const std::set<std::string> all = tray.ids({0, 1, 2});
    // With a pasteboard the names are written there and null comes back. Without one the data is
    // returned to the caller, and null then means there was nothing to copy.
    QVERIFY(!copyTrayNames(all, *tray.flow.tray, &tray.pasteboard));
    const QStringList lines = tray.pasteboard.text().split('\n');
    // The order is that of the tray. The set of ids is sorted by path and would have put "bad"
    // first. The byte that is not valid UTF-8 comes out as U+FFFD.
    QCOMPARE(lines, QStringList({"two\\nlines", QString("bad") + QChar(0xFFFD), "plain"}));
    const std::unique_ptr<QMimeData> data = copyTrayNames(all, *tray.flow.tray, nullptr);
    QVERIFY(data);
    QCOMPARE(data->text(), tray.pasteboard.text());
    QVERIFY(!copyTrayNames({}, *tray.flow.tray, nullptr));
}

void TrayTableTest::copyKeyCopiesTheSelection() {
    NamedTray tray({"a", "b", "c"});
    // The window's menu binds the same key; the table takes it while it has the focus.
    QWidget window;
    auto* menuCopy = new QAction(&window);
    menuCopy->setShortcut(QKeySequence::Copy);
    window.addAction(menuCopy);
    QSignalSpy menuCopies(menuCopy, &QAction::triggered);
    // No pasteboard function is given, so the copy goes to the application's clipboard. The window
    // owns the table as its parent.
    auto* table = new TrayTableView(*tray.flow.tray, {}, &window);
    (new QVBoxLayout(&window))->addWidget(table);
    table->tableModel().setItems(tray.flow.tray->items(), false, "/home/me");
    window.show();
    // Keyboard focus needs an active window, so setFocus has to wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    table->setFocus();
    table->selectIds(tray.ids({0, 2}));
    // Known text to start with, so a key press that copies nothing is noticed.
    QGuiApplication::clipboard()->setText("before");
    QTest::keySequence(table, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\nc"));
    QCOMPARE(menuCopies.size(), 0);
}
