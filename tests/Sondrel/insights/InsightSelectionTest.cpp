/*
 * Drives row widgets, their context menus and the path bar against an AppModel, then checks the
 * model's selection and the text on an in-memory pasteboard. Test bodies build their own Fixture,
 * so no state passes from one to the next. They usually set a selection, send a synthetic click or
 * trigger a menu action, and compare the result by row name. What the widgets paint or list
 * follows the model through events, so those checks call processEvents() first.
 */
#include "Sondrel/insights/InsightSelectionTest.h"

#include <memory>
#include <string>
#include <vector>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/insights/view/InsightPathBar.h"
#include "Sondrel/insights/view/InsightRowMenu.h"
#include "Sondrel/insights/view/SelectableInsightRow.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;

namespace {

// Goes through the setters and leaves the other fields at their defaults. An empty path gives a
// row for no item, which the menu tests use to see such rows filtered out.
InsightRow row(std::string name, std::string path) {
    InsightRow made;
    made.setName(std::move(name));
    made.setPath(std::move(path));
    return made;
}

// The model is handed plain pointers to the executors, so they are declared before it and outlive
// it.
struct Fixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();

    Fixture() {
        model = std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &userInitiated, &utility});
        model->pasteboard = pasteboard;
        // The path bar shows a selection only while an insight screen is the destination, so the
        // model has to start on one.
        model->setDestination(Destination::insight(InsightKind::developerClutter));
    }
    ~Fixture() { model.reset(); }

    // The fixed size of 300 by 24 puts the point (150, 12), used for clicks and pixel checks, at
    // the middle of the row.
    std::unique_ptr<SelectableInsightRow> wrap(const InsightRow& r) {
        auto made = std::make_unique<SelectableInsightRow>(*model, r, new QLabel(QString::fromStdString(std::string(r.name()))));
        made->resize(300, 24);
        return made;
    }
};

// Gives names, not InsightRow::id(), so rows of one name in different folders look alike here.
// Order is kept, so comparisons check the order of the selection too.
QStringList ids(const std::vector<InsightRow>& rows) {
    QStringList texts;
    for (const InsightRow& r : rows) texts << QString::fromStdString(std::string(r.name()));
    return texts;
}

// Separators become "-", which lets a plain list comparison check where the groups divide.
QStringList entries(const QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Matches the whole text and gives null when nothing fits. Callers dereference the result at once,
// so ask only for entries the menu is expected to have.
QAction* entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Without the last two arguments both functions stay empty, which lets a test see what the menu
// does by itself.
AppCommand command(std::string id, QString title, std::string symbol, decltype(AppCommand::isEnabled) isEnabled = {},
                   decltype(AppCommand::perform) perform = {}) {
    AppCommand made;
    made.id = std::move(id);
    made.title = std::move(title);
    made.symbol = std::move(symbol);
    made.isEnabled = std::move(isEnabled);
    made.perform = std::move(perform);
    return made;
}

// Expected when at least two of the rows have paths, whatever the command source offers. The
// ellipsis is one character, not three dots.
const QStringList severalEntries{"Copy Names", "Copy Paths", "Add to Review Tray", "-", "Move to Bin…"};

} // namespace

// The rows assume that a, b and c are selected beforehand. Ctrl on b therefore leaves a and c,
// while Ctrl on d adds it at the end.
void InsightSelectionTest::clicksSelectAndCtrlClicksToggle_data() {
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("plain on unselected") << "d" << int(Qt::NoModifier) << QStringList{"d"};
    QTest::newRow("plain on selected") << "b" << int(Qt::NoModifier) << QStringList{"b"};
    QTest::newRow("ctrl on selected") << "b" << int(Qt::ControlModifier) << QStringList{"a", "c"};
    QTest::newRow("ctrl on unselected") << "d" << int(Qt::ControlModifier) << QStringList{"a", "b", "c", "d"};
    QTest::newRow("shift is plain") << "d" << int(Qt::ShiftModifier) << QStringList{"d"};
}

void InsightSelectionTest::clicksSelectAndCtrlClicksToggle() {
    QFETCH(QString, clicked);
    QFETCH(int, modifiers);
    QFETCH(QStringList, after);
    Fixture f;
    f.model->setInsightSelection({row("a", "/a"), row("b", "/b"), row("c", "/c")});
    // The row is built afresh, so a click on "b" can match the selected one only by its contents,
    // not by being the same object.
    auto view = f.wrap(row(clicked.toStdString(), "/" + clicked.toStdString()));
    // The content's own area is the row's too.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers), QPoint(150, 12));
    QCOMPARE(ids(f.model->insightSelection()), after);
}

void InsightSelectionTest::rowsWithOneIdAreHighlightedAndRemovedTogether() {
    Fixture f;
    const InsightRow twin = row("twin", "/one/twin");
    auto first = f.wrap(twin);
    auto second = f.wrap(row("twin", "/one/twin"));
    QVERIFY(!first->isSelected());
    // The twin is in the selection twice, so one Ctrl click has to take out both entries to leave
    // just "other".
    f.model->setInsightSelection({row("other", "/o"), twin, row("twin", "/one/twin")});
    // No events have been processed since the selection changed, so isSelected() must not depend
    // on a queued update.
    QVERIFY(first->isSelected() && second->isSelected());
    QTest::mouseClick(second.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(3, 3));
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"other"}));
    QVERIFY(!first->isSelected() && !second->isSelected());

    // The highlight follows the model through observation, and the accessible state with it.
    f.model->setInsightSelection({twin});
    QCoreApplication::processEvents();
    const QImage picture = first->grab().toImage();
    // The comparison is with a fresh unselected row instead of a fixed colour, so it holds
    // whatever colours the theme uses.
    QVERIFY(picture.pixelColor(150, 12) != f.wrap(row("plain", "/p"))->grab().toImage().pixelColor(150, 12));
}

// The double-clicked row lies outside the selection and must replace it: a and b give way to c
// alone.
void InsightSelectionTest::doubleClickRevealsTheRow() {
    Fixture f;
    f.model->setInsightSelection({row("a", "/a"), row("b", "/b")});
    auto view = f.wrap(row("c", "/c"));
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"c"}));
}

void InsightSelectionTest::rightClickMenus() {
    Fixture f;
    const CommandGroups groups{{command("reveal", QStringLiteral("Show in File Manager"), "folder")},
                               {command("tray", QStringLiteral("Add to Review Tray"), "tray")}};
    // Captures the groups by reference, so they must outlive each menu built from this source.
    const auto source = [&groups](AppModel&) { return groups; };
    f.model->setInsightSelection({row("a", "/a"), row("b", "/b")});

    auto selected = f.wrap(row("b", "/b"));
    // A right click inside the selection acts on all of it, so menuRows() gives a and b and the
    // menu for several rows replaces the source's commands.
    std::unique_ptr<QMenu> several(InsightRowMenu::make(*f.model, selected->menuRows(), source, nullptr));
    QCOMPARE(entries(*several), severalEntries);

    auto unselected = f.wrap(row("c", "/c"));
    QCOMPARE(ids(unselected->menuRows()), QStringList({"c"}));
    std::unique_ptr<QMenu> one(InsightRowMenu::make(*f.model, unselected->menuRows(), source, nullptr));
    QCOMPARE(entries(*one), QStringList({"Show in File Manager", "-", "Add to Review Tray"}));
    // Building the menu leaves the selection alone; it moves to c only once an entry is triggered.
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"a", "b"}));
    // This command has no perform function, so the selection change below comes from the menu
    // itself. It also shows that a command without isEnabled counts as enabled.
    entry(*one, QStringLiteral("Show in File Manager"))->trigger();
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"c"}));

    // Rows without a path are dropped before the rows are counted. Here y alone is left and gets
    // the commands for one row; below, none is left and the menu is empty.
    std::unique_ptr<QMenu> pathless(InsightRowMenu::make(*f.model, {row("x", ""), row("y", "/y")}, source, nullptr));
    QCOMPARE(entries(*pathless), QStringList({"Show in File Manager", "-", "Add to Review Tray"}));
    std::unique_ptr<QMenu> empty(InsightRowMenu::make(*f.model, {row("x", ""), row("z", "")}, source, nullptr));
    QVERIFY(empty->isEmpty());
}

void InsightSelectionTest::severalRowEntriesFirstSelectTheRowsWithPaths() {
    Fixture f;
    f.model->setInsightSelection({row("x", "")});
    // The byte 0xFF is not valid UTF-8, so it must reach the pasteboard as U+FFFD. It is only in
    // the path; the row's name is plain "b".
    std::unique_ptr<QMenu> menu(InsightRowMenu::make(
        *f.model, {row("a", "/d/a"), row("x", ""), row("b", "/d/b\xFF")}, {}, nullptr));
    entry(*menu, QStringLiteral("Copy Paths"))->trigger();
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"a", "b"}));
    QCOMPARE(f.pasteboard->text(), QString::fromUtf8("/d/a\n/d/b\uFFFD"));
    // The copied names come from the last component of each path, not from name(): the second row
    // is called "b", yet its text ends in U+FFFD.
    entry(*menu, QStringLiteral("Copy Names"))->trigger();
    QCOMPARE(f.pasteboard->text(), QString::fromUtf8("a\nb\uFFFD"));
    // One clear for each of the two copies, so new text replaces the old instead of joining it.
    QCOMPARE(f.pasteboard->clearCount(), 2);
    // No scan runs: the tray and the Bin take the rows.
    QVERIFY(entry(*menu, QStringLiteral("Add to Review Tray"))->isEnabled());
    QVERIFY(entry(*menu, QStringLiteral("Move to Bin…"))->isEnabled());
}

void InsightSelectionTest::oneRowCommandsAreProbedWithTheRowActing() {
    Fixture f;
    const std::vector<InsightRow> before{row("earlier", "/earlier")};
    // Stands for rows already acting when the menu is built, so that the test can see them put
    // back.
    f.model->actingRows = before;
    QStringList probedWith;
    int performed = 0;
    const auto probe = [&probedWith](const AppModel& m) {
        probedWith << ids(*m.actingRows).join(',');
        // True only for c, so "On" ends up enabled only if the probe saw the menu's row and not
        // "earlier".
        return m.actingRows->front().name() == "c";
    };
    const CommandGroups groups{{command("on", QStringLiteral("On"), "folder", probe, [&performed](AppModel&) { ++performed; }),
                                command("off", QStringLiteral("Off"), "tray", [](const AppModel&) { return false; })}};
    std::unique_ptr<QMenu> menu(
        InsightRowMenu::make(*f.model, {row("c", "/c")}, [&groups](AppModel&) { return groups; }, nullptr));
    // The probe has run once, while the menu was being built and before anything was triggered.
    QCOMPARE(probedWith, QStringList({"c"}));
    QVERIFY(f.model->actingRows && ids(*f.model->actingRows) == QStringList({"earlier"}));
    QVERIFY(entry(*menu, QStringLiteral("On"))->isEnabled());
    QVERIFY(!entry(*menu, QStringLiteral("Off"))->isEnabled());
    entry(*menu, QStringLiteral("On"))->trigger();
    QCOMPARE(performed, 1);
    QCOMPARE(ids(f.model->insightSelection()), QStringList({"c"}));
}

void InsightSelectionTest::moveToBinWaitsForScansToEnd() {
    Fixture f;
    QVERIFY(InsightRowMenu::canMoveToBin(*f.model)); // no scan coordinator
    auto calls = Testing::makeCallLog();
    auto scanner = std::make_shared<Testing::FakeScanCoordinator>(*f.model, nullptr, calls);
    f.model->setScanner(scanner);
    QVERIFY(InsightRowMenu::canMoveToBin(*f.model));
    scanner->setRunning(Tarnwick::ScanRoot::folder("/data"));
    QVERIFY(!InsightRowMenu::canMoveToBin(*f.model));
    // Running is cleared before rescanning is set, so each state is shown to block the move by
    // itself.
    scanner->setRunning(std::nullopt);
    scanner->setRescanning(std::string("/data/sub"));
    QVERIFY(!InsightRowMenu::canMoveToBin(*f.model));
    scanner->setRescanning(std::nullopt);
    QVERIFY(InsightRowMenu::canMoveToBin(*f.model));
    // The fake was built on a reference to the model, so it is detached before the fixture takes
    // the model down.
    f.model->setScanner(nullptr);
}

void InsightSelectionTest::pathBarFollowsAnAppearanceSwitch_data() {
    // The shared helper adds the data rows, whose bool column "application" the test body fetches.
    Testing::AppearanceSwitch::addRows();
}

// After each switch between light and dark the path's folders are in the "secondary" colour of the
// appearance in force and its chevrons are painted again.
void InsightSelectionTest::pathBarFollowsAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture f;
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    // The host owns the bar and is declared after the fixture, so the bar is destroyed while its
    // model still exists.
    auto* bar = new InsightPathBar(*f.model, &host);
    f.model->setInsightSelection({row("deep", "/home/sample/Projects")});
    QCoreApplication::processEvents();
    // Three folders have two chevrons between them; the root gets no component of its own.
    QCOMPARE(bar->chevronCount(), 2);
    QImage before = bar->findChild<QLabel*>(QStringLiteral("pathBarChevron"))->pixmap().toImage();
    // Each pass compares with the chevron of the pass before, so the values must alternate. The
    // first one is compared with the picture taken before any switch.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        // Looked up again after each switch, so the check holds even if the bar replaces its
        // labels.
        const auto components = bar->findChildren<QLabel*>(QStringLiteral("pathBarComponent"));
        QCOMPARE(components.size(), qsizetype(3));
        for (const QLabel* component : components)
            QCOMPARE(component->palette().color(QPalette::WindowText), theme.secondary());
        const QImage chevron = bar->findChild<QLabel*>(QStringLiteral("pathBarChevron"))->pixmap().toImage();
        QVERIFY(chevron != before);
        before = chevron;
    }
}

void InsightSelectionTest::pathBarShowsTheOneSelectedRowsFolders() {
    Fixture f;
    InsightPathBar bar(*f.model);
    QVERIFY(bar.components().isEmpty());
    QVERIFY(!bar.copyButton().isEnabled());
    QCOMPARE(bar.objectName(), QStringLiteral("pathBar"));
    QCOMPARE(bar.copyButton().objectName(), QStringLiteral("pathBarCopy"));

    f.model->setInsightSelection({row("a", "/x/a"), row("b", "/x/b")});
    QCoreApplication::processEvents();
    // With two rows selected there is no single path to show, but copying still works and joins
    // the paths with a newline.
    QVERIFY(bar.components().isEmpty());
    QVERIFY(bar.copyButton().isEnabled());
    QTest::mouseClick(&bar.copyButton(), Qt::LeftButton);
    QCOMPARE(f.pasteboard->text(), QStringLiteral("/x/a\n/x/b"));

    f.model->setInsightSelection({row("deep", "/home/sample/Projects/app\xFF")});
    QCoreApplication::processEvents();
    QCOMPARE(bar.components(), QStringList({"home", "sample", "Projects", QString::fromUtf8("app\uFFFD")}));
    QCOMPARE(bar.chevronCount(), 3);
    QVERIFY(bar.minimumHeight() >= 28);

    // Off an insight screen nothing is selected for it.
    f.model->setDestination(Destination::overview());
    QCoreApplication::processEvents();
    QVERIFY(bar.components().isEmpty());
    QVERIFY(!bar.copyButton().isEnabled());
}

void InsightSelectionTest::rowNamesAreKeptWholeInTheObjectName() {
    Fixture f;
    // Has a line break and 3018 characters, so a name that was cut, elided or joined into one line
    // would fail the comparison.
    const std::string longName = "line one\nline two " + std::string(3000, 'x');
    InsightRow named = row("n", "/n");
    named.setName(longName);
    auto view = f.wrap(named);
    QCOMPARE(view->objectName(), QStringLiteral("insightRow-") + QString::fromStdString(longName));
    QCOMPARE(view->accessibleName(), view->objectName());
}
