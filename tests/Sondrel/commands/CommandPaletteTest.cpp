/*
 * Drives a real CommandPalette widget with typed queries, keys and clicks, and checks its rows,
 * its selection, its height and what it does to the model. Apart from listHeights, which calls a
 * static function, the tests build a PaletteFixture that shows a tree, opens the palette in the
 * model and then makes the widget. A query goes through the field into the model, and settle()
 * redraws around the name search before rows are read. Commands of the small registry record their
 * calls in Ran, so a test sees whether one ran as well as whether the palette closed.
 */
#include "Sondrel/commands/CommandPaletteTest.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QtTest>

#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/view/PaletteRowButton.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"
#include "common/StoredTree.h"
#include "Tarnwick/search/NameIndex.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Row = CommandPalette::Row;

namespace {

// What the little registry's commands were asked to do.
struct Ran {
    int plain = 0;
    // Must stay 0: only the switched-off command's action raises it, so another value means
    // isEnabled was ignored.
    int disabled = 0;
    int folder = 0;
    // Holds one entry for each call, so comparing the whole vector checks the number of calls as
    // well as the text.
    std::vector<QString> texts;
};

// Four commands, one of each sort the palette treats apart.
CommandRegistry smallRegistry(Ran& ran) {
    // The actions capture `ran` by reference and copies of the commands share it, so it must
    // outlive every registry made here.
    AppCommand plain{.id = "runThing", .title = "Run Thing", .symbol = "play"};
    plain.perform = [&ran](AppModel&) { ++ran.plain; };
    AppCommand off{.id = "switchedOff", .title = "Switched Off", .symbol = "xmark"};
    off.isEnabled = [](AppModel&) { return false; };
    off.perform = [&ran](AppModel&) { ++ran.disabled; };
    AppCommand text{.id = "filterByExtension", .title = "Filter by Extension…", .symbol = "line.3.horizontal.decrease"};
    // With a text argument the palette first asks for the text and then calls performText, so no
    // plain perform is set.
    text.argument = CommandArgument::text("Extension, like mov");
    text.performText = [&ran](AppModel&, const QString& typed) { ran.texts.push_back(typed); };
    AppCommand folder{.id = "findDuplicatesIn", .title = "Find Duplicates in…", .symbol = "folder"};
    // A folder argument still goes through perform: the palette has no step of its own for it.
    folder.argument = CommandArgument::folder();
    folder.perform = [&ran](AppModel&) { ++ran.folder; };
    return CommandRegistry({plain, off, text, folder});
}

// A model showing the commands' tree, a host widget and a palette over it.
struct PaletteFixture : CommandsFixture {
    // Declared before `registry`, because members are initialised in this order and smallRegistry
    // keeps references to it.
    Ran ran;
    CommandRegistry registry = smallRegistry(ran);
    int settingsOpened = 0;
    QWidget host;
    std::unique_ptr<CommandPalette> palette;

    // `builtIn` swaps the four test commands for the app's shared registry; `indexed` false leaves
    // the scan without a name index, so the palette shows its indexing line.
    explicit PaletteFixture(bool builtIn = false, bool indexed = true) {
        show(CommandsTree::result(), indexed);
        host.resize(900, 700);
        // The model has to say the palette is open, since the tests read closing from this flag
        // and the widget is made here by hand.
        model->setIsPaletteOpen(true);
        palette = std::make_unique<CommandPalette>(*model, [this] { ++settingsOpened; }, &host,
                                                   builtIn ? CommandRegistry::shared() : registry);
    }
    // The palette is a child of `host` and also owned by the pointer, so it must go first; a host
    // destroyed earlier would delete it and leave the pointer to delete it again.
    ~PaletteFixture() { palette.reset(); }

    // Types `query` as the field does, lets the name search finish and redraws.
    void type(const QString& query) {
        // QLineEdit emits textEdited only for a user's edits and not for setText, so the signal is
        // sent by hand.
        palette->field()->setText(query);
        emit palette->field()->textEdited(query);
        settle();
    }
    // The first refresh takes up the model's new state, runAll finishes the queued search, and the
    // second refresh puts the names it found into the rows.
    void settle() {
        palette->refreshNow();
        runAll();
        palette->refreshNow();
    }
    void key(Qt::Key key) { QTest::keyClick(palette->field(), key); }
    // An id is a prefix and a key: "c:" with a command's id, "s:" with a settings tab, "d:" or
    // "f:" with the node number of a folder or file.
    QStringList ids() const {
        QStringList out;
        for (const Row& row : palette->rows()) out << row.id();
        return out;
    }
    QStringList sectionTitles() const {
        QStringList out;
        for (const auto& section : palette->sections(palette->results())) out << section.title;
        return out;
    }
    // Gives -1 when no row has this id, an index that run() takes as no row at all.
    int rowIndex(const QString& id) const { return static_cast<int>(ids().indexOf(id)); }
};

} // namespace

void CommandPaletteTest::openingListsCommandsAndSettings() {
    PaletteFixture f(true);
    QCOMPARE(f.sectionTitles(), QStringList({"Commands", "Settings"}));
    const auto& all = CommandRegistry::shared().all();
    QVERIFY(all.size() > 50);
    // 50 commands and 6 settings tabs: the registry holds more than 50, and the empty query stops
    // at that many. Index 49 is therefore the last command and 50 the first tab.
    QCOMPARE(f.palette->rows().size(), size_t(56));
    QCOMPARE(f.ids().front(), "c:" + QString::fromStdString(all.front().id));
    QCOMPARE(f.ids()[49], "c:" + QString::fromStdString(all[49].id));
    QCOMPARE(f.ids()[50], QString("s:General"));
    QCOMPARE(f.palette->selected(), 0);
    QVERIFY(f.palette->rowButton(f.ids().front())->isSelected());
    QCOMPARE(f.palette->field()->placeholderText(), QString("Search or run a command"));
    // 56 rows and two headers would need 56 * 29 + 2 * 23 + 6 = 1676 pixels, so the list stops at
    // its limit.
    QCOMPARE(f.palette->list()->height(), CommandPalette::listLimit);
    QCOMPARE(f.palette->card()->objectName(), QString("commandPalette"));
    QCOMPARE(f.palette->card()->width(), CommandPalette::cardWidth);
    QCOMPARE(f.palette->card()->y(), CommandPalette::cardTop);
    QCOMPARE(f.palette->card()->geometry().center().x(), f.host.rect().center().x());

    f.type("filter by ext");
    QVERIFY(f.palette->rowButton("c:filterByExtension") != nullptr);
    QCOMPARE(f.palette->rowButton("c:filterByExtension")->objectName(), QString("paletteRow-c:filterByExtension"));
}

void CommandPaletteTest::coloursFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows("the host's palette");
}

// After each switch between light and dark the section headers are in the "secondary" colour and the
// rows' symbols in the label colour of the appearance in force.
void CommandPaletteTest::coloursFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    PaletteFixture f;
    AppearanceSwitch appearance(f.host, application);
    // Dark, light, dark gives at least two real changes, whichever appearance was in force at the
    // start.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        // Counted so that the loop cannot pass by finding no header at all.
        int headers = 0;
        for (const QLabel* label : f.palette->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Commands")) {
                QCOMPARE(label->palette().color(QPalette::WindowText), theme.secondary());
                ++headers;
            }
        QCOMPARE(headers, 1);
        // Looked up again in each round, so the check also holds if a redraw has replaced the
        // buttons.
        const PaletteRowButton* row = f.palette->rowButton(QStringLiteral("c:runThing"));
        QVERIFY(row != nullptr);
        // The expected symbol is drawn at the palette's own pixel ratio; at another ratio the two
        // images would differ in size.
        const double ratio = f.palette->devicePixelRatioF();
        QCOMPARE(row->content().symbol.toImage(), Icons::pixmap("play", PaletteRowButton::symbolSize, theme.label(), ratio).toImage());
    }
}

void CommandPaletteTest::arrowsStayInsideTheList() {
    PaletteFixture f;
    QCOMPARE(f.palette->rows().size(), size_t(10)); // four commands, six tabs
    f.key(Qt::Key_Up);
    QCOMPARE(f.palette->selected(), 0);
    // Twelve presses over ten rows: the selection stops at index 9, where wrapping round would
    // give 2.
    for (int press = 0; press < 12; ++press) f.key(Qt::Key_Down);
    QCOMPARE(f.palette->selected(), 9);
    QVERIFY(f.palette->rowButton("s:Data")->isSelected());
    QVERIFY(!f.palette->rowButton("c:runThing")->isSelected());

    // With no rows the selection is still 0 but points at nothing, so Down leaves it there, and
    // Return runs nothing and keeps the palette open.
    f.type("zzzz qqqq");
    QVERIFY(f.palette->rows().empty());
    f.key(Qt::Key_Down);
    QCOMPARE(f.palette->selected(), 0);
    f.key(Qt::Key_Return);
    QVERIFY(f.model->isPaletteOpen());
    QCOMPARE(f.palette->list()->height(), CommandPalette::listBottom);
}

void CommandPaletteTest::selectionResetsOnlyOnAQueryChange() {
    PaletteFixture f;
    f.type("i"); // the four commands, two tabs and a folder
    // Two presses reach index 2, inside the list even if only the four commands are counted.
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    QCOMPARE(f.palette->selected(), 2);
    f.settle(); // the names arrive: the selection stays
    QCOMPARE(f.palette->selected(), 2);
    // A longer query resets the selection although many of the same rows still match: the reset
    // depends on the text, not on the rows.
    f.type("in");
    QCOMPARE(f.palette->selected(), 0);
    f.key(Qt::Key_Down);
    f.type("i"); // deleting a character is a change too
    QCOMPARE(f.palette->selected(), 0);
}

void CommandPaletteTest::escapeAndBackdropClose() {
    {
        PaletteFixture f;
        f.type("filter");
        f.key(Qt::Key_Return); // the text-argument command waits
        QVERIFY(f.model->paletteArgument().has_value());
        // Escape closes the palette in one step, even while it waits for text, and clears the
        // pending argument and the query so that neither is left for the next opening.
        f.key(Qt::Key_Escape);
        QVERIFY(!f.model->isPaletteOpen());
        QVERIFY(!f.model->paletteArgument());
        QCOMPARE(f.model->paletteQuery(), QString());
    }
    {
        PaletteFixture f;
        f.host.show();
        // The point is relative to the card, so this click lands inside it and must not count as
        // one on the backdrop.
        QTest::mouseClick(f.palette->card(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(f.model->isPaletteOpen());
        // The same kind of click sent to the palette itself, near its corner and outside the card,
        // closes it.
        QTest::mouseClick(f.palette.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!f.model->isPaletteOpen());
    }
}

void CommandPaletteTest::disabledCommandDoesNothing() {
    PaletteFixture f;
    f.type("switched");
    QCOMPARE(f.ids().front(), QString("c:switchedOff"));
    PaletteRowButton* button = f.palette->rowButton("c:switchedOff");
    // A disabled command is still listed, but its button is disabled too.
    QVERIFY(!button->isEnabled());
    // Return, a click and a direct run() are three separate ways in, and each has to respect
    // isEnabled.
    f.key(Qt::Key_Return);
    f.host.show();
    QTest::mouseClick(button, Qt::LeftButton);
    f.palette->run(f.palette->rows(), 0);
    QCOMPARE(f.ran.disabled, 0);
    QVERIFY(f.model->isPaletteOpen());
}

void CommandPaletteTest::textArgumentIsHandedOnAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("plain") << "mov";
    QTest::newRow("a leading space stays") << " mov";
    // An empty text is still handed on: performText is called once with "", not skipped.
    QTest::newRow("nothing typed") << "";
}

void CommandPaletteTest::textArgumentIsHandedOnAsTyped() {
    QFETCH(QString, typed);
    PaletteFixture f;
    f.type("Filter by");
    // The first Return only makes the command the pending argument; the field is emptied, its
    // placeholder becomes the prompt and the rows go away.
    f.key(Qt::Key_Return);
    f.settle();
    QVERIFY(f.model->isPaletteOpen());
    QCOMPARE(f.model->paletteArgument()->id, std::string("filterByExtension"));
    QCOMPARE(f.palette->field()->text(), QString());
    QCOMPARE(f.palette->field()->placeholderText(), QString("Extension, like mov"));
    QVERIFY(f.palette->rows().empty());
    QCOMPARE(f.palette->list()->height(), CommandPalette::listBottom);

    f.type(typed);
    // The second Return submits: one call with the text untrimmed, so " mov" keeps its space, and
    // then the palette closes.
    f.key(Qt::Key_Return);
    QCOMPARE(f.ran.texts, std::vector<QString>{typed});
    QVERIFY(!f.model->isPaletteOpen());
    QVERIFY(!f.model->paletteArgument());
}

void CommandPaletteTest::folderArgumentCommandRunsItself() {
    PaletteFixture f;
    f.type("duplicates in");
    // One Return is enough here, because a folder argument does not make the palette wait for
    // text.
    f.key(Qt::Key_Return);
    QCOMPARE(f.ran.folder, 1);
    QVERIFY(!f.model->isPaletteOpen());
    QCOMPARE(f.model->paletteQuery(), QString());
}

void CommandPaletteTest::folderAndFileRowsShowExplore() {
    struct Case {
        const char* query;
        QString id;
        const char* path;
    };
    for (const Case& c : {Case{"docs", "d:", "docs"}, Case{"notes", "f:", "docs/notes.txt"}}) {
        PaletteFixture f;
        f.type(c.query);
        // Node numbers depend on the tree, so the id is built from the path: the prefix followed
        // by the number of that node.
        const QString id = c.id + QString::number(f.node(c.path));
        QVERIFY2(f.ids().contains(id), c.query);
        QVERIFY(f.sectionTitles().contains(c.id == "d:" ? "Folders" : "Files"));
        const PaletteRowButton* button = f.palette->rowButton(id);
        QCOMPARE(button->objectName(), "paletteRow-" + id);
        QCOMPARE(button->content().text, QString("/home/ann/data/") + c.path);
        QVERIFY(!button->content().trailing.isEmpty());
        f.palette->run(f.palette->rows(), f.rowIndex(id));
        QVERIFY(!f.model->isPaletteOpen());
        // A file row leads to the file's own path, not to its folder: "notes" goes to
        // /home/ann/data/docs/notes.txt.
        QCOMPARE(f.model->destination(), Destination::explore(std::string("/home/ann/data/") + c.path));
    }
}

void CommandPaletteTest::settingRowOpensItsTab() {
    PaletteFixture f;
    f.type("exclus");
    // The query leaves a single row, so Return on index 0 can only mean this tab.
    QCOMPARE(f.ids(), QStringList{"s:Exclusions"});
    f.key(Qt::Key_Return);
    QCOMPARE(f.model->settingsTab(), SettingsTab::exclusions);
    // The palette sets the tab on the model and leaves the opening to the callback given to its
    // constructor, which is counted here.
    QCOMPARE(f.settingsOpened, 1);
    QVERIFY(!f.model->isPaletteOpen());
}

void CommandPaletteTest::listHeights_data() {
    QTest::addColumn<QList<int>>("sectionRows");
    QTest::addColumn<bool>("indexing");
    QTest::addColumn<int>("height");
    QTest::newRow("nothing") << QList<int>{} << false << 6;
    QTest::newRow("indexing only") << QList<int>{} << true << 36;
    // 23 for the header, 3 * 29 for the rows and 6 at the bottom make 116; the indexing line adds
    // 30, giving 146 in the next row.
    QTest::newRow("one section of three") << QList<int>{3} << false << 116;
    QTest::newRow("three rows and indexing") << QList<int>{3} << true << 146;
    QTest::newRow("long results stop") << QList<int>{50, 6} << false << 360;
}

void CommandPaletteTest::listHeights() {
    QFETCH(QList<int>, sectionRows);
    QFETCH(bool, indexing);
    QFETCH(int, height);
    std::vector<CommandPalette::Section> sections;
    // Rows may be empty objects, as the height comes from the number of sections and rows alone.
    for (const int rows : sectionRows) sections.push_back({"x", std::vector<Row>(size_t(rows))});
    QCOMPARE(CommandPalette::listHeight(sections, indexing), height);
}

void CommandPaletteTest::indexingLineAndSearchRerun() {
    PaletteFixture f(false, false);
    f.type("o");
    QVERIFY(f.palette->indexingLine() != nullptr);
    QCOMPARE(f.palette->indexingLine()->text(), QString("Indexing names…"));
    const int rows = static_cast<int>(f.palette->rows().size());
    const int sections = static_cast<int>(f.sectionTitles().size());
    QCOMPARE(f.palette->list()->height(), std::min(360, 29 * rows + 23 * sections + 30 + 6));
    // The key is the query and the index's generation, with 0 while there is no index.
    QCOMPARE(f.palette->searchKey(), QString("o|0"));
    // Moves to index 1, so that the last check can tell a kept selection from one reset to 0.
    f.key(Qt::Key_Down);

    // The index becomes ready: the search runs again without a key press.
    auto index = Tarnwick::NameIndex::make(f.model->activeScan()->tree);
    const auto ready = std::make_shared<const Tarnwick::NameIndex>(std::move(*index));
    f.model->setNameIndex(ready);
    f.settle();
    // Only the generation part has changed, which is enough to make a new key and so a new search
    // for the same query.
    QCOMPARE(f.palette->searchKey(), "o|" + QString::number(ready->generation()));
    QVERIFY(f.palette->indexingLine() == nullptr);
    QVERIFY(f.sectionTitles().contains("Folders"));
    QVERIFY(f.sectionTitles().contains("Files"));
    QCOMPARE(f.palette->selected(), 1);
}

void CommandPaletteTest::rowsFollowTheScan() {
    PaletteFixture f;
    f.type("docs");
    QVERIFY(f.sectionTitles().contains("Folders"));
    // Both the scans and the active root are cleared, so no tree is left to give folder or file
    // rows.
    f.model->setScans({});
    f.model->setActiveRoot(std::nullopt);
    f.settle();
    QVERIFY(!f.sectionTitles().contains("Folders"));
    QVERIFY(!f.sectionTitles().contains("Files"));

    // The scan comes back; the selection sits on the last row; the scan goes again: the selection is
    // now past the end, and Return does nothing.
    f.show(CommandsTree::result());
    f.type("o");
    QVERIFY(f.sectionTitles().contains("Files"));
    // More presses than needed do no harm, since Down stops at the last row.
    for (int press = 0; press < 20; ++press) f.key(Qt::Key_Down);
    const int last = f.palette->selected();
    f.model->setScans({});
    f.model->setActiveRoot(std::nullopt);
    f.settle();
    // The query has not changed, so the selection is neither reset nor pulled back into the
    // shorter list; whoever uses it must check the range.
    QCOMPARE(f.palette->selected(), last);
    QVERIFY(f.palette->selected() >= static_cast<int>(f.palette->rows().size()));
    f.key(Qt::Key_Return);
    QVERIFY(f.model->isPaletteOpen());
    QCOMPARE(f.settingsOpened, 0);
    // A negative index is refused in the same way as one past the end.
    f.palette->run(f.palette->rows(), -1);
    QVERIFY(f.model->isPaletteOpen());
}

// The rows follow the model one event-loop turn late: a click may land on a row made for the tree
// shown before. It closes the palette and goes nowhere, rather than to the same node of the new tree.
void CommandPaletteTest::rowOfAnOlderTreeDoesNothing() {
    PaletteFixture f;
    // Starts away from Explore, so that a wrong jump would show in the destination.
    f.model->setDestination(Destination::overview());
    f.type("docs");
    // A copy, which keeps the rows of the first tree after the model has moved to the second.
    const std::vector<Row> older = f.palette->rows();
    const QString id = "d:" + QString::number(f.node("docs"));
    const int at = f.rowIndex(id);
    QVERIFY(at >= 0);
    // Each row carries the generation of its tree; this is what lets run() tell an old row from a
    // current one, as node numbers alone would match in both trees.
    QCOMPARE(older[size_t(at)].generation, f.model->activeScan()->tree->generation());

    f.show(CommandsTree::result("/home/ann/other")); // same shape, another folder, a new generation
    f.palette->run(older, at);
    QVERIFY(!f.model->isPaletteOpen());
    QCOMPARE(f.model->destination(), Destination::overview());

    // A click on the old row widget before the redraw does the same.
    PaletteFixture g;
    g.model->setDestination(Destination::overview());
    g.type("docs");
    // `id` comes from the first fixture but fits here, because both start from the same tree.
    // There is no settle() after the next show(), so the button still belongs to the old rows.
    PaletteRowButton* button = g.palette->rowButton(id);
    g.show(CommandsTree::result("/home/ann/other"));
    g.host.show();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!g.model->isPaletteOpen());
    QCOMPARE(g.model->destination(), Destination::overview());
}

void CommandPaletteTest::oddNamesArePlainAndElidedAtTheStart() {
    using Tarnwick::NodeFlags;
    using Tarnwick::testing::StoredNode;
    // Makes one stored node; parent and children are positions in the list given to storedTree,
    // and the root has parent -1.
    const auto node = [](int32_t parent, std::string name, NodeFlags flags, std::vector<int32_t> children) {
        StoredNode made;
        made.parent = parent;
        made.name = std::move(name);
        made.flags = flags;
        made.logical = made.allocated = 4096;
        made.children = std::move(children);
        return made;
    };
    // 3990 + 12 = 4002 characters, far more than a row can show.
    const std::string longName = std::string(3990, 'x') + "tail-end.bin";
    // Holds markup, a line break and the byte 0xff, which is not valid in UTF-8.
    const std::string markup = std::string("<b>bold</b>\n\xff") + ".bin";
    auto tree = Tarnwick::testing::storedTree(
        "/srv", {node(-1, "", NodeFlags::directory, {1, 2}), node(0, longName, {}, {}), node(0, markup, {}, {})},
        Tarnwick::DeviceTable(std::vector<int32_t>{7}));
    Tarnwick::ScanResult result;
    result.root = Tarnwick::ScanRoot::folder("/srv");
    result.tree = std::make_shared<const Tarnwick::ScanTree>(std::move(*tree));
    result.completed = true;

    PaletteFixture f;
    f.show(result);
    f.host.show();
    f.type(".bin");
    // Lets the shown window handle its pending events before the text that fits the row is read.
    QCoreApplication::processEvents();
    const PaletteRowButton* tail = f.palette->rowButton("f:1");
    QVERIFY(tail != nullptr);
    const QString shown = tail->shownText();
    // The cut is at the start, so the end of the path, which holds the file's name, stays
    // readable.
    QVERIFY2(shown.startsWith(QChar(0x2026)), qPrintable(shown.left(20)));
    QVERIFY2(shown.endsWith("tail-end.bin"), qPrintable(shown));
    QVERIFY(shown.size() < 200);

    const PaletteRowButton* odd = f.palette->rowButton("f:2");
    QVERIFY(odd != nullptr);
    // The tags stay as plain characters, the line break becomes a visible \n, and the bad byte
    // becomes the replacement character U+FFFD.
    QCOMPARE(odd->content().text, QString("/srv/<b>bold</b>\\n\uFFFD.bin"));
}

void CommandPaletteTest::oddQueriesAreOneLineAndBounded() {
    PaletteFixture f(true);
    f.type("find\nduplicates in");
    // The line break becomes a space, so the query still matches titles with the words apart.
    QCOMPARE(f.model->paletteQuery(), QString("find duplicates in"));
    QCOMPARE(f.ids().mid(0, 2), QStringList({"c:findDuplicatesHere", "c:findDuplicatesIn"}));

    // Ranked like any query; how long they take is measured by the palette's benchmark.
    for (const QString& query : {QString(10'000, 'a'), QString(2'000, QChar(0x0301)), QString::fromUtf8("🇫🇷🇩🇪שלום\u0001\u202e")}) {
        f.type(query);
        // 56 is also what the empty query gives, 50 commands and 6 tabs.
        QVERIFY(f.palette->rows().size() <= 56);
    }
    QVERIFY(f.palette->rows().empty());
}

void CommandPaletteTest::fieldTakesFocusShortlyAfterOpening() {
    PaletteFixture f;
    auto* elsewhere = new QLineEdit(&f.host);
    // Made after the palette, this field would lie on top of it; lowering it keeps it from
    // covering the palette.
    elsewhere->lower();
    f.host.show();
    // A widget has the focus only in the active window, so the host is made active first.
    QApplication::setActiveWindow(&f.host);
    elsewhere->setFocus();
    // The palette does not take the focus at once; the next line polls while events run and ends
    // as soon as it has it.
    QVERIFY(!f.palette->field()->hasFocus());
    QTRY_VERIFY_WITH_TIMEOUT(f.palette->field()->hasFocus(), 10'000);
}
