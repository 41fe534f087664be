/*
 * Drives the filter bar above the duplicates through its menus, buttons and toggles, and checks
 * both what it shows and what it changes. A Fixture supplies an AppModel on manual executors, and
 * callbacks that stand for the search area and record what was asked. Sizes, sort and the two
 * include toggles go to the model, whereas the folder and the cloud choice go through the
 * callbacks. After a change the tests either process pending events or call refreshNow before they
 * read the bar again.
 */
#include "Sondrel/insights/DuplicatesFilterBarTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/insights/view/CustomMinimumSheet.h"
#include "Sondrel/insights/view/DuplicatesFilterBar.h"
#include "Sondrel/insights/view/ListAreaBar.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"
#include "Tarnwick/support/UserHome.h"

using namespace Sondrel;

namespace {

struct Fixture {
    // Work given to a ManualExecutor waits until a test runs it, so the model starts nothing in
    // the background by itself.
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::unique_ptr<AppModel> model;
    std::optional<std::string> scope;
    bool cloud = false;
    // The requests made through the search callbacks, in order.
    QStringList asked;

    Fixture() { model = std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &userInitiated, &utility}); }
    // Ends the model while the executors it holds pointers to, and the other members, still exist.
    ~Fixture() { model.reset(); }

    // The callbacks capture this, so the Fixture must outlive the bar; the tests declare it first
    // for that reason. Three of them answer questions about the current area, and the other three
    // change it or ask for a change.
    DuplicatesFilterBar::Search search() {
        return {[this] { return scope; },
                [] { return QStringLiteral("Whole scan, except hidden folders"); },
                [this] { return cloud; },
                [this](bool on) {
                    cloud = on;
                    asked << QStringLiteral("cloud %1").arg(on);
                },
                [this] { asked << QStringLiteral("choose"); },
                [this] {
                    // Clearing the scope is what brings back the default area: the bar sees no
                    // folder the next time it asks.
                    scope.reset();
                    asked << QStringLiteral("default");
                }};
    }
};

QStringList items(const QComboBox& box) {
    QStringList texts;
    for (int index = 0; index < box.count(); ++index) texts << box.itemText(index);
    return texts;
}

} // namespace

// The expected texts, such as "25 MB", must not depend on the language of the machine.
void DuplicatesFilterBarTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void DuplicatesFilterBarTest::minimumMenuShowsPresetsInTheChosenUnits() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    QCOMPARE(items(bar.minimumMenu()), QStringList({"1 MB", "10 MB", "100 MB", "1 GB", QString::fromUtf8("Custom…")}));
    QCOMPARE(bar.minimumMenu().currentText(), QStringLiteral("1 MB"));
    f.model->changeSettings([](AppSettings& s) { s.useBinaryUnits = true; });
    QCoreApplication::processEvents();
    // The same preset of 1,000,000 bytes divided by 1024 is 976.6, shown as 977 KiB. Only the text
    // changes: the item data below still holds the exact byte count.
    QCOMPARE(bar.minimumMenu().itemText(0), QStringLiteral("977 KiB"));
    QCOMPARE(bar.minimumMenu().itemData(0).toULongLong(), 1'000'000ull);
}

void DuplicatesFilterBarTest::labelsFollowAnAppearanceSwitch_data() {
    Testing::AppearanceSwitch::addRows();
}

// The bar's labels, and the custom size's unit, are in the "secondary" colour of the appearance in
// force after each switch. The sheet is a window of its own, which a parent's palette does not reach.
void DuplicatesFilterBarTest::labelsFollowAnAppearanceSwitch() {
    // Chooses whether the appearance is switched through the application or through the host
    // widget.
    QFETCH(bool, application);
    Fixture f;
    QWidget host;
    Testing::AppearanceSwitch appearance(host, application);
    auto* bar = new DuplicatesFilterBar(*f.model, f.search(), &host);
    std::vector<const QLabel*> labels;
    for (const QLabel* label : bar->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Folder:") || label->text() == QStringLiteral("Include:")) labels.push_back(label);
    // Without this count a renamed label would leave the list short and the loop below would check
    // less than it seems to.
    QCOMPARE(labels.size(), std::size_t(2));
    CustomMinimumSheet sheet(1'000'000, {});
    // The sheet has no parent here, so its unit label can be expected to follow only when the
    // whole application switches.
    if (application)
        for (const QLabel* label : sheet.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("MB")) labels.push_back(label);
    QCOMPARE(labels.size(), std::size_t(application ? 3 : 2));
    // Dark, light and dark again, so that the labels are seen to change in both directions.
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        for (const QLabel* label : labels) QCOMPARE(label->palette().color(QPalette::WindowText), secondary);
    }
}

void DuplicatesFilterBarTest::choosingSizesAndCustom() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    // QComboBox sends activated for a user's choice but not for an index set by code, so the test
    // emits it itself. Index 2 is 100 MB.
    Q_EMIT bar.minimumMenu().activated(2);
    QCOMPARE(f.model->settings().insights.duplicateMinBytes, 100'000'000ull);
    QCoreApplication::processEvents();
    QCOMPARE(bar.minimumMenu().currentText(), QStringLiteral("100 MB"));

    f.model->changeSettings([](AppSettings& s) { s.insights.duplicateMinBytes = 25'000'000; });
    QCoreApplication::processEvents();
    // 25 MB is no preset, so it gets an item of its own after 1 GB, which moves Custom from index
    // 4 to 5.
    QCOMPARE(items(bar.minimumMenu()),
             QStringList({"1 MB", "10 MB", "100 MB", "1 GB", "25 MB", QString::fromUtf8("Custom…")}));

    Q_EMIT bar.minimumMenu().activated(5);
    QVERIFY(bar.customSheet());
    // The sheet opens with the current size in whole megabytes.
    QCOMPARE(bar.customSheet()->field().text(), QStringLiteral("25"));
    // Opening the sheet stores nothing, and the menu goes back to the size in force instead of
    // staying on Custom.
    QCOMPARE(f.model->settings().insights.duplicateMinBytes, 25'000'000ull);
    QCOMPARE(bar.minimumMenu().currentText(), QStringLiteral("25 MB"));
    bar.customSheet()->field().setText(QStringLiteral("+3"));
    QTest::mouseClick(&bar.customSheet()->setButton(), Qt::LeftButton);
    // "+3" is read as 3 and multiplied by 1,000,000. Setting the size also closes the sheet.
    QCOMPARE(f.model->settings().insights.duplicateMinBytes, 3'000'000ull);
    QVERIFY(!bar.customSheet());
}

void DuplicatesFilterBarTest::aChosenFolderReplacesTheDefaultArea() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    QCOMPARE(bar.scopeLabel().text(), QStringLiteral("Whole scan, except hidden folders"));
    QVERIFY(bar.scopeLabel().toolTip().startsWith(QStringLiteral("Whole scan, except hidden folders. ")));
    QVERIFY(bar.defaultAreaButton().isHidden());
    QVERIFY(bar.clutterToggle().isEnabled());

    QTest::mouseClick(&bar.chooseButton(), Qt::LeftButton);
    // The button merely asks for a folder. The test then plays the part of the chooser by setting
    // the scope itself.
    QCOMPARE(f.asked, QStringList({"choose"}));
    f.scope = Tarnwick::UserHome::path() + "/Pictures/Trip";
    bar.refreshNow();
    // The label shows the last part of the path, and the tooltip has the whole path with the home
    // folder shortened to a tilde.
    QCOMPARE(bar.scopeLabel().text(), QStringLiteral("Trip"));
    QCOMPARE(bar.scopeLabel().toolTip(), QStringLiteral("~/Pictures/Trip"));
    QVERIFY(!bar.defaultAreaButton().isHidden());
    // The include toggles widen the default area, so they are disabled while a chosen folder takes
    // its place.
    QVERIFY(!bar.clutterToggle().isEnabled() && !bar.libraryToggle().isEnabled());

    QTest::mouseClick(&bar.defaultAreaButton(), Qt::LeftButton);
    bar.refreshNow();
    QCOMPARE(f.asked, QStringList({"choose", "default"}));
    QCOMPARE(bar.scopeLabel().text(), QStringLiteral("Whole scan, except hidden folders"));
    QVERIFY(bar.defaultAreaButton().isHidden());
    QVERIFY(bar.clutterToggle().isEnabled() && bar.libraryToggle().isEnabled());
}

void DuplicatesFilterBarTest::togglesChangeOnlyTheirOwnArea() {
    Fixture f;
    // A bit no toggle knows survives every change.
    f.model->changeSettings([](AppSettings& s) { s.duplicatesInclude = Tarnwick::SearchArea(8); });
    DuplicatesFilterBar bar(*f.model, f.search());
    QTest::mouseClick(&bar.clutterToggle(), Qt::LeftButton);
    // Clutter is bit 1 and library is bit 2, so the value goes from 8 to 9, to 11, and after
    // clutter is switched off to 10.
    QCOMPARE(f.model->settings().duplicatesInclude.rawValue, int64_t(8 | 1));
    QTest::mouseClick(&bar.libraryToggle(), Qt::LeftButton);
    QCOMPARE(f.model->settings().duplicatesInclude.rawValue, int64_t(8 | 1 | 2));
    QCoreApplication::processEvents();
    QTest::mouseClick(&bar.clutterToggle(), Qt::LeftButton);
    QCOMPARE(f.model->settings().duplicatesInclude.rawValue, int64_t(8 | 2));
    QTest::mouseClick(&bar.cloudToggle(), Qt::LeftButton);
    // The cloud toggle goes through the search callback and leaves the include bits as they were.
    QCOMPARE(f.asked, QStringList({"cloud 1"}));
    QCOMPARE(f.model->settings().duplicatesInclude.rawValue, int64_t(8 | 2));
}

void DuplicatesFilterBarTest::togglesReadAsOnTheListBars() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    for (const InsightKind kind : {InsightKind::bigForgotten, InsightKind::emptyFolders}) {
        ListAreaBar list(f.model.get(), kind);
        // The list bars name their toggles by kind, and the test finds them by these object names.
        const QString prefix = kind == InsightKind::bigForgotten ? "forgotten" : "emptyFolders";
        auto* clutter = list.findChild<QCheckBox*>(prefix + "IncludeClutter");
        auto* library = list.findChild<QCheckBox*>(prefix + "IncludeLibrary");
        // Stops the test before a missing toggle is dereferenced below.
        QVERIFY(clutter && library);
        QCOMPARE(bar.clutterToggle().text(), clutter->text());
        QCOMPARE(bar.libraryToggle().text(), library->text());
        // What the toggle adds differs between a search for copies and a list: so does its help.
        QVERIFY(bar.libraryToggle().toolTip() != library->toolTip());
    }
}

void DuplicatesFilterBarTest::sortMenuWritesTheModelsSort() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    QCOMPARE(items(bar.sortMenu()),
             QStringList({"Space freed", "Size per copy", "Number of copies", "Name", "Date modified"}));
    // Index 3 is "Name", in the order compared above.
    Q_EMIT bar.sortMenu().activated(3);
    QVERIFY(f.model->duplicateSort() == DuplicateSort::name);
}

void DuplicatesFilterBarTest::layoutFollowsTheWidth() {
    Fixture f;
    DuplicatesFilterBar bar(*f.model, f.search());
    // Lets show() lay out the bar without putting a window on the screen.
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.show();
    // The widths are asked of the bar because they depend on fonts and style, so fixed numbers
    // would fail on another machine.
    const int wide = bar.widthNeeded(DuplicatesFilterBar::Layout::oneRow);
    const int medium = bar.widthNeeded(DuplicatesFilterBar::Layout::twoRows);
    QVERIFY(medium < wide);
    bar.resize(wide, 80);
    QCoreApplication::processEvents();
    QVERIFY(bar.chosenLayout() == DuplicatesFilterBar::Layout::oneRow);
    bar.resize(medium, 80);
    QCoreApplication::processEvents();
    QVERIFY(bar.chosenLayout() == DuplicatesFilterBar::Layout::twoRows);
    // One pixel less than two rows need is enough to fall to three; exactly the needed width still
    // fits.
    bar.resize(medium - 1, 120);
    QCoreApplication::processEvents();
    QVERIFY(bar.chosenLayout() == DuplicatesFilterBar::Layout::threeRows);
    bar.resize(wide + 50, 80);
    QCoreApplication::processEvents();
    // Growing again returns to one row, so the choice depends on the present width and not on the
    // layout before it.
    QVERIFY(bar.chosenLayout() == DuplicatesFilterBar::Layout::oneRow);
}
