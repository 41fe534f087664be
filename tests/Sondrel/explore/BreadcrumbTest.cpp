/*
 * Checks the Explore breadcrumb at two levels. The table tests call its static functions directly:
 * parts splits a chain of node ids into crumbs before, inside and after the menu, idealWidth
 * measures a split, and choose picks the first one that fits. The other tests put a widget on an
 * ExploreViewModel over a small tree, change the focus or the maximum width, and read the labels,
 * buttons and menu. Pressing a crumb or a menu entry must come back to the model as a new focus
 * and a new history entry.
 */
#include "Sondrel/explore/BreadcrumbTest.h"

#include <cmath>
#include <limits>

#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/explore/view/Breadcrumb.h"
#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Arrangement = Breadcrumb::Arrangement;
using Parts = Breadcrumb::Parts;
using Chain = std::vector<int32_t>;

// QTest::addColumn and QFETCH carry values in a QVariant, so these types must be declared as
// metatypes, at global scope and before the first test that uses them.
Q_DECLARE_METATYPE(Arrangement)
Q_DECLARE_METATYPE(Parts)
Q_DECLARE_METATYPE(Chain)

namespace {

// One straight line of folders, so focusing a/b/c gives the chain r, a, b, c with a single crumb
// per level.
std::shared_ptr<const Tarnwick::ScanTree> deepTree() {
    return makeTree("/r", {folder("a"), folder("a/b"), folder("a/b/c"), file("a/b/c/f.txt", 10)});
}

struct Fixture {
    Fixture() : model(deepTree(), nullptr, nullptr, searching, gui) {}
    int32_t at(const std::string& below) const { return node(*model.tree(), below); }
    ManualExecutor searching;
    ManualExecutor gui;
    // Must stay below the executors: members are built in declaration order and destroyed in
    // reverse, so the model finds both executors alive for its whole life.
    ExploreViewModel model;
};

} // namespace

void BreadcrumbTest::arrangementsOfTheChain_data() {
    QTest::addColumn<Chain>("crumbs");
    QTest::addColumn<Arrangement>("arrangement");
    QTest::addColumn<Parts>("parts");
    // Chains are node ids from the root down to the current folder; id 0 is the root. The three
    // lists in Parts are the crumbs before the menu, those inside it and those after it, and
    // without a menu they all go in the first list.
    const Chain root{0}, one{0, 1}, deep{0, 1, 2, 3};
    QTest::newRow("root full") << root << Arrangement::full << Parts{root, {}, {}};
    QTest::newRow("root middle") << root << Arrangement::middleCollapsed << Parts{root, {}, {}};
    QTest::newRow("root last") << root << Arrangement::allButLastCollapsed << Parts{root, {}, {}};
    QTest::newRow("one level full") << one << Arrangement::full << Parts{one, {}, {}};
    // With only a root and a current crumb there is nothing between them to collapse, so no menu
    // appears.
    QTest::newRow("one level middle is full") << one << Arrangement::middleCollapsed << Parts{one, {}, {}};
    QTest::newRow("one level last") << one << Arrangement::allButLastCollapsed << Parts{{}, {0}, {1}};
    QTest::newRow("deep full") << deep << Arrangement::full << Parts{deep, {}, {}};
    // Both ends stay and only the levels between them go into the menu: of 0, 1, 2, 3 the menu
    // takes 1 and 2.
    QTest::newRow("deep middle") << deep << Arrangement::middleCollapsed << Parts{{0}, {1, 2}, {3}};
    QTest::newRow("deep last") << deep << Arrangement::allButLastCollapsed << Parts{{}, {0, 1, 2}, {3}};
}

void BreadcrumbTest::arrangementsOfTheChain() {
    QFETCH(Chain, crumbs);
    QFETCH(Arrangement, arrangement);
    QFETCH(Parts, parts);
    QCOMPARE(Breadcrumb::parts(crumbs, arrangement), parts);
}

// Crumbs 40, 50, 60 and a current crumb of 70; separators 9, the menu 12, 4 between items.
void BreadcrumbTest::theFirstArrangementThatFitsIsShown_data() {
    QTest::addColumn<double>("available");
    QTest::addColumn<Arrangement>("expected");
    // full: 40+50+60+70 + 3 separators + 6 gaps = 220 + 27 + 24 = 271
    // middle: 40 + 12 + 70 + 2 separators + 4 gaps = 122 + 18 + 16 = 156
    // last: 12 + 70 + 1 separator + 2 gaps = 82 + 9 + 8 = 99
    QTest::newRow("wide") << 400.0 << Arrangement::full;
    // The limit is inclusive: 271 still fits the full chain, while 270 is one short and falls to
    // the middle form. In the same way 155 is one short of the 156 that the middle form needs.
    QTest::newRow("exactly full") << 271.0 << Arrangement::full;
    QTest::newRow("middle") << 270.0 << Arrangement::middleCollapsed;
    QTest::newRow("last") << 155.0 << Arrangement::allButLastCollapsed;
    // Even the narrowest form needs 99, but something has to be shown, so it is also the answer
    // when nothing fits.
    QTest::newRow("nothing fits") << 20.0 << Arrangement::allButLastCollapsed;
    QTest::newRow("zero") << 0.0 << Arrangement::allButLastCollapsed;
    QTest::newRow("negative") << -5.0 << Arrangement::allButLastCollapsed;
    // Every ordered comparison with NaN is false, so no arrangement can count as fitting and the
    // fallback is expected.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << Arrangement::allButLastCollapsed;
}

void BreadcrumbTest::theFirstArrangementThatFitsIsShown() {
    QFETCH(double, available);
    QFETCH(Arrangement, expected);
    const Chain crumbs{0, 1, 2, 3};
    Breadcrumb::Widths widths;
    widths.crumbs = {40, 50, 60, 70};
    widths.separator = 9;
    widths.menu = 12;
    widths.spacing = 4;
    std::array<double, 3> ideal{};
    // The casts rely on the enumerators having the values 0, 1 and 2, from the widest arrangement
    // to the narrowest; choose gets the widths in that same order.
    for (int index = 0; index < 3; ++index)
        ideal[static_cast<std::size_t>(index)] =
            Breadcrumb::idealWidth(Breadcrumb::parts(crumbs, static_cast<Arrangement>(index)), crumbs, widths);
    // The widths are whole numbers, so comparing doubles exactly is fine here. The extra
    // parentheses keep the comma in the template arguments from splitting the macro's arguments.
    QCOMPARE(ideal, (std::array<double, 3>{271, 156, 99}));
    QCOMPARE(Breadcrumb::choose(ideal, available), expected);
}

void BreadcrumbTest::coloursFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows("the breadcrumb's own palette");
}

// After each switch between light and dark the crumbs, the menu and the separators are in the
// "secondary" colour and the current name in the label colour of the appearance in force.
void BreadcrumbTest::coloursFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture f;
    Breadcrumb crumb(f.model);
    f.model.focusNode(f.at("a/b/c"));
    crumb.setMaxWidth(40); // narrow enough for the menu
    crumb.refresh();
    QVERIFY(crumb.moreButton() != nullptr);
    Testing::AppearanceSwitch appearance(crumb, application);
    // Going to dark twice with light in between also catches colours that are set once and not
    // renewed on a later switch.
    for (const bool dark : {true, false, true}) {
        const Theme theme(appearance.to(dark));
        QCOMPARE(crumb.moreButton()->palette().color(QPalette::ButtonText), theme.secondary());
        QCOMPARE(crumb.currentLabel()->palette().color(QPalette::WindowText), theme.label());
        for (const QToolButton* button : crumb.findChildren<QToolButton*>(QStringLiteral("breadcrumbCrumb")))
            if (!button->isHidden()) QCOMPARE(button->palette().color(QPalette::ButtonText), theme.secondary());
        for (const QLabel* separator : crumb.findChildren<QLabel*>(QStringLiteral("breadcrumbSeparator")))
            if (!separator->isHidden()) QVERIFY(Testing::AppearanceSwitch::showsSymbol(*separator, "chevron.right", Breadcrumb::separatorPoints, theme.secondary()));
    }
}

void BreadcrumbTest::theWidgetFollowsTheFocus() {
    Fixture f;
    Breadcrumb crumb(f.model);
    crumb.setMaxWidth(1000);
    QCOMPARE(crumb.objectName(), QStringLiteral("exploreBreadcrumb"));
    // At the root the current label stands alone. The button list must be empty even counting
    // hidden ones, because findChildren returns those too.
    QVERIFY(crumb.moreButton() == nullptr);
    QVERIFY(crumb.findChildren<QToolButton*>(QStringLiteral("breadcrumbCrumb")).isEmpty());
    QCOMPARE(crumb.currentLabel()->text(), QStringLiteral("r"));
    QVERIFY(crumb.findChildren<QLabel*>(QStringLiteral("breadcrumbSeparator")).isEmpty());

    f.model.focusNode(f.at("a"));
    crumb.refresh();
    QCOMPARE(crumb.arrangement(), Arrangement::full);
    QCOMPARE(crumb.currentLabel()->text(), QStringLiteral("a"));
    QList<QToolButton*> buttons = crumb.findChildren<QToolButton*>(QStringLiteral("breadcrumbCrumb"));
    // Hidden buttons are dropped before counting. isHidden asks about the button's own state,
    // whereas isVisible would also need the breadcrumb to be on screen, and this test does not
    // show it.
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](QToolButton* b) { return b->isHidden(); }),
                  buttons.end());
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QStringLiteral("r"));

    // Narrow: the root goes into the menu, the current crumb stays as text.
    crumb.setMaxWidth(1);
    // There is no refresh between the new width and this check, so setMaxWidth itself has to
    // rearrange the crumbs.
    QCOMPARE(crumb.arrangement(), Arrangement::allButLastCollapsed);
    QVERIFY(crumb.moreButton() != nullptr);
    QCOMPARE(crumb.moreButton()->toolTip(), QStringLiteral("Folders above this one"));
    QCOMPARE(crumb.moreButton()->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(crumb.moreButton()->menu()->actions().size(), 1);
    QCOMPARE(crumb.moreButton()->menu()->actions().front()->text(), QStringLiteral("r"));

    // Pressing the root crumb focuses it.
    crumb.setMaxWidth(1000);
    // The focus is on a, directly below the root, so the only crumb button that is not hidden is
    // the root's.
    QToolButton* root = nullptr;
    for (QToolButton* button : crumb.findChildren<QToolButton*>(QStringLiteral("breadcrumbCrumb")))
        if (!button->isHidden()) root = button;
    QVERIFY(root != nullptr);
    root->click();
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    // The entries are /r, /r/a and /r again. Pressing a crumb adds an entry even when it leads to
    // a folder visited before; a step back would have left two.
    QCOMPARE(f.model.history().size(), std::size_t(3));
}

void BreadcrumbTest::aMenuEntryFocusesAndAddsHistory() {
    Fixture f;
    f.model.focusNode(f.at("a/b/c"));
    // Built after the focus has moved and not refreshed here, so the widget has to pick up the
    // model's present focus by itself.
    Breadcrumb crumb(f.model);
    crumb.setMaxWidth(1);
    QCOMPARE(crumb.arrangement(), Arrangement::allButLastCollapsed);
    const QList<QAction*> entries = crumb.moreButton()->menu()->actions();
    // The menu lists the ancestors from the root down, r, a and b, which puts a at index 1. The
    // current folder c is not among them.
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(1)->text(), QStringLiteral("a"));
    entries.at(1)->trigger();
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.model.history(), (std::vector<std::string>{"/r", "/r/a/b/c", "/r/a"}));
}

void BreadcrumbTest::narrowestShortensTheCurrentName() {
    ManualExecutor searching, gui;
    const std::string longName(300, 'n');
    // A name of 300 characters cannot fit in 120 pixels, so collapsing the ancestors is not enough
    // and the name itself must be cut.
    ExploreViewModel model(makeTree("/r", {folder(longName)}), nullptr, nullptr, searching, gui);
    model.focusNode(node(*model.tree(), longName));
    Breadcrumb crumb(model);
    crumb.setMaxWidth(120);
    QCOMPARE(crumb.arrangement(), Arrangement::allButLastCollapsed);
    const QString shown = crumb.currentLabel()->text();
    // The ellipsis character must stand inside the text, with part of the name on both sides, so
    // that the start and the end of a long name stay readable.
    QVERIFY(shown.contains(QChar(0x2026)));
    QVERIFY(shown.startsWith(QLatin1Char('n')) && shown.endsWith(QLatin1Char('n')));
    // The size hint may exceed the maximum of 120 by up to 10.
    QVERIFY(crumb.sizeHint().width() <= 130);
}
