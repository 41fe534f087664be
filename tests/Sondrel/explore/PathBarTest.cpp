/*
 * Drives a path bar over a small scan tree in memory and checks its crumbs, the chevrons between
 * them, and the copy and Quick Look buttons. A test builds its own fixture, changes the focus or
 * the selection on the view model, calls refresh() so that the bar takes up the change, and then
 * inspects or clicks the bar. Copied text lands in a pasteboard object and Quick Look requests in
 * a counter, where the test can read them back.
 */
#include "Sondrel/explore/PathBarTest.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/view/PathBar.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using namespace ExploreTrees;

namespace {

// Two branches: a chain of three folders ending in a file, which gives a trail of five crumbs, and
// a package, whose crumb selects it instead of focusing it.
std::shared_ptr<const Tarnwick::ScanTree> sampleTree() {
    return makeTree("/r", {folder("a"), package("Tool.app"), folder("a/b"), folder("a/b/c"),
                           folder("Tool.app/Contents"), file("a/b/c/f.txt", 10)});
}

struct Fixture {
    explicit Fixture(std::shared_ptr<const Tarnwick::ScanTree> tree = sampleTree())
        : model(std::move(tree), nullptr, &pasteboard, searching, gui),
          bar(model, [this] { ++quickLooks; }) {}
    // Takes the path without the root, so "a/b" stands for "/r/a/b".
    int32_t at(const std::string& below) const { return node(*model.tree(), below); }
    // Asks isHidden(), which reports the label's own state. isVisible() would be false for every
    // label as long as the bar itself is not shown, as in most of these tests.
    int visibleChevrons() const {
        int count = 0;
        for (QLabel* chevron : bar.findChildren<QLabel*>(QStringLiteral("pathBarChevron")))
            count += chevron->isHidden() ? 0 : 1;
        return count;
    }
    QStringList crumbTexts() const {
        QStringList texts;
        for (QToolButton* crumb : bar.crumbButtons()) texts << crumb->text();
        return texts;
    }
    // The order of the members matters: the pasteboard and the executors must exist before the
    // model that is given them, and the bar comes last because it uses the model and its callback
    // uses quickLooks. Destruction runs the other way, so the bar goes first.
    MemoryPasteboard pasteboard;
    ManualExecutor searching;
    ManualExecutor gui;
    ExploreViewModel model;
    int quickLooks = 0;
    PathBar bar;
};

} // namespace

void PathBarTest::aFileDeepDownShowsEveryFolderAndQuickLook() {
    Fixture f;
    f.model.focusNode(f.at("a/b/c"));
    f.model.setSelectedNode(f.at("a/b/c/f.txt"));
    f.bar.refresh();
    QCOMPARE(f.bar.objectName(), QStringLiteral("pathBar"));
    QCOMPARE(f.crumbTexts(), (QStringList{"r", "a", "b", "c", "f.txt"}));
    // Chevrons stand between neighbouring crumbs, so five crumbs have four.
    QCOMPARE(f.visibleChevrons(), 4);
    QVERIFY(!f.bar.quickLookButton()->isHidden());
    QCOMPARE(f.bar.quickLookButton()->objectName(), QStringLiteral("pathBarQuickLook"));
    QCOMPARE(f.bar.quickLookButton()->toolTip(), QStringLiteral("Quick Look (Space)"));
    // The click runs the callback handed to the bar's constructor, which here only counts.
    f.bar.quickLookButton()->click();
    QCOMPARE(f.quickLooks, 1);
    f.bar.copyButton()->click();
    QCOMPARE(f.pasteboard.text(), QStringLiteral("/r/a/b/c/f.txt"));
    QCOMPARE(f.pasteboard.clearCount(), 1);
}

void PathBarTest::coloursFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows("the bar's own palette");
}

// After each switch between light and dark the crumbs, the chevrons and the Quick Look symbol are in
// the "secondary" colour of the appearance in force.
void PathBarTest::coloursFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture f;
    f.model.focusNode(f.at("a/b/c"));
    f.model.setSelectedNode(f.at("a/b/c/f.txt"));
    f.bar.refresh();
    Testing::AppearanceSwitch appearance(f.bar, application);
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        // The crumbs are fetched again in each round, so the bar is free to rebuild them on a
        // switch. The fixed count keeps the loop below from passing on an empty list.
        QCOMPARE(f.bar.crumbButtons().size(), std::size_t(5));
        for (const QToolButton* crumb : f.bar.crumbButtons())
            QCOMPARE(crumb->palette().color(QPalette::ButtonText), secondary);
        int chevrons = 0;
        for (const QLabel* chevron : f.bar.findChildren<QLabel*>(QStringLiteral("pathBarChevron"))) {
            // A hidden chevron is not part of the trail, so its colour does not matter; the count
            // of four below ensures that enough were checked.
            if (chevron->isHidden()) continue;
            QVERIFY(Testing::AppearanceSwitch::showsSymbol(*chevron, "chevron.right", 8, secondary));
            ++chevrons;
        }
        QCOMPARE(chevrons, 4);
        const QImage quickLook = f.bar.quickLookButton()->icon().pixmap(14, 14).toImage();
        // The images are compared pixel by pixel, so the expected symbol needs the bar's device
        // pixel ratio as well as the same size and colour.
        QCOMPARE(quickLook, Icons::pixmap("eye", 14, secondary, f.bar.devicePixelRatioF()).toImage());
    }
}

void PathBarTest::withoutASelectionTheBarEndsAtTheFocus() {
    // The first checks run without refresh(), so the constructor must already have filled the bar
    // from the model.
    Fixture f;
    // At the root: one crumb, no chevron, the root path copied.
    QCOMPARE(f.crumbTexts(), QStringList{"r"});
    QCOMPARE(f.visibleChevrons(), 0);
    QVERIFY(f.bar.quickLookButton()->isHidden());
    QCOMPARE(f.bar.copyButton()->objectName(), QStringLiteral("pathBarCopy"));
    f.bar.copy();
    QCOMPARE(f.pasteboard.text(), QStringLiteral("/r"));

    f.model.focusNode(f.at("a/b"));
    f.bar.refresh();
    QCOMPARE(f.crumbTexts(), (QStringList{"r", "a", "b"}));
    QVERIFY(f.bar.quickLookButton()->isHidden());
    f.bar.copy();
    QCOMPARE(f.pasteboard.text(), QStringLiteral("/r/a/b"));

    // Shown, every crumb can be seen, also after the bar was drawn again.
    f.bar.setAttribute(Qt::WA_DontShowOnScreen);
    f.bar.resize(600, 40);
    // With WA_DontShowOnScreen set, this lays the bar out and makes its children count as visible
    // without a window appearing.
    f.bar.show();
    f.model.focusNode(f.at("a"));
    f.bar.refresh();
    // Layout work after a refresh is posted as events; until they run, new crumbs may not have
    // their final size.
    QCoreApplication::processEvents();
    for (QToolButton* crumb : f.bar.crumbButtons()) {
        QVERIFY(crumb->isVisible());
        QVERIFY(crumb->width() > 0);
        // isVisible() stays true for a crumb that its parent clips away, so the visible region is
        // measured too: at least half of the height must show.
        QVERIFY(crumb->visibleRegion().boundingRect().height() >= crumb->height() / 2);
    }
}

void PathBarTest::aPackageHasNoQuickLookAndItsCrumbSelectsIt() {
    Fixture f;
    f.model.setSelectedNode(f.at("Tool.app"));
    f.bar.refresh();
    QCOMPARE(f.crumbTexts(), (QStringList{"r", "Tool.app"}));
    QVERIFY(f.bar.quickLookButton()->isHidden());
    // refresh() is left out on purpose: the bar still shows the Tool.app crumb while the model has
    // no selection. The click must therefore bring the selection back, and the focus must stay at
    // the root.
    f.model.setSelectedNode(std::nullopt);
    f.bar.crumbButtons().back()->click();
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/Tool.app"));
    QCOMPARE(f.model.focusPath(), std::string("/r"));
}

void PathBarTest::anAncestorCrumbFocusesIt() {
    Fixture f;
    f.model.focusNode(f.at("a/b/c"));
    f.model.setSelectedNode(f.at("a/b/c/f.txt"));
    f.bar.refresh();
    // Index 0 is the root, so this is "a". The focus moves up to it while the deeper selection
    // stays.
    f.bar.crumbButtons().at(1)->click();
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/a/b/c/f.txt"));
}

void PathBarTest::aStaleSelectionFallsBackToTheFocus() {
    Fixture f;
    f.model.focusNode(f.at("a"));
    // The tree has no such file, so the path matches no node, and the crumbs, Quick Look and
    // copying must all go by the focused folder.
    f.model.setSelectionPath(std::string("/r/a/gone.txt"));
    f.bar.refresh();
    QCOMPARE(f.crumbTexts(), (QStringList{"r", "a"}));
    QVERIFY(f.bar.quickLookButton()->isHidden());
    f.bar.copy();
    QCOMPARE(f.pasteboard.text(), QStringLiteral("/r/a"));
}

// Text cannot hold bytes that are not UTF-8: they arrive repaired, and nothing but the text is written.
void PathBarTest::copyWritesRepairedTextOnly() {
    const std::string odd = std::string("odd") + char(0xFF) + char(0xFE);
    Fixture f(makeTree("/r", {file(odd, 1)}));
    f.model.setSelectedNode(f.at(odd));
    f.bar.refresh();
    QCOMPARE(f.bar.crumbButtons().size(), std::size_t(2));
    f.bar.copy();
    QCOMPARE(f.pasteboard.text(), QStringLiteral("/r/odd\uFFFD\uFFFD"));
    // The odd name does not cost the file its Quick Look button; only the text is repaired.
    QVERIFY(!f.bar.quickLookButton()->isHidden());
}
