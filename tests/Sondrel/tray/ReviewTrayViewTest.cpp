/*
 * Tests the tray screen as a user meets it: buttons, selection, warnings, the cleanup result,
 * colours and the alert before many windows open. Screen joins a Flow, which supplies the model
 * and recording services, to a real view. A test changes the tray or model, or clicks something,
 * calls settle so the queued refresh runs, and then looks widgets up by name or text. The
 * selection lives in the table, the view and the model, so several tests compare all three. The
 * last tests switch palettes and compare colours with a Theme made for the same appearance.
 */
#include "Sondrel/tray/ReviewTrayViewTest.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"
#include "Sondrel/tray/view/CleanupPanel.h"
#include "Sondrel/tray/FolderWindowsAlert.h"
#include "Sondrel/tray/view/ReviewTrayView.h"
#include "Sondrel/tray/TrayFlow.h"
#include "Sondrel/tray/TrayTableModel.h"
#include "Sondrel/tray/view/TrayTableView.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// The screen over a Flow, shown offscreen.
struct Screen {
    // The view refers to the flow's model, so the flow is declared first and is still there when
    // the view is built.
    Flow flow;
    std::unique_ptr<ReviewTrayView> view;

    explicit Screen(const std::vector<std::string>& gathered = {}) {
        flow.model->pasteboard = std::make_shared<MemoryPasteboard>();
        // The model is set up and filled before the view exists, so the view's first refresh
        // already finds the tray as the destination and the items in it.
        flow.model->setDestination(Destination::reviewTray());
        if (!gathered.empty()) flow.gather(gathered);
        view = std::make_unique<ReviewTrayView>(*flow.model);
        view->resize(1000, 600);
        // The view has to be shown, since isVisible is false for every child of a hidden window
        // and the button lookups depend on it.
        view->show();
        settle();
    }
    // The view goes first on purpose: when it closes it clears the selection in the model, which
    // must still be alive.
    ~Screen() { view.reset(); }

    // The queued refresh runs.
    static void settle() {
        // Handling the first batch of events can post more, such as layout or paint requests; the
        // second call gives those a turn.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Matches the caption among visible buttons only and returns null otherwise. The tests use the
    // result at once, so the button must be on show before they ask.
    QPushButton* button(const QString& text) const {
        for (QPushButton* found : view->findChildren<QPushButton*>())
            if (found->text() == text && found->isVisible()) return found;
        return nullptr;
    }
    // Finds a button by object name whether or not it is visible, unlike the lookup by caption.
    QPushButton* byName(const char* name) const { return view->findChild<QPushButton*>(name); }
    // A label that does not exist gives an empty string, so the comparison fails with a message
    // instead of crashing.
    QString text(const char* name) const {
        const auto* label = view->findChild<QLabel*>(name);
        return label != nullptr ? label->text() : QString();
    }
    // Selects through the table's selection model, so the change reaches the view and model by the
    // usual signals. The tray must hold items, or there is no table, and each id must have a row,
    // because the result of rowOf is used unchecked.
    void select(const std::set<std::string>& ids) {
        TrayTableView* table = view->table();
        // Rows are added one at a time below, so the earlier selection has to be cleared first.
        table->clearSelection();
        for (const std::string& id : ids) {
            const int row = *table->tableModel().rowOf(id);
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void markAll(TrayItem::Status status) {
        const std::vector<TrayItem> items = flow.tray->items(); // each change replaces the list
        for (const TrayItem& item : items) flow.tray->setStatus(status, item.path);
        settle();
    }
};

// Lets a set be written inside QCOMPARE. The preprocessor would split a bare braced list at its
// commas, but leaves those inside a call's brackets alone.
std::set<std::string> ids(std::initializer_list<std::string> list) { return list; }

// An appearance switch through the application's palette, or through the screen's own.
void switchRows() {
    Testing::AppearanceSwitch::addRows("the screen's own palette");
}

} // namespace

// Qt Test runs this before the first test. A fixed locale keeps expected texts such as "1,234
// items" independent of the machine's settings.
void ReviewTrayViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// An empty tray shows an explanation, no table and no visible button. The test then fills and
// empties the same screen, to check that both changes work on a view that is already open.
void ReviewTrayViewTest::emptyTrayExplainsItself() {
    Screen screen;
    const auto* empty = screen.view->findChild<QWidget*>("trayEmpty");
    QVERIFY(empty && empty->isVisible());
    QVERIFY(empty->accessibleName().startsWith("Nothing here yet, Right-click anything in Explore"));
    QVERIFY(screen.view->table() == nullptr);
    for (const QPushButton* button : screen.view->findChildren<QPushButton*>()) QVERIFY(!button->isVisible());
    const std::optional<ScreenHeader> header = screen.view->screenHeader();
    QCOMPARE(header->title, QString("Review Tray"));
    QVERIFY(!header->showsRescan);
    QVERIFY(header->help->contains("Show All in File Manager selects them"));

    // Filled, then emptied again: the buttons go with the items.
    screen.flow.gather({root() + "/other.bin"});
    Screen::settle();
    QVERIFY(screen.byName("trayShowAll") && screen.byName("trayShowAll")->isVisible());
    QVERIFY(!empty->isVisible());
    screen.flow.tray->remove(root() + "/other.bin");
    Screen::settle();
    // The same widget as at the start is shown again, while the table is gone altogether. A table
    // pointer must therefore not be kept across an empty tray.
    QVERIFY(empty->isVisible());
    QVERIFY(screen.view->table() == nullptr);
}

// Covers the singular, the plural and the grouping of thousands.
void ReviewTrayViewTest::itemCount() {
    const struct {
        int items;
        QString text;
    } cases[] = {{1, "1 item"}, {2, "2 items"}, {1234, "1,234 items"}};
    for (const auto& c : cases) {
        Screen screen;
        TrayTree tree(root());
        std::vector<TrayItem> items;
        // The tree must be finished before items can be made, because itemAt reads their details
        // from the built tree. That is why there are two loops.
        for (int index = 0; index < c.items; ++index) tree.file(root() + "/f" + std::to_string(index), 10);
        const auto built = tree.build();
        for (int index = 0; index < c.items; ++index) items.push_back(TrayTree::itemAt(*built, root() + "/f" + std::to_string(index)));
        screen.flow.tray->setItems(items);
        screen.flow.tray->adoptTree(built);
        screen.flow.tray->recompute();
        Screen::settle();
        QCOMPARE(screen.text("trayCount"), c.text);
        // The expected text is formatted from the tray's own estimate, so this checks that the
        // label follows the tray, not that the sum is right.
        QCOMPARE(screen.text("trayEstimate"), formatByteCount(screen.flow.tray->estimate(), false));
    }
}

// Each row gives a state and which of four buttons it leaves enabled. Remove needs a selection, so
// it is off in the last three rows simply because nothing is selected there. A running scan or
// check blocks both the check and the move but not showing the items, and a missing coordinator
// blocks only the check.
void ReviewTrayViewTest::buttonsFollowTheirRules() {
    const struct {
        const char* name;
        std::function<void(Screen&)> setUp;
        bool remove, check, move, showAll;
    } cases[] = {
        {"nothing selected", [](Screen&) {}, false, true, true, true},
        {"one selected", [](Screen& s) { s.select({root() + "/Downloads/a.zip"}); }, true, true, true, true},
        {"every item gone, one selected",
         [](Screen& s) {
             // The marks settle before the selection is made, so the selection lands on the
             // refreshed rows.
             s.markAll(TrayItem::Status::missing);
             s.select({root() + "/Downloads/a.zip"});
         },
         true, true, false, false},
        {"a scan runs", [](Screen& s) { s.flow.scanner->setRescanning(root()); }, false, false, false, true},
        {"the check runs", [](Screen& s) { s.flow.model->setIsCheckingCleanup(true); }, false, false, false, true},
        {"no scan coordinator", [](Screen& s) { s.flow.model->setScanner(nullptr); }, false, false, true, true},
    };
    for (const auto& c : cases) {
        Screen screen({root() + "/Downloads/a.zip", root() + "/other.bin"});
        // The scanner is attached before the row's own set-up, because one row takes it away again
        // and another marks it as scanning.
        screen.flow.withScanner();
        c.setUp(screen);
        Screen::settle();
        QVERIFY2(screen.button("Remove")->isEnabled() == c.remove, c.name);
        // Remove All has no column in the table, as it stays enabled in all the rows.
        QVERIFY2(screen.button("Remove All")->isEnabled(), c.name);
        QVERIFY2(screen.byName("trayCheck")->isEnabled() == c.check, c.name);
        QVERIFY2(screen.byName("trayMoveToBin")->isEnabled() == c.move, c.name);
        QVERIFY2(screen.byName("trayShowAll")->isEnabled() == c.showAll, c.name);
    }
    Screen screen({root() + "/other.bin"});
    QCOMPARE(screen.byName("trayShowAll")->text(), QString("Show All in File Manager"));
    QCOMPARE(screen.byName("trayMoveToBin")->text(), QString("Move to Bin\u2026"));
    QCOMPARE(screen.byName("trayCheck")->text(), QString("Did It Work?"));
}

void ReviewTrayViewTest::returnRunsShowAll() {
    Screen screen({root() + "/Downloads/a.zip"});
    // The key is handled by the table, so it must have the focus as soon as the screen opens.
    QVERIFY(screen.view->table()->hasFocus());
    QTest::keyClick(screen.view->table(), Qt::Key_Return);
    // The workspace records each request to reveal items. One Return adds one entry, and the count
    // must still be 1 after the second Return below.
    QCOMPARE(screen.flow.workspace->reveals.size(), size_t(1));

    // Nothing left to show: Return does nothing.
    screen.markAll(TrayItem::Status::missing);
    QTest::keyClick(screen.view->table(), Qt::Key_Return);
    QCOMPARE(screen.flow.workspace->reveals.size(), size_t(1));
}

void ReviewTrayViewTest::selectionFollowsRemovalAndMoves() {
    const std::string a = root() + "/Downloads/a.zip", b = root() + "/Downloads/b.zip", other = root() + "/other.bin";
    const std::string cloud = root() + "/cloud.bin";
    Screen screen({a, b, other, cloud});
    screen.select({a, b});
    // The view and the model each keep a copy of the selection, and both have to follow the table.
    QCOMPARE(screen.view->selection(), ids({a, b}));
    QCOMPARE(screen.flow.model->traySelection(), ids({a, b}));
    screen.button("Remove")->click();
    Screen::settle();
    QVERIFY(screen.view->selection().empty());
    QVERIFY(screen.flow.model->traySelection().empty());
    // The extra brackets around the vector keep the macro from splitting its arguments at the
    // comma.
    QCOMPARE(trayPaths(*screen.flow.tray), (std::vector<std::string>{other, cloud}));

    // A cloud-only item stays where it is: after the move only it is still selected.
    screen.select({other, cloud});
    screen.byName("trayMoveToBin")->click();
    Screen::settle();
    // Two items were selected but only one was asked to move: other.bin goes to the bin and the
    // cloud-only file is left out of the requests.
    QCOMPARE(screen.flow.bin->requests.size(), size_t(1));
    QCOMPARE(trayPaths(*screen.flow.tray), std::vector<std::string>{cloud});
    QCOMPARE(screen.view->selection(), ids({cloud}));
    // The table is asked as well, since its rows were refreshed after the move and the selection
    // has to be put back on the row that stayed.
    QCOMPARE(screen.view->table()->selectedIds(), ids({cloud}));
    QCOMPARE(screen.flow.model->traySelection(), ids({cloud}));
}

void ReviewTrayViewTest::selectionFollowsTheTray() {
    const std::string a = root() + "/Downloads/a.zip", b = root() + "/Downloads/b.zip", other = root() + "/other.bin";
    Screen screen({a, b, other});
    screen.select({a, other});
    // The tray changes under the screen: the id that left is dropped, the other stays selected.
    screen.flow.tray->remove(a);
    Screen::settle();
    QCOMPARE(screen.view->selection(), ids({other}));
    QCOMPARE(screen.view->table()->selectedIds(), ids({other}));
    QCOMPARE(screen.flow.model->traySelection(), ids({other}));
    // "Remove from Tray" in the menu, on two rows.
    screen.select({b, other});
    // Row 0 belongs to the two-row selection, so the menu acts on both ids and not just on the row
    // it was opened over.
    const std::unique_ptr<QMenu> menu = screen.view->table()->contextMenu(screen.view->table()->menuIds(0));
    // The entry is taken by position, so reordering the menu means changing this index.
    menu->actions().at(1)->trigger();
    Screen::settle();
    // Both remaining items went at once, which leaves the tray empty and the explanation on show.
    QVERIFY(screen.view->findChild<QWidget*>("trayEmpty")->isVisible());
    QVERIFY(screen.flow.model->traySelection().empty());
}

void ReviewTrayViewTest::leavingEmptiesTheModelsSelection() {
    const std::string a = root() + "/Downloads/a.zip";
    Screen screen({a});
    screen.select({a});
    QCOMPARE(screen.flow.model->traySelection(), ids({a}));
    // Hiding clears only the model's copy. The view keeps its own, which is why showing it again
    // can restore the same id.
    screen.view->hide();
    QVERIFY(screen.flow.model->traySelection().empty());
    screen.view->show();
    Screen::settle();
    QCOMPARE(screen.flow.model->traySelection(), ids({a}));
    // Destroying the view must clear the model's copy too, or the model would go on naming a
    // selection that no screen shows.
    screen.view.reset();
    QVERIFY(screen.flow.model->traySelection().empty());
}

void ReviewTrayViewTest::checkingReplacesTheResult() {
    Screen screen({root() + "/other.bin"});
    // The progress widget exists from the start and is only hidden, whereas the result panel is
    // created once there is a result.
    const auto* checking = screen.view->findChild<QWidget*>("trayChecking");
    QVERIFY(!checking->isVisible());
    QVERIFY(!screen.view->findChild<CleanupPanel*>());
    screen.flow.model->setCleanupResult(CleanupResult{1000, 0, 0, {CleanupGapReason::of(CleanupGapReason::Kind::nothingRemoved)}});
    Screen::settle();
    const auto* panel = screen.view->findChild<CleanupPanel*>("cleanupResult");
    QVERIFY(panel && panel->isVisible());
    QVERIFY(panel->accessibleName().startsWith("Nothing here has been removed yet."));
    screen.flow.model->setIsCheckingCleanup(true);
    Screen::settle();
    QVERIFY(checking->isVisible());
    // The panel is hidden during a check and not deleted, so the same pointer can be tested again
    // when the check ends.
    QVERIFY(!panel->isVisible());
    screen.flow.model->setIsCheckingCleanup(false);
    Screen::settle();
    QVERIFY(!checking->isVisible());
    QVERIFY(panel->isVisible());
}

// Remove All clears what belongs to the gathered items: the list, the selection, the baseline, the
// tree and the estimate. The cleanup result is kept by the model and outlives them.
void ReviewTrayViewTest::removeAllKeepsTheResult() {
    Screen screen({root() + "/other.bin", root() + "/Downloads/a.zip"});
    screen.flow.tray->baseline = ReviewTray::Baseline{root(), 10'000'000};
    // Makes sure a tree is there to begin with, so that finding none after the click means
    // something.
    QVERIFY(screen.flow.tray->tree());
    const CleanupResult result{1000, 10, 5, {}};
    screen.flow.model->setCleanupResult(result);
    // One row is selected so that the click also has a selection to clear.
    screen.select({root() + "/other.bin"});
    screen.button("Remove All")->click();
    Screen::settle();
    QVERIFY(screen.flow.tray->items().empty());
    QVERIFY(!screen.flow.tray->baseline);
    QVERIFY(!screen.flow.tray->tree());
    QCOMPARE(screen.flow.tray->estimate(), uint64_t(0));
    QVERIFY(screen.view->selection().empty());
    QCOMPARE(screen.flow.model->cleanupResult(), std::optional<CleanupResult>(result));
    QVERIFY(screen.view->findChild<QWidget*>("trayEmpty")->isVisible());
}

// The reasons stay in the label colour and the figures in the "secondary" colour, on the panel's
// "field", when the appearance switches while the result is on show.
void ReviewTrayViewTest::theResultFollowsAnAppearanceSwitch() {
    // The application's palette is shared by every test in the process, so it is saved here and
    // put back at the end.
    const QPalette original = QApplication::palette();
    QApplication::setPalette(Theme::appearancePalette(false));
    // The figures agree with each other: 13.4 billion less 9.1 billion leaves the 4.3 billion
    // given in the first reason.
    const CleanupResult result{22'400'000'000, 13'400'000'000, 9'100'000'000,
                               {CleanupGapReason::stillInTrash(4'300'000'000),
                                CleanupGapReason::of(CleanupGapReason::Kind::heldBySnapshots)}};
    CleanupPanel panel(result, false);
    const auto lines = panel.findChildren<QLabel*>();
    QCOMPARE(lines.size(), qsizetype(5));
    // The panel was made in the light appearance, so starting with dark makes each of the three
    // steps a real switch, including one back to light and one repeated.
    for (const bool dark : {true, false, true}) {
        // The application's palette reaches its widgets through posted events.
        QApplication::setPalette(Theme::appearancePalette(dark));
        QCoreApplication::processEvents();
        const Theme theme(Theme::appearancePalette(dark));
        for (qsizetype index = 0; index < lines.size(); ++index) {
            // The two reasons come first among the five labels, so indexes 0 and 1 take the label
            // colour and 2 to 4 the secondary one.
            const QColor expected = index < 2 ? theme.label() : theme.secondary();
            QVERIFY2(lines[index]->palette().color(QPalette::WindowText) == expected, qPrintable(lines[index]->text()));
        }
    }
    QApplication::setPalette(original);
}

// Qt Test calls a function with the _data suffix before the test of the same name, then runs the
// test once for each row it added.
void ReviewTrayViewTest::theEmptyTrayFollowsAnAppearanceSwitch_data() { switchRows(); }

void ReviewTrayViewTest::warningsFollowAnAppearanceSwitch_data() { switchRows(); }

// The empty tray's symbol and explanation are in the "secondary" colour and its heading in the label
// colour of the appearance in force, after each switch between light and dark.
void ReviewTrayViewTest::theEmptyTrayFollowsAnAppearanceSwitch() {
    // Fetches the row's flag, which decides whether the switch goes through the application's
    // palette or the screen's own.
    QFETCH(bool, application);
    Screen screen;
    AppearanceSwitch appearance(*screen.view, application);
    const auto labels = screen.view->findChild<QWidget*>("trayEmpty")->findChildren<QLabel*>();
    // The checks below go by position: symbol, heading, explanation. A label added between them
    // would shift the indexes.
    QCOMPARE(labels.size(), qsizetype(3));
    for (const bool dark : {true, false, true}) {
        // The switch returns the palette it applied, so the expected colours come from the
        // appearance now in force.
        const Theme theme(appearance.to(dark));
        QVERIFY(AppearanceSwitch::showsSymbol(*labels[0], "tray", 30, theme.secondary()));
        QCOMPARE(labels[1]->palette().color(QPalette::WindowText), theme.label());
        QCOMPARE(labels[2]->palette().color(QPalette::WindowText), theme.secondary());
    }
}

// A warning's symbol keeps the warning colour, its sentence the label colour and the line above the
// table the separator colour of the appearance in force, after each switch between light and dark.
void ReviewTrayViewTest::warningsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    Screen screen;
    TrayTree tree(root());
    tree.folder(root() + "/review");
    const auto built = tree.build();
    // The reviewFirst tag is what produces the warning, and with a single item there is exactly
    // one to examine.
    screen.flow.tray->setItems({TrayTree::itemAt(*built, root() + "/review", {ItemTag::reviewFirst})});
    screen.flow.tray->adoptTree(built);
    screen.flow.tray->recompute();
    Screen::settle();
    AppearanceSwitch appearance(*screen.view, application);
    const auto* warning = screen.view->findChild<QWidget*>("trayWarning");
    QVERIFY(warning != nullptr);
    const auto labels = warning->findChildren<QLabel*>();
    QCOMPARE(labels.size(), qsizetype(2));
    const QFrame* divider = nullptr;
    // The divider is looked for by its shape, and the last horizontal line found is the one
    // checked. Another such line on the screen could be picked up in its place.
    for (const QFrame* frame : screen.view->findChildren<QFrame*>())
        if (frame->frameShape() == QFrame::HLine) divider = frame;
    QVERIFY(divider != nullptr);
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        QVERIFY(AppearanceSwitch::showsSymbol(*labels[0], "exclamationmark.triangle.fill", 12, theme.tagReview()));
        QCOMPARE(labels[1]->palette().color(QPalette::WindowText), theme.label());
        QCOMPARE(divider->palette().color(QPalette::WindowText), theme.separator());
    }
}

// With 300 warnings the summary must scroll and must not push the table off the screen.
void ReviewTrayViewTest::manyWarningsScroll() {
    Screen screen;
    TrayTree tree(root());
    for (int index = 0; index < 300; ++index) tree.folder(root() + "/review " + std::to_string(index));
    const auto built = tree.build();
    std::vector<TrayItem> items;
    for (int index = 0; index < 300; ++index)
        items.push_back(TrayTree::itemAt(*built, root() + "/review " + std::to_string(index), {ItemTag::reviewFirst}));
    screen.flow.tray->setItems(items);
    screen.flow.tray->adoptTree(built);
    screen.flow.tray->recompute();
    Screen::settle();
    // Every warning gets its own widget; the list is not cut short.
    QCOMPARE(screen.view->findChildren<QWidget*>("trayWarning").size(), qsizetype(300));
    const auto* summary = screen.view->findChild<QScrollArea*>();
    // At the height of 600 that Screen sets, the summary may take at most 300 and the table below
    // must keep at least 200.
    QVERIFY(summary->height() <= screen.view->height() / 2);
    // The content being taller than the area around it shows that there really is something to
    // scroll.
    QVERIFY(summary->widget()->height() > summary->height());
    QVERIFY(screen.view->table()->height() >= screen.view->height() / 3);
}

// Checks the wording for both platforms and then the answer. The alert is only built by the
// factory; the caller runs it and asks opensWindows what was chosen.
void ReviewTrayViewTest::openWindowsAlert() {
    const auto alert = makeOpeningFinderWindowsAlert(7, nullptr);
    QCOMPARE(alert->text(), QString("Open 7 file manager windows?"));
    QCOMPARE(alert->informativeText(), QString("The items are in 7 different folders, and the file manager shows each folder in its own window."));
    // The order matters here: the accepting button is expected first and Cancel second.
    const QList<QAbstractButton*> buttons = alert->buttons();
    QCOMPARE(buttons.size(), qsizetype(2));
    QCOMPARE(alert->buttonRole(buttons[0]), QMessageBox::AcceptRole);
    QCOMPARE(buttons[0]->text(), QString("Open Windows"));
    QCOMPARE(buttons[1]->text(), QString("Cancel"));
    // The wording is passed in, so the Finder texts can be checked on any platform.
    const auto macOS = makeOpeningFinderWindowsAlert(7, nullptr, PlatformWording::macOS());
    QCOMPARE(macOS->text(), QString("Open 7 Finder windows?"));
    QCOMPARE(macOS->informativeText(), QString("The items are in 7 different folders, and Finder shows each folder in its own window."));

    // Answered: Cancel is no, Open Windows yes.
    for (const bool open : {false, true}) {
        const auto asked = makeOpeningFinderWindowsAlert(7, nullptr);
        // exec blocks in its own event loop, so the click has to be queued beforehand and fires
        // once that loop runs. The alert is the timer's context object, so the click is dropped if
        // the alert is gone.
        QTimer::singleShot(0, asked.get(), [&asked, open] {
            for (QAbstractButton* button : asked->buttons())
                if (button->text() == (open ? "Open Windows" : "Cancel")) button->click();
        });
        asked->exec();
        QCOMPARE(opensWindows(*asked), open);
    }
}
