/*
 * Tests the clutter list of the insights and the bar of include boxes, from the text they build up
 * to the widgets. ClutterSections turns groups into totals and a summary, ClutterSectionsModel
 * flattens these into header and row lines, and ClutterView shows them. Work is queued on
 * ManualExecutors and runs only when a test says so: background first, which computes the
 * sections, then gui, which hands them to the view. Tests that need a selection, a menu or
 * settings use the Model struct, which keeps an AppModel together with its executors.
 */
#include "Sondrel/insights/ClutterScreenTest.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

#include "Sondrel/insights/CardEdges.h"
#include "Sondrel/insights/ClutterSections.h"
#include "Sondrel/insights/view/ClutterSectionsModel.h"
#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/insights/view/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using Tarnwick::ClutterLabel;
using Tarnwick::SearchArea;

namespace {

// The name is what follows the last slash: "/home/u/a/node_modules" gives "node_modules". A path
// without a slash is used whole, as npos + 1 wraps to 0. Both sizes get the same value.
InsightRow row(const std::string& path, uint64_t allocated, std::optional<QString> detail = std::nullopt) {
    return InsightRow{path.substr(path.rfind('/') + 1), path, 1, {allocated, allocated}, {}, std::move(detail)};
}

ClutterGroup group(QString rule, ClutterLabel label, std::vector<InsightRow> rows) {
    return ClutterGroup{std::move(rule), label, "Rebuilt when needed.", std::move(rows)};
}

// The view and the sections take their groups as shared constant data, so a test's temporary
// vector is moved into one here.
std::shared_ptr<const std::vector<ClutterGroup>> shared(std::vector<ClutterGroup> groups) {
    return std::make_shared<const std::vector<ClutterGroup>>(std::move(groups));
}

// The totals used throughout: 2.4 GB safe to rebuild in two rows, 3 GB to review in one, and a
// group without rows. The empty one checks that a section can exist with nothing in it.
std::vector<ClutterGroup> sampleGroups() {
    return {group("node_modules", ClutterLabel::safeToRebuild,
                  {row("/home/u/a/node_modules", 2'000'000'000), row("/home/u/b/node_modules", 400'000'000)}),
            group("Old toolchains", ClutterLabel::reviewFirst, {row("/home/u/.rustup/x", 3'000'000'000, "Rust")}),
            group("Empty rule", ClutterLabel::safeToRebuild, {})};
}

// The executors are declared before the model that points to them, so they are destroyed after it.
// Keep that order.
struct Model {
    ManualExecutor gui;
    ManualExecutor background;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model = std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &background, &utility});
};

} // namespace

// Fixed, so that the expected texts do not vary with the machine's own locale.
void ClutterScreenTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void ClutterScreenTest::summariesJoinWhatThereIs() {
    struct Case {
        std::vector<ClutterGroup> groups;
        QString summary;
    };
    // 2,000,000,000 and 400,000,000 from the two node_modules rows.
    const QString safe = formatByteCount(2'400'000'000, false);
    const QString review = formatByteCount(3'000'000'000, false);
    // No groups give no text, one label gives its part alone, and two are joined by a dot. The
    // empty group in the last case adds nothing to the sum of its label.
    const std::vector<Case> cases{
        {{}, ""},
        {{sampleGroups()[1]}, review + " to review first"},
        {sampleGroups(), safe + " safe to rebuild · " + review + " to review first"},
    };
    for (const Case& test : cases) QCOMPARE(ClutterSections::summaryOf(test.groups, false), test.summary);
}

void ClutterScreenTest::sectionsTotalTheirRowsInEitherUnits() {
    for (const bool binary : {false, true}) {
        const ClutterSections made = ClutterSections::make(shared(sampleGroups()), binary);
        QCOMPARE(made.sections.size(), size_t(3));
        QCOMPARE(made.sections[0].total, formatByteCount(2'400'000'000, binary));
        QCOMPARE(made.sections[1].total, formatByteCount(3'000'000'000, binary));
        // A group without rows keeps its section and shows a formatted zero.
        QCOMPARE(made.sections[2].total, formatByteCount(0, binary));
        // "GiB" must appear with binary units and must not appear without them, so one comparison
        // covers both.
        QCOMPARE(made.summary.contains("GiB"), binary);
        QCOMPARE(made.groupOf(made.sections[1]).rule, QString("Old toolchains"));
    }
}

void ClutterScreenTest::cardEdgesCloseOnlyTheEndsTheyHave() {
    const QRectF rect(0, 0, 100, 40);
    struct Case {
        bool top;
        bool bottom;
        int moves;
        bool closed;
    };
    // A path closed at both ends is a single outline. One open end leaves it unclosed, and with
    // the top open it starts as two separate pieces, hence two moves.
    for (const Case test : {Case{true, true, 1, true}, Case{true, false, 1, false}, Case{false, true, 2, false},
                            Case{false, false, 2, false}}) {
        const QPainterPath path = cardEdges(rect, test.top, test.bottom, 10);
        int moves = 0;
        for (int element = 0; element < path.elementCount(); ++element)
            if (path.elementAt(element).isMoveTo()) ++moves;
        QCOMPARE(moves, test.moves);
        const QPointF start = path.elementAt(0);
        // Closed means one piece that ends at the point where it began.
        QCOMPARE(moves == 1 && start == path.currentPosition(), test.closed);
        // Round corners only at the closed ends: the corner points themselves stay outside the path.
        QCOMPARE(path.boundingRect().top() > 0, test.top);
        // A closed end lies slightly inside the rectangle, while an open one runs right to 0 or
        // 40, so the slices of a card meet without a gap.
        QCOMPARE(path.boundingRect().bottom() < 40, test.bottom);
    }
    // The middle slice draws its two sides and nothing across.
    const QPainterPath middle = cardEdges(rect, false, false, 10);
    // Two moves and two lines. The sides stand at 0.5 and 99.5, half a pixel inside the width of
    // 100, where a line one pixel wide fills exactly one column.
    QCOMPARE(middle.elementCount(), 4);
    QCOMPARE(QPointF(middle.elementAt(0)), QPointF(0.5, 40));
    QCOMPARE(QPointF(middle.elementAt(1)), QPointF(0.5, 0));
    QCOMPARE(QPointF(middle.elementAt(2)), QPointF(99.5, 0));
    QCOMPARE(QPointF(middle.elementAt(3)), QPointF(99.5, 40));
}

void ClutterScreenTest::theNewestComputationStays() {
    ManualExecutor background;
    ManualExecutor gui;
    ClutterView view(nullptr, background, gui);
    // Each call queues a job of its own. The older one asks for binary units and the newer one for
    // decimal, so the text shows which of them won.
    view.setGroups(shared(sampleGroups()), true);
    view.setGroups(shared(sampleGroups()), false);
    // The newer job runs first; the older one, finishing last, is dropped.
    QVERIFY(background.runAt(1));
    QVERIFY(background.runNext());
    // Results reach the view only through the gui executor, so nothing is shown before this.
    gui.runAll();
    QVERIFY(!view.summaryText().contains("GiB"));
    // "GiB" does not contain "GB", so the two checks cannot be met by the same text.
    QVERIFY(view.summaryText().contains("GB"));
    QCOMPARE(view.shown().sections.size(), size_t(3));
    // The view is never shown, so isVisible() would be false in any case; isHidden() tells whether
    // the label itself was hidden.
    QVERIFY(!view.findChild<QLabel*>("clutterSummary")->isHidden());
}

void ClutterScreenTest::linesFollowTheSections() {
    ClutterSectionsModel model;
    // Each section gives one header line and then its rows: 1 + 2, 1 + 1 and 1 + 0 make the six
    // lines below.
    model.setSections(ClutterSections::make(shared(sampleGroups()), false));
    struct Case {
        int line;
        bool header;
        bool closes;
        QString id;
        QString accessible;
    };
    const std::vector<Case> cases{
        {0, true, false, "", ""},
        {1, false, false, "insightRow-/home/u/a/node_modules", "/home/u/a/node_modules"},
        {2, false, true, "insightRow-/home/u/b/node_modules", "/home/u/b/node_modules"},
        {3, true, false, "", ""},
        {4, false, true, "insightRow-/home/u/.rustup/x", "/home/u/.rustup/x, Rust"},
        {5, true, true, "", ""},
    };
    QCOMPARE(model.rowCount(), 6);
    for (const Case& test : cases) {
        const QModelIndex index = model.index(test.line);
        QCOMPARE(index.data(ClutterSectionsModel::isHeaderRole).toBool(), test.header);
        QCOMPARE(index.data(ClutterSectionsModel::closesCardRole).toBool(), test.closes);
        QCOMPARE(index.data(ClutterSectionsModel::rowIdRole).toString(), test.id);
        // The accessible text is the full path, followed by a comma and the detail where the row
        // has one, as with "Rust".
        if (!test.header) QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), test.accessible);
        // Headers cannot be selected, so a selection holds rows only.
        QCOMPARE(bool(model.flags(index) & Qt::ItemIsSelectable), !test.header);
    }
}

void ClutterScreenTest::withoutAModelRowsCannotBeSelected() {
    ManualExecutor background;
    ManualExecutor gui;
    ClutterView plain(nullptr, background, gui);
    QCOMPARE(plain.list()->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(plain.list()->contextMenuPolicy(), Qt::DefaultContextMenu);

    Model held;
    held.model->setClutterGroups(sharedGroups(sampleGroups()));
    ClutterView followed(*held.model);
    // The view takes its groups from the model, but they are still computed in the background and
    // delivered on gui, in that order.
    held.background.runAll();
    held.gui.runAll();
    QCOMPARE(followed.shown().sections.size(), size_t(3));
    QCOMPARE(followed.list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    followed.list()->selectionModel()->select(followed.list()->model()->index(1, 0), QItemSelectionModel::Select);
    QCOMPARE(held.model->insightSelection().size(), size_t(1));
    QCOMPARE(held.model->insightSelection().front().path(), std::string("/home/u/a/node_modules"));
}

void ClutterScreenTest::rowsRevealAndOfferTheirMenu() {
    ManualExecutor background;
    ManualExecutor gui;
    ClutterView plain(nullptr, background, gui);
    plain.setGroups(shared(sampleGroups()), false);
    background.runAll();
    gui.runAll();
    // Without a model there is nothing for a menu to act on, so even a proper row gives null.
    QVERIFY(plain.rowMenu(1) == nullptr);

    Model held;
    held.model->setClutterGroups(sharedGroups(sampleGroups()));
    ClutterView view(*held.model);
    held.background.runAll();
    held.gui.runAll();
    QCOMPARE(view.list()->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(view.rowMenu(0) == nullptr); // a header line

    // A double click makes its row the one selected, whatever was selected before.
    view.list()->selectionModel()->select(view.list()->model()->index(1, 0), QItemSelectionModel::Select);
    view.revealLine(4);
    QCOMPARE(held.model->insightSelection().size(), size_t(1));
    QCOMPARE(held.model->insightSelection().front().path(), std::string("/home/u/.rustup/x"));
    view.revealLine(3);
    QCOMPARE(held.model->insightSelection().front().path(), std::string("/home/u/.rustup/x"));

    // The menu of a row outside the selection acts on that row alone; inside a selection of two, on both.
    std::unique_ptr<QMenu> one(view.rowMenu(1));
    QVERIFY(one);
    QCOMPARE(held.model->insightSelection().size(), size_t(1));
    QCOMPARE(held.model->insightSelection().front().path(), std::string("/home/u/a/node_modules"));
    view.list()->selectionModel()->select(view.list()->model()->index(2, 0), QItemSelectionModel::Select);
    std::unique_ptr<QMenu> two(view.rowMenu(2));
    QVERIFY(two);
    QCOMPARE(held.model->insightSelection().size(), size_t(2));
    // Several rows get a shorter menu than one row does.
    QVERIFY(two->actions().size() < one->actions().size());
    // The menu for several rows is plain text, as in the insight tables.
    QStringList titles;
    for (const QAction* entry : two->actions()) {
        QVERIFY2(entry->icon().isNull(), qPrintable(entry->text()));
        titles << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    }
    // Checks the order too, with "|" standing for the separator before the entry that removes
    // things.
    QCOMPARE(titles, QStringList({"Copy Names", "Copy Paths", "Add to Review Tray", "|", "Move to Bin…"}));
}

void ClutterScreenTest::cardsTakeTheWindowsColours() {
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette before = QApplication::palette();
    for (const bool dark : {false, true}) {
        QApplication::setPalette(Theme::appearancePalette(dark));
        ManualExecutor background;
        ManualExecutor gui;
        ClutterView view(nullptr, background, gui);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(600, 400);
        view.show();
        view.setGroups(shared(sampleGroups()), false);
        background.runAll();
        gui.runAll();
        // Lets the list lay out its lines, so that visualRect and the grab below agree with the
        // new sections.
        QCoreApplication::processEvents();
        // Inside the first card's padding, left of its text.
        const QRect header = view.list()->visualRect(view.list()->model()->index(0, 0));
        const QImage picture = view.list()->viewport()->grab().toImage();
        const QColor fill = picture.pixelColor(header.left() + 5, header.center().y());
        const QColor card = Theme(QApplication::palette()).card();
        // Lightness runs from 0 to 255. The margin of 24 lets small differences pass, so the test
        // does not depend on an exact colour.
        QVERIFY2(std::abs(fill.lightness() - card.lightness()) < 24,
                 qPrintable(QStringLiteral("%1: card %2, drawn %3").arg(dark ? "dark" : "light", card.name(), fill.name())));
    }
    QApplication::setPalette(before);
}

void ClutterScreenTest::theSummaryScrollsWithTheCards() {
    ManualExecutor background;
    ManualExecutor gui;
    ClutterView view(nullptr, background, gui);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    // Only 160 high, so that the cards overflow and there is something to scroll.
    view.resize(500, 160);
    view.show();
    view.setGroups(shared(sampleGroups()), false);
    background.runAll();
    gui.runAll();
    QCoreApplication::processEvents();
    auto* summary = view.findChild<QLabel*>("clutterSummary");
    QVERIFY(summary && summary->isVisible());
    // As a child of the viewport the label shares the coordinates of visualRect, which makes the
    // comparisons of y below valid.
    QCOMPARE(summary->parentWidget(), view.list()->viewport());
    QCOMPARE(summary->palette().color(summary->foregroundRole()), Theme(summary->palette()).secondary());
    // At the top the summary stands above the first card, which leaves it room.
    const QRect first = view.list()->visualRect(view.list()->model()->index(0, 0));
    QCOMPARE(summary->y(), first.top());
    // The first line is made taller to hold the summary, with more than 8 pixels to spare for its
    // own header.
    QVERIFY(first.height() > summary->height() + 8);
    // Scrolled, it moves with the cards.
    QScrollBar* bar = view.list()->verticalScrollBar();
    // With a shorter range the value 20 below would be cut down and the position of -20 never
    // reached.
    QVERIFY(bar->maximum() > 20);
    bar->setValue(20);
    QCOMPARE(summary->y(), view.list()->visualRect(view.list()->model()->index(0, 0)).top());
    // The label stood at 0, and one step of the bar is one pixel, so 20 steps put it at -20.
    QCOMPARE(summary->y(), -20);

    // No summary, no room.
    view.setGroups(shared({}), false);
    background.runAll();
    gui.runAll();
    QVERIFY(summary->isHidden());
}

void ClutterScreenTest::barsShowForThreeLists() {
    for (const InsightKind kind : allInsightKinds) {
        const bool shown = kind == InsightKind::bigForgotten || kind == InsightKind::largestFiles || kind == InsightKind::emptyFolders;
        // Goes through every kind, so a bar that turns up for another list fails here as well.
        QCOMPARE(ListAreaBar::isShown(kind), shown);
    }
    Model held;
    QWidget parent;
    // The parent deletes the bar, and it is declared after the model, so the bar is gone before
    // the model it points to.
    auto* bar = new ListAreaBar(held.model.get(), InsightKind::largestFiles, &parent);
    // Nothing is included and nothing was left out, so the bar has nothing to say and hides
    // itself.
    QVERIFY(!bar->hasContent());
    QVERIFY(bar->isHidden());
    held.model->changeSettings([](AppSettings& settings) { settings.insights.largestInclude = SearchArea::library; });
    // The bar follows a change of settings through the event loop, so it is still as it was until
    // events are processed.
    QCoreApplication::processEvents();
    QVERIFY(bar->hasContent());
    QVERIFY(bar->findChild<QCheckBox*>("largestIncludeSystem")->isChecked());
}

void ClutterScreenTest::togglesChangeOneIncludeSet() {
    Model held;
    ListAreaBar empty(held.model.get(), InsightKind::emptyFolders);
    empty.findChild<QCheckBox*>("emptyFoldersIncludeClutter")->click();
    // Clutter is the bit 1. The other two lists keep 0, as each list has an include set of its
    // own.
    QCOMPARE(held.model->settings().insights.emptyFoldersInclude.rawValue, int64_t(1));
    QCOMPARE(held.model->settings().insights.forgottenInclude.rawValue, int64_t(0));
    QCOMPARE(held.model->settings().insights.largestInclude.rawValue, int64_t(0));

    ListAreaBar forgotten(held.model.get(), InsightKind::bigForgotten);
    forgotten.findChild<QCheckBox*>("forgottenIncludeClutter")->click();
    forgotten.findChild<QCheckBox*>("forgottenIncludeLibrary")->click();
    // Clutter is 1 and library is 2, so both together make 3. Unticking library takes off the 2
    // and leaves 1.
    QCOMPARE(held.model->settings().insights.forgottenInclude.rawValue, int64_t(3));
    forgotten.findChild<QCheckBox*>("forgottenIncludeLibrary")->click();
    QCOMPARE(held.model->settings().insights.forgottenInclude.rawValue, int64_t(1));
    // Adding what is there, or removing what is not, changes nothing.
    forgotten.setIncluded(SearchArea::clutter, true);
    forgotten.setIncluded(SearchArea::library, false);
    QCOMPARE(held.model->settings().insights.forgottenInclude.rawValue, int64_t(1));
    // Changed elsewhere: the boxes show it at the next refresh.
    held.model->changeSettings([](AppSettings& settings) { settings.insights.forgottenInclude = SearchArea(); });
    QCoreApplication::processEvents();
    QVERIFY(!forgotten.findChild<QCheckBox*>("forgottenIncludeClutter")->isChecked());
}

void ClutterScreenTest::largestFilesNoteSaysWhatIsLeftOut() {
    // A count of one needs "is", larger counts "are". The last argument picks binary units, as in
    // formatByteCount.
    QCOMPARE(ListAreaBar::leftOutText(1, 5'000'000'000, false),
             "1 of the largest files is there (" + formatByteCount(5'000'000'000, false) + ")");
    QCOMPARE(ListAreaBar::leftOutText(3, 5'000'000'000, true),
             "3 of the largest files are there (" + formatByteCount(5'000'000'000, true) + ")");
    QVERIFY(ListAreaBar::leftOutText(3, 5'000'000'000, true).contains("GiB"));

    Model held;
    // Set before the bar is built, so the bar has to show it from the start, without waiting for
    // events.
    held.model->setLargestLeftOut(LeftOut{3, 5'000'000'000});
    QWidget parent;
    auto* bar = new ListAreaBar(held.model.get(), InsightKind::largestFiles, &parent);
    QVERIFY(!bar->isHidden());
    auto* note = bar->findChild<QLabel*>("largestLeftOut");
    QCOMPARE(note->text(), ListAreaBar::leftOutText(3, 5'000'000'000, false));
    // The note alone is enough to show the bar; the box stays unticked because the files are still
    // left out.
    QVERIFY(!bar->findChild<QCheckBox*>("largestIncludeSystem")->isChecked());
}
