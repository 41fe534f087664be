/*
 * Drives a SettingsView as a user would, or changes the model behind it, and compares what the
 * controls show, what the model holds and what was saved. Each test builds one or more Fixtures,
 * which join a model, an in-memory store, fake prompts and the view. After a change in the model
 * the tests run the event loop through settle() before they look at the controls; after a user's
 * action they look at the settings at once. Where a test must prove that nothing was written, it
 * first empties the store with forget().
 */
#include "Sondrel/onboarding/SettingsViewTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/fakes/FakeSettingsPrompts.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/ScanRootPaths.h"
#include "Sondrel/onboarding/view/SettingsView.h"
#include "Sondrel/settings/SettingsTabTitle.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/support/AppearanceSwitch.h"

using namespace Sondrel;
using Sondrel::Testing::FakeSettingsPrompts;

namespace {

// A Settings view over a model of its own, whose saved settings the test can look at.
struct Fixture {
    // Without actions the view has neither a check for updates nor a way to clear saved scans; the
    // tests of those buttons rely on that default.
    explicit Fixture(SettingsView::Actions actions = {})
        : store(std::make_shared<MemoryDefaultsStore>()),
          model(store, AppModel::Executors{&gui, &user, &utility}),
          prompts(std::make_shared<FakeSettingsPrompts>()),
          view(model, std::move(actions), prompts) {}

    // Several turns, because handling one event can queue another that the same turn need not
    // reach.
    void settle() {
        for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    }
    // Edits the settings through the model, past the controls, as a change made elsewhere would,
    // then gives the view time to follow.
    void change(const std::function<void(AppSettings&)>& edit) {
        model.changeSettings(edit);
        settle();
    }
    // Whether anything was saved since forget().
    bool saved() const { return store->value(AppSettings::storageKey).isValid(); }
    // Takes away the stored value only; the model keeps its settings. After this saved() answers
    // for later writes alone.
    void forget() { store->remove(AppSettings::storageKey); }
    QListWidget* list() const { return view.findChild<QListWidget*>(QStringLiteral("exclusionsList")); }
    // Callers use the result without a check: a missing child ends the whole run through qFatal(),
    // which names it.
    template <typename T>
    T* child(const char* name) const {
        T* found = view.findChild<T*>(QString::fromLatin1(name));
        if (found == nullptr) qFatal("no %s", name);
        return found;
    }

    // The order of these members matters. They are built from top to bottom, so the executors and
    // the store exist before the model that is given them, and the model before the view. They are
    // destroyed in reverse, so the view goes while its model is still there.
    ManualExecutor gui, user, utility;
    std::shared_ptr<MemoryDefaultsStore> store;
    AppModel model;
    std::shared_ptr<FakeSettingsPrompts> prompts;
    SettingsView view;
};

// Drops `urls` on the list as a file manager does; whether the drop was accepted.
bool dropOn(QListWidget& list, const QList<QUrl>& urls) {
    // The events hold only a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts as refused, so that an accepted event can only come from whoever handled it.
    enter.setAccepted(false);
    // A scroll area such as QListWidget gets its drag events through the viewport, not on the
    // widget itself.
    QCoreApplication::sendEvent(list.viewport(), &enter);
    // As in a real drag, a refused enter is not followed by a drop.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    return drop.isAccepted();
}

// A folder of things to drop: two folders, a file, a link to a folder, a folder whose name is not
// UTF-8 and one whose name holds a line feed.
struct DropFolder {
    DropFolder() {
        base = dir.path().toStdString();
        // mkdir() takes the names as raw bytes; the byte 0xff is not valid UTF-8 and might not
        // survive a trip through QString.
        for (const char* name : {"alpha", "beta", "bad\xff", "line\nfeed"}) (void)::mkdir(path(name).c_str(), 0700);
        QFile file(QString::fromStdString(path("file.txt")));
        if (file.open(QIODevice::WriteOnly)) file.write("x");
        (void)::symlink(path("alpha").c_str(), path("link").c_str());
    }
    // The temporary folder removes what it can name as text; this name is not.
    ~DropFolder() { (void)::rmdir(path("bad\xff").c_str()); }
    std::string path(const std::string& name) const { return base + "/" + name; }
    QUrl url(const std::string& name) const { return ScanRootPaths::fileUrl(path(name)); }

    // Removes its folder after the destructor's body has run, when the one entry it can't name is
    // already gone.
    QTemporaryDir dir;
    std::string base;
};

// Finds the label through the form layout of the box's parent, so the box must sit directly in
// such a form. The result is null when the layout is of another kind.
QLabel* labelOf(QSpinBox* box) {
    auto* form = qobject_cast<QFormLayout*>(box->parentWidget()->layout());
    return form != nullptr ? qobject_cast<QLabel*>(form->labelForField(box)) : nullptr;
}

} // namespace

// Qt Test runs this once before the tests. The question about Photos is later expected to contain
// this display name.
void SettingsViewTest::initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin")); }

void SettingsViewTest::dropsExcludeFoldersOnlyInDropOrder() {
    const DropFolder folder;
    struct Case {
        const char* what;
        QList<QUrl> dropped;
        // The exact list expected afterwards, in the order of the drop and not sorted.
        std::vector<std::string> excluded;
    };
    // Only real folders count: a file, a link, a web address and a missing path add nothing, and a
    // file between two folders doesn't stop the second one. "alpha/" and "alpha" are the same
    // folder and leave one entry, without the slash. A line feed in a name is kept, while a name
    // that is not UTF-8 is left out.
    const std::vector<Case> cases{
        {"a folder", {folder.url("alpha")}, {folder.path("alpha")}},
        {"a file", {folder.url("file.txt")}, {}},
        {"a link to a folder", {folder.url("link")}, {}},
        {"an http address", {QUrl(QStringLiteral("http://example.com/alpha"))}, {}},
        {"two folders", {folder.url("beta"), folder.url("alpha")}, {folder.path("beta"), folder.path("alpha")}},
        {"a name that is not UTF-8", {folder.url("bad\xff")}, {}},
        {"a name with a line feed", {folder.url("line\nfeed")}, {folder.path("line\nfeed")}},
        {"a folder with a slash, then without", {folder.url("alpha/"), folder.url("alpha")}, {folder.path("alpha")}},
        {"a folder that is gone", {folder.url("gone")}, {}},
        {"a file among folders", {folder.url("beta"), folder.url("file.txt"), folder.url("alpha")},
         {folder.path("beta"), folder.path("alpha")}},
    };
    for (const Case& test : cases) {
        // A new fixture for each case, or the exclusions of one would add to the next.
        Fixture fixture;
        // The drop is accepted even where it adds nothing, as with the file or the web address.
        QVERIFY2(dropOn(*fixture.list(), test.dropped), test.what);
        // The settings change during the drop itself; the rows of the list are counted only after
        // the event loop has run.
        QVERIFY2(fixture.model.settings().exclusions == test.excluded, test.what);
        fixture.settle();
        QVERIFY2(fixture.list()->count() == static_cast<int>(test.excluded.size()), test.what);
    }
}

void SettingsViewTest::addFolderExcludesEveryChosenFolder() {
    const DropFolder folder;
    Fixture fixture;
    // The fake answers the folder question with this list. Beta stands before alpha to show that
    // the order of choice is kept.
    fixture.prompts->folders = {folder.url("beta"), folder.url("line\nfeed"), folder.url("alpha")};
    fixture.child<QPushButton>("addFolder")->click();
    QCOMPARE(fixture.prompts->asked, QStringList{"folders"});
    QCOMPARE(fixture.model.settings().exclusions,
             (std::vector<std::string>{folder.path("beta"), folder.path("line\nfeed"), folder.path("alpha")}));
    QVERIFY(fixture.saved());

    // Cancelled: nothing chosen, nothing changes.
    fixture.forget();
    fixture.prompts->folders.clear();
    fixture.child<QPushButton>("addFolder")->click();
    QCOMPARE(fixture.model.settings().exclusions.size(), std::size_t(3));
    QVERIFY(!fixture.saved());
}

void SettingsViewTest::removingARowRemovesEveryEqualEntry() {
    Fixture fixture;
    // Two of the three entries are equal, so the test can tell removal by path from removal by
    // row.
    fixture.change([](AppSettings& settings) { settings.exclusions = {"/data/a", "/data/new\nline", "/data/a"}; });
    QListWidget* list = fixture.list();
    QCOMPARE(list->count(), 3);
    QToolButton* second = list->itemWidget(list->item(1))->findChild<QToolButton*>();
    // The line feed is spelled as a backslash and an n, which keeps the button's name on one line.
    QCOMPARE(second->accessibleName(), QStringLiteral("Remove /data/new\\nline"));
    QToolButton* third = list->itemWidget(list->item(2))->findChild<QToolButton*>();
    QCOMPARE(third->accessibleName(), QStringLiteral("Remove /data/a"));
    // Pressing the button of the third row also takes out the equal first one, so only the entry
    // from the middle is left.
    third->click();
    QCOMPARE(fixture.model.settings().exclusions, std::vector<std::string>{"/data/new\nline"});
    fixture.settle();
    QCOMPARE(list->count(), 1);
}

void SettingsViewTest::removeSymbolsFollowAnAppearanceSwitch_data() {
    // The shared helper adds the rows, with the column that the test fetches as "application".
    Testing::AppearanceSwitch::addRows("the window's own palette");
}

// After each switch between light and dark the exclusions' remove buttons show their symbol in the
// "secondary" colour of the appearance in force.
void SettingsViewTest::removeSymbolsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    Fixture fixture;
    fixture.change([](AppSettings& settings) { settings.exclusions = {"/data/a", "/data/b"}; });
    Testing::AppearanceSwitch appearance(fixture.view, application);
    // Dark, light and dark again, so a symbol that keeps the colour of an earlier appearance is
    // caught in both directions.
    for (const bool dark : {true, false, true}) {
        const QColor secondary = Theme(appearance.to(dark)).secondary();
        // The list and its rows are looked up anew on each turn, so no pointer to a row is kept
        // across a switch.
        QListWidget* list = fixture.list();
        QCOMPARE(list->count(), 2);
        for (int row = 0; row < list->count(); ++row) {
            const QToolButton* remove = list->itemWidget(list->item(row))->findChild<QToolButton*>();
            const double ratio = fixture.view.devicePixelRatioF();
            // Both images are made at the view's own pixel ratio; at different ratios their sizes
            // would differ and the comparison would fail whatever the colour.
            QCOMPARE(remove->icon().pixmap(QSize(14, 14), ratio).toImage(), Icons::pixmap("minus.circle", 14, secondary, ratio).toImage());
        }
    }
}

void SettingsViewTest::steppersConvertAndStoreOnlyTheUsersChange() {
    using Insights = Tarnwick::InsightSettings;
    struct Case {
        const char* box;
        // Prepares the stored value before the box is looked at; an empty function leaves the
        // defaults.
        std::function<void(Insights&)> stored;
        QString label;
        // What the box shows, held within its range. The label is made from the stored value and
        // can differ: 500,000 bytes read "At least 0 MB" while the box shows 1.
        int shown;
        bool up;
        std::function<int64_t(const Insights&)> read;
        std::optional<int64_t> written; // nothing: the press changes nothing
    };
    const auto big = [](const Insights& insights) { return int64_t(insights.bigFileMinBytes); };
    const auto duplicate = [](const Insights& insights) { return int64_t(insights.duplicateMinBytes); };
    const auto notOpened = [](const Insights& insights) { return insights.notOpenedDays; };
    const auto installer = [](const Insights& insights) { return insights.installerMinAgeDays; };
    // Megabytes are whole millions of bytes, rounded down: 1,500,000 is shown as 1, and a step of
    // 100 leads to 101 and stores 101,000,000, dropping the odd half. A step past an end stops
    // there, so 20 days less 30 becomes 1. A box already at its end doesn't move and must store
    // nothing.
    const std::vector<Case> cases{
        {"bigFileMinMegabytes", [](Insights& i) { i.bigFileMinBytes = 1'500'000; }, "At least 1 MB on disk", 1, true,
         big, 101'000'000},
        {"bigFileMinMegabytes", [](Insights&) {}, "At least 500 MB on disk", 500, false, big, 400'000'000},
        {"bigFileMinMegabytes", [](Insights& i) { i.bigFileMinBytes = 1'000'000'000'000; },
         "At least 1000000 MB on disk", 1'000'000, true, big, std::nullopt},
        {"duplicateMinMegabytes", [](Insights& i) { i.duplicateMinBytes = 500'000; }, "At least 0 MB", 1, true,
         duplicate, 2'000'000},
        {"duplicateMinMegabytes", [](Insights&) {}, "At least 1 MB", 1, false, duplicate, std::nullopt},
        {"notOpenedDays", [](Insights&) {}, "Not opened for 365 days", 365, true, notOpened, 395},
        {"notOpenedDays", [](Insights&) {}, "Not opened for 365 days", 365, false, notOpened, 335},
        {"notOpenedDays", [](Insights& i) { i.notOpenedDays = 3'650; }, "Not opened for 3650 days", 3'650, true,
         notOpened, std::nullopt},
        {"notOpenedDays", [](Insights& i) { i.notOpenedDays = 20; }, "Not opened for 20 days", 20, false, notOpened, 1},
        {"installerMinAgeDays", [](Insights&) {}, "Older than 30 days", 30, true, installer, 35},
        {"installerMinAgeDays", [](Insights& i) { i.installerMinAgeDays = 1; }, "Older than 1 days", 1, false,
         installer, std::nullopt},
    };
    for (const Case& test : cases) {
        Fixture fixture;
        fixture.change([&](AppSettings& settings) { test.stored(settings.insights); });
        // The preparation above was itself saved; clearing it lets saved() report the step alone.
        fixture.forget();
        auto* box = fixture.child<QSpinBox>(test.box);
        QCOMPARE(labelOf(box)->text(), test.label);
        QCOMPARE(box->value(), test.shown);
        // Kept for the cases that write nothing, where the value must be the same after the step.
        const int64_t before = test.read(fixture.model.settings().insights);
        if (test.up) box->stepUp();
        else box->stepDown();
        const QString what = test.label + (test.up ? " up" : " down");
        QVERIFY2(fixture.saved() == test.written.has_value(), qPrintable(what));
        QVERIFY2(test.read(fixture.model.settings().insights) == test.written.value_or(before), qPrintable(what));
    }

    Fixture fixture;
    struct Range {
        const char* box;
        int minimum, maximum, step;
    };
    // The limits and steps that the numbers in the cases above rest on, checked on a view with
    // default settings.
    for (const Range& range : {Range{"bigFileMinMegabytes", 1, 1'000'000, 100}, Range{"notOpenedDays", 1, 3'650, 30},
                               Range{"installerMinAgeDays", 1, 3'650, 5}, Range{"duplicateMinMegabytes", 1, 1'000'000, 1}}) {
        auto* box = fixture.child<QSpinBox>(range.box);
        QCOMPARE(box->minimum(), range.minimum);
        QCOMPARE(box->maximum(), range.maximum);
        QCOMPARE(box->singleStep(), range.step);
    }
}

void SettingsViewTest::aStoredValueOutOfRangeIsShownNotWritten() {
    Fixture fixture;
    fixture.change([](AppSettings& settings) {
        // Two of these values lie above the range of their box and two below, so both ends are
        // covered.
        settings.insights.notOpenedDays = 5'000;
        settings.insights.installerMinAgeDays = 0;
        settings.insights.bigFileMinBytes = 2'000'000'000'000;
        settings.insights.duplicateMinBytes = 0;
    });
    // A copy, not a reference, so the comparison at the end would notice a change in the model.
    const AppSettings stored = fixture.model.settings();
    fixture.forget();
    // Fills the controls once more from the same settings, giving a wrongly stored limit a second
    // chance to appear.
    fixture.view.refreshNow();
    fixture.settle();
    // The label tells the stored truth while the box stops at its nearest limit: 2,000,000,000,000
    // bytes read 2000000 MB, but the box shows 1,000,000.
    const std::vector<std::tuple<const char*, QString, int>> shown{
        {"notOpenedDays", "Not opened for 5000 days", 3'650},
        {"installerMinAgeDays", "Older than 0 days", 1},
        {"bigFileMinMegabytes", "At least 2000000 MB on disk", 1'000'000},
        {"duplicateMinMegabytes", "At least 0 MB", 1},
    };
    for (const auto& [name, label, value] : shown) {
        auto* box = fixture.child<QSpinBox>(name);
        QCOMPARE(labelOf(box)->text(), label);
        QCOMPARE(box->value(), value);
    }
    // Setting a box to its limit changes its value and can signal that; it must not be taken for
    // the user's change.
    QVERIFY(!fixture.saved());
    QVERIFY(fixture.model.settings() == stored);
}

void SettingsViewTest::photosAskFirstAndStayOffUntilConfirmed() {
    Fixture fixture;
    auto* include = fixture.child<QCheckBox>("includePhotos");
    // Both flags start as the opposite of what is expected, so the test also fails if the question
    // is never asked.
    bool shownWhileAsked = false;
    bool checkedWhileAsked = true;
    fixture.prompts->whileAsked = [&] {
        shownWhileAsked = fixture.view.showsPhotosExplanation();
        checkedWhileAsked = include->isChecked();
    };

    fixture.prompts->photos = false; // Not Now
    include->click();
    QCOMPARE(fixture.prompts->asked.size(), 1);
    QVERIFY(fixture.prompts->asked.front().startsWith("photos Velorin "));
    QVERIFY(shownWhileAsked);
    // The click alone must not leave the box checked: while the question is open it still shows
    // the stored "off".
    QVERIFY(!checkedWhileAsked);
    QVERIFY(!fixture.view.showsPhotosExplanation());
    QVERIFY(!fixture.model.settings().includePhotos);
    fixture.settle();
    // Checked again after the event loop has run, so a late update can't turn the box on after a
    // refusal.
    QVERIFY(!include->isChecked());

    fixture.prompts->photos = true; // Continue
    include->click();
    QCOMPARE(fixture.prompts->asked.size(), 2);
    QVERIFY(fixture.model.settings().includePhotos);
    fixture.settle();
    QVERIFY(include->isChecked());

    // Off needs no question.
    include->click();
    QCOMPARE(fixture.prompts->asked.size(), 2);
    QVERIFY(!fixture.model.settings().includePhotos);
}

void SettingsViewTest::checkNowNeedsTheSettingAndAnAction() {
    // All four combinations; the button may work only in the last one.
    const std::vector<std::pair<bool, bool>> cases{{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& [on, withAction] : cases) {
        int checks = 0;
        SettingsView::Actions actions;
        // The counter is captured by reference and declared before the fixture, so it outlives the
        // view that holds this action.
        if (withAction) actions.checkForUpdates = [&] { ++checks; };
        Fixture fixture(actions);
        fixture.change([on = on](AppSettings& settings) { settings.checkForUpdates = on; });
        auto* checkNow = fixture.child<QPushButton>("checkForUpdatesNow");
        QCOMPARE(checkNow->isEnabled(), on && withAction);
        QCOMPARE(fixture.child<QCheckBox>("checkForUpdates")->isChecked(), on);
        // click() does nothing on a disabled button, so the count stays at 0 in the other three
        // cases.
        checkNow->click();
        QCOMPARE(checks, on && withAction ? 1 : 0);
    }
}

void SettingsViewTest::clearSavedScansRunsOnlyWhenConfirmed() {
    {
        // With no action to run, the button is disabled and a click doesn't even ask the question.
        Fixture fixture;
        auto* clear = fixture.child<QPushButton>("clearSavedScans");
        QVERIFY(!clear->isEnabled());
        clear->click();
        QVERIFY(fixture.prompts->asked.isEmpty());
    }
    int clears = 0;
    Fixture fixture({.clearSavedScans = [&] { ++clears; }, .checkForUpdates = {}});
    auto* clear = fixture.child<QPushButton>("clearSavedScans");
    QVERIFY(clear->isEnabled());
    // First a refusal, which asks but clears nothing, then a confirmation, which clears exactly
    // once.
    fixture.prompts->clear = false;
    clear->click();
    QCOMPARE(fixture.prompts->asked, QStringList{"clear"});
    QCOMPARE(clears, 0);
    fixture.prompts->clear = true;
    clear->click();
    QCOMPARE(clears, 1);
}

void SettingsViewTest::theTabFollowsTheModelBothWays() {
    Fixture fixture;
    QCOMPARE(fixture.view.count(), 6);
    // A single & in a tab's text marks a shortcut key, so the tabs hold it doubled; it is halved
    // here before the comparison with the title.
    for (int index = 0; index < 6; ++index)
        QCOMPARE(fixture.view.tabText(index).replace("&&", "&"), title(allSettingsTabs[index]));
    QCOMPARE(fixture.view.tabText(3), QStringLiteral("Cloud && Photos"));
    QCOMPARE(fixture.view.currentIndex(), 0);

    // From model to view: the tab is compared after the event loop has run.
    fixture.model.setSettingsTab(SettingsTab::updates);
    fixture.settle();
    QCOMPARE(fixture.view.currentIndex(), 4);

    // From view to model: the model knows the new tab at once. The tab is checked again after
    // settle(), so that an update from the model can't throw the user back.
    fixture.view.setCurrentIndex(1);
    QVERIFY(fixture.model.settingsTab() == SettingsTab::exclusions);
    fixture.settle();
    QCOMPARE(fixture.view.currentIndex(), 1);
}

void SettingsViewTest::controlsFollowChangesMadeElsewhere() {
    Fixture fixture;
    // One edit changes several settings together, and each control must pick up its own.
    fixture.change([](AppSettings& settings) {
        settings.useBinaryUnits = true;
        settings.openLastScan = true;
        settings.allowMoveToBin = true;
        settings.includePhotos = true;
        settings.checkForUpdates = true;
        // The closing slash is dropped on the way in, as the name of the remove button shows
        // below.
        settings.addExclusion("/srv/data/");
    });
    QCOMPARE(fixture.child<QComboBox>("units")->currentIndex(), 1);
    QVERIFY(fixture.child<QCheckBox>("openLastScan")->isChecked());
    QVERIFY(fixture.child<QCheckBox>("allowMoveToBin")->isChecked());
    QVERIFY(fixture.child<QCheckBox>("includePhotos")->isChecked());
    QVERIFY(fixture.child<QCheckBox>("checkForUpdates")->isChecked());
    QCOMPARE(fixture.list()->count(), 1);
    QCOMPARE(fixture.list()->itemWidget(fixture.list()->item(0))->findChild<QToolButton*>()->accessibleName(),
             QStringLiteral("Remove /srv/data"));
}

void SettingsViewTest::generalSwitchesWriteAtOnce() {
    Fixture fixture;
    auto* units = fixture.child<QComboBox>("units");
    QCOMPARE(units->itemText(0), QStringLiteral("Decimal (GB, as in the file manager)"));
    QCOMPARE(units->itemText(1), QStringLiteral("Binary (GiB)"));
    // activated() is sent only for a user's choice and not by setCurrentIndex(), so the test sends
    // it itself. Index 1 is the binary entry.
    emit units->activated(1);
    QVERIFY(fixture.model.settings().useBinaryUnits);
    QVERIFY(fixture.saved());
    fixture.child<QCheckBox>("openLastScan")->click();
    fixture.child<QCheckBox>("allowMoveToBin")->click();
    fixture.child<QCheckBox>("checkForUpdates")->click();
    // No settle() comes before this: the switches must write during the click.
    const AppSettings& settings = fixture.model.settings();
    QVERIFY(settings.openLastScan && settings.allowMoveToBin && settings.checkForUpdates);
    // Loads the settings back from the store, which proves that all four changes were saved and
    // not only held by the model.
    QCOMPARE(AppSettings::load(fixture.store.get()), settings);
}
