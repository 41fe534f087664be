/*
 * Tests that Delete moves items to the Bin from item views but remains an editing key in text
 * fields. One test attaches the key to a plain tree view and counts the calls. The others use the
 * app model with its Bin prompts replaced, so that the first question is counted and refused: a
 * move is seen to begin but goes no further. Key presses depend on focus, so the windows are shown
 * and activated, and the target focused, before the key is sent.
 */
#include "Sondrel/commands/MoveToBinKeyTest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "Sondrel/commands/CommandsFixture.h"
#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/insights/view/DuplicateSectionsList.h"
#include "Sondrel/insights/view/DuplicatesView.h"
#include "Sondrel/tray/view/ReviewTrayView.h"
#include "Sondrel/tray/view/TrayTableView.h"
#include "Sondrel/tray/BinPrompts.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

// `moves` is how often the handler must run. A field that keeps its key loses the letter after the
// cursor, so "abc" becomes "bc".
void MoveToBinKeyTest::deleteKeyOnAViewAndInFields_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QString>("text"); // the field's text after the key; empty for the view
    QTest::newRow("the item view") << "view" << 1 << "";
    QTest::newRow("a field inside the view keeps its key") << "inner" << 0 << "bc";
    QTest::newRow("a field beside the view") << "outer" << 0 << "bc";
}

void MoveToBinKeyTest::deleteKeyOnAViewAndInFields() {
    QFETCH(QString, focus);
    QFETCH(int, moves);
    QFETCH(QString, text);
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    auto* view = new QTreeView;
    auto* outer = new QLineEdit(QStringLiteral("abc"));
    row->addWidget(view);
    row->addWidget(outer);
    // The field is a child of the view and outside the layout, like an editor opened in a cell.
    // This is the case in which a key bound to the view could also take the key from the field.
    auto* inner = new QLineEdit(QStringLiteral("abc"), view);
    int moved = 0;
    addMoveToBinKey(view, [&moved] { ++moved; });
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QLineEdit* field = focus == "inner" ? inner : focus == "outer" ? outer : nullptr;
    QWidget* target = field ? static_cast<QWidget*>(field) : view;
    target->setFocus();
    // A line edit made with text has its cursor at the end, where Delete removes nothing. At
    // position 0 the text shows that the field got the key.
    if (field) field->setCursorPosition(0);
    QTest::keyClick(target, Qt::Key_Delete);
    QCOMPARE(moved, moves);
    if (field) QCOMPARE(field->text(), text);
}

namespace {

// The Bin flow's first question (turn moving on) counted and answered no: it shows that a move began.
void countFirstQuestions(CommandsFixture& fixture, int& asked) {
    // Refusing `turnOn` is what stops the flow. The counter is captured by reference, so it must
    // exist for as long as a move can be started.
    fixture.model->binPrompts = std::make_shared<BinPrompts>(BinPrompts{
        .turnOn = [&asked] { ++asked; return false; },
        .confirm = [](const QString&, const QString&) { return false; },
        .report = [](const QString&, const QString&, bool) { return false; },
    });
}

} // namespace

// Delete runs Move to Bin exactly when the command is enabled: here the flow's first question (turn
// moving on) shows that it began.
void MoveToBinKeyTest::runsTheCommandOnlyWhenEnabled() {
    CommandsFixture fixture;
    int asked = 0;
    countFirstQuestions(fixture, asked);
    // A root that exists: a scan of a gone folder moves nothing.
    QTemporaryDir root;
    fixture.show(CommandsTree::result(root.path().toStdString()));
    fixture.model->setDestination(Destination::explore());
    // With Explore shown but nothing selected the command must return before the first question,
    // although it is called directly and not through a key.
    runMoveToBinCommand(*fixture.model);
    QCOMPARE(asked, 0); // nothing selected

    const auto scan = *fixture.model->activeScan();
    ExploreViewModel& explore = fixture.model->exploreModel(scan);
    explore.setSelectionPath(scan.tree->fullPath(fixture.node("docs")));
    // Checked before the run, so a selection that doesn't enable the command is told apart from a
    // flow that doesn't start.
    QVERIFY(fixture.model->canMoveToBin());
    runMoveToBinCommand(*fixture.model);
    QCOMPARE(asked, 1);
}

// Each list that shows items takes Delete as Move to Bin for what it has selected: the flow's first
// question shows that it began.
void MoveToBinKeyTest::deleteOnTheListsAndTheTrayStartsTheMove_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("duplicates list") << "duplicates";
    QTest::newRow("clutter list") << "clutter";
    QTest::newRow("tray table") << "tray";
}

void MoveToBinKeyTest::deleteOnTheListsAndTheTrayStartsTheMove() {
    QFETCH(QString, screen);
    CommandsFixture fixture;
    int asked = 0;
    countFirstQuestions(fixture, asked);
    QTemporaryDir root;
    fixture.show(CommandsTree::result(root.path().toStdString()));
    const auto scan = *fixture.model->activeScan();
    const std::string path = scan.tree->fullPath(fixture.node("docs"));
    // Path, generation and size come from the shown tree, so the row describes a node of the
    // active scan and not a stale one.
    const InsightRow row{"docs", path, scan.tree->generation(), scan.tree->size(fixture.node("docs")), {}, std::nullopt};

    // `view` owns the whole screen; `list` merely points at the widget inside it that gets the
    // key.
    std::unique_ptr<QWidget> view;
    QWidget* list = nullptr;
    // The tray needs its steps in this order: select in Explore, add the selection to the tray,
    // switch to the tray, then build the view. The table selects by path, which serves as the
    // row's id.
    if (screen == "tray") {
        fixture.model->setDestination(Destination::explore());
        fixture.model->exploreModel(scan).setSelectionPath(path);
        fixture.model->addSelectionToTray();
        fixture.model->setDestination(Destination::reviewTray());
        auto* tray = new ReviewTrayView(*fixture.model);
        view.reset(tray);
        tray->table()->selectIds({path});
        list = tray->table();
    } else if (screen == "duplicates") {
        fixture.model->setDestination(Destination::insight(InsightKind::duplicates));
        auto* duplicates = new DuplicatesView(fixture.model.get(), fixture.userInitiated, fixture.gui);
        view.reset(duplicates);
        list = &duplicates->list();
        // Here the selection is set on the model, not clicked in the list, so the test covers the
        // list's key handling and not its selecting.
        fixture.model->setInsightSelection({row});
    } else {
        fixture.model->setDestination(Destination::insight(InsightKind::developerClutter));
        auto* clutter = new ClutterView(*fixture.model);
        view.reset(clutter);
        list = clutter->list();
        fixture.model->setInsightSelection({row});
    }
    view->show();
    QApplication::setActiveWindow(view.get());
    QVERIFY(QTest::qWaitForWindowActive(view.get()));
    // If this fails the selection is at fault; if the count below fails, the key is.
    QVERIFY(fixture.model->canMoveToBin());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    // Exactly one question also rules out the key being handled twice, once by the list and once
    // by a parent.
    QCOMPARE(asked, 1);
}
