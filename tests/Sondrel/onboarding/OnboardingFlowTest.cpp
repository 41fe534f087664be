/*
 * Tests the first-run pages from single widgets up to the whole application window. The page tests
 * run a step over small fixtures that store settings and hold back the Photos question; the flow
 * tests check which steps are shown, how the marks fill and what finishing writes; the window
 * tests run the same flow over a plain shell model and at last over the real `AppModel`. Pages
 * reach the rest through callbacks and a settings binding that point into the fixtures, so those
 * are declared before the widgets that use them. Changes of page are checked after `settle()` has
 * let posted events run.
 */
#include "Sondrel/onboarding/OnboardingFlowTest.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/onboarding/view/AccessStep.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/onboarding/view/AppMark.h"
#include "Sondrel/onboarding/view/ExtrasStep.h"
#include "Sondrel/onboarding/view/OnboardingButton.h"
#include "Sondrel/onboarding/view/OnboardingFlow.h"
#include "Sondrel/onboarding/OnboardingModel.h"
#include "Sondrel/onboarding/view/OnboardingStepMarks.h"
#include "Sondrel/onboarding/view/OptionSwitch.h"
#include "Sondrel/onboarding/view/WelcomeStep.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/fakes/PlainShellModel.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// Settings kept here; every write is counted.
struct StoredSettings {
    AppSettings settings;
    int writes = 0;
    // Reads give the current settings and a write replaces them whole. Both closures point at this
    // object, so it must stay in place and outlive the page or flow that holds the binding.
    SettingsBinding binding() {
        return {[this] { return settings; },
                [this](const AppSettings& written) {
                    ++writes;
                    settings = written;
                }};
    }
};

// The Photos question, answered by the test.
struct AlertRecorder {
    int asked = 0;
    QString message;
    // Kept until the test calls it, which leaves the question open for as long as the test needs
    // to look at the state in between.
    PhotosAlert::Answer answer;
    PhotosAlert::Presenter presenter() {
        return [this](QWidget*, const QString& text, PhotosAlert::Answer reply) {
            ++asked;
            message = text;
            answer = std::move(reply);
        };
    }
};

void settle() {
    // More than one round, because handling an event may post another, as when a page is swapped
    // and the old one deleted.
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
}

// Shows `widget` in an active window, so that Return reaches its page.
void showActive(QWidget& widget) {
    widget.show();
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
}

struct ExtrasFixture {
    // The settings are put in place before the page is built, as the tests read the switches right
    // afterwards. The closures capture `this`, so a fixture must not be moved.
    explicit ExtrasFixture(AppSettings initial = {}) {
        stored.settings = initial;
        page = std::make_unique<ExtrasStep>(ExtrasStep::Inputs{
            .model = &model,
            .settings = stored.binding(),
            .driveName = QStringLiteral("Macintosh HD"),
            .finish = [this] { ++finishes; },
            .chooseFolder = [this] { ++folderChoices; },
            .photosAlert = alert.presenter(),
        });
        // Records the setting at the moment of the request, which lets a test see whether the
        // request came before the write.
        model.onRequestPhotos = [this] {
            ++photoRequests;
            includedWhenRequested = stored.settings.includePhotos;
        };
    }
    // Declared ahead of `page`, as are the store and the alert: members are destroyed in reverse
    // order, so the page goes before what it points to.
    OnboardingModel model{OnboardingStep::extras};
    StoredSettings stored;
    AlertRecorder alert;
    int finishes = 0;
    int folderChoices = 0;
    int photoRequests = 0;
    bool includedWhenRequested = false;
    std::unique_ptr<ExtrasStep> page;
};

// Inputs for a flow without finish or folder callbacks; a test that needs one sets it afterwards.
// `access` is null where a test has no access model. The flow gets a binding into `stored`, which
// must therefore outlive it.
OnboardingFlow::Inputs flowInputs(StoredSettings& stored, AccessStepModel* access, std::vector<OnboardingStep> shown,
                                  OnboardingStep start) {
    return {.settings = stored.binding(),
            .access = access,
            .driveName = QStringLiteral("Startup"),
            .onFinish = {},
            .onChooseFolder = {},
            .start = start,
            .shown = std::move(shown)};
}

// Lets a braced list stand inside QCOMPARE: the preprocessor splits macro arguments at commas in
// braces, but not at those within a call's parentheses.
std::vector<bool> bools(std::initializer_list<bool> values) { return values; }

} // namespace

void OnboardingFlowTest::markTilesCoverTheSquareWithGaps() {
    using Tarnwick::ItemCategory;
    // Three checks together prove that the tiling is exact: the tiles lie inside the 86 × 86
    // square, no two overlap, and their areas add up to the full 7396. A gap or an overlap would
    // break one of them. The order is compared too, as the checks at the end pick tiles by index.
    const auto& tiles = AppMark::tiles();
    const std::vector<ItemCategory> order{ItemCategory::developer, ItemCategory::videoAudio, ItemCategory::photosImages,
                                          ItemCategory::documents, ItemCategory::apps, ItemCategory::installersArchives};
    QCOMPARE(tiles.size(), order.size());
    double area = 0;
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        QCOMPARE(tiles[index].category, order[index]);
        area += tiles[index].rect.width() * tiles[index].rect.height();
        QVERIFY(QRectF(0, 0, 86, 86).contains(tiles[index].rect));
        for (std::size_t other = index + 1; other < tiles.size(); ++other)
            QVERIFY(!tiles[index].rect.intersects(tiles[other].rect));
        // Drawn 1 point in from every side: 2 points between neighbours, 1 point from the card's edge.
        QCOMPARE(AppMark::drawnRect(tiles[index]), tiles[index].rect.adjusted(1, 1, -1, -1));
    }
    QCOMPARE(area, 86.0 * 86.0);
    // Tiles 0 and 1 are neighbours: 1 point off the right of one and 1 off the left of the other
    // leaves 2.
    QCOMPARE(AppMark::drawnRect(tiles[1]).left() - AppMark::drawnRect(tiles[0]).right(), 2.0);
    QCOMPARE(AppMark::drawnRect(tiles[3]).bottom(), 85.0);
}

void OnboardingFlowTest::markIsDrawnInTheCategoryColours() {
    AppMark mark;
    QVERIFY(mark.accessibleName().isEmpty());
    QCOMPARE(mark.size(), QSize(86, 86));
    mark.graphicsEffect()->setEnabled(false); // the shadow falls outside the square anyway
    QImage image(mark.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // `DrawChildren` alone leaves out the window background, which could otherwise fill the
    // corners. The transparent image then keeps alpha 0 wherever the mark paints nothing.
    mark.render(&image, {}, {}, QWidget::DrawChildren);
    const Theme theme(mark.palette());
    for (const AppMark::Tile& tile : AppMark::tiles())
        QCOMPARE(image.pixelColor(AppMark::drawnRect(tile).center().toPoint()), color(tile.category, theme));
    // Between the first two tiles, and between the top tiles and the bottom row, the card shows.
    QCOMPARE(image.pixelColor(50, 28), theme.card());
    QCOMPARE(image.pixelColor(15, 56), theme.card());
    // The card's corner is cut round.
    QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
}

void OnboardingFlowTest::welcomeRunsNextOncePerPress() {
    int nexts = 0;
    WelcomeStep page([&nexts] { ++nexts; });
    showActive(page);
    QCOMPARE(page.startButton()->objectName(), QStringLiteral("onboardingStart"));
    QCOMPARE(page.startButton()->text(), QStringLiteral("Get started"));
    QVERIFY(page.startButton()->isPrimary());
    // Return is sent to the page, not to the button: the page has to act on it, and once per
    // press. The click afterwards adds exactly one more.
    QTest::keyClick(&page, Qt::Key_Return);
    QCOMPARE(nexts, 1);
    page.startButton()->click();
    QCOMPARE(nexts, 2);
}

void OnboardingFlowTest::welcomeShowsPromisesAsWritten() {
    PlatformWording wording = PlatformWording::linux();
    // With HTML and Markdown marks in the wording, a label that guessed the format could turn them
    // into styling. Equal text and a plain format together show that they appear as typed.
    wording.promiseLocalTitle = QStringLiteral("<b>Stays</b> **here**");
    wording.promiseLocalDetail = QStringLiteral("A & B < C");
    WelcomeStep page([] {}, wording);
    const QList<QLabel*> titles = page.findChildren<QLabel*>(QStringLiteral("promiseTitle"));
    const QList<QLabel*> details = page.findChildren<QLabel*>(QStringLiteral("promiseDetail"));
    QCOMPARE(titles.size(), 3);
    QCOMPARE(details.size(), 3);
    QCOMPARE(titles[0]->text(), wording.promiseLocalTitle);
    QCOMPARE(titles[0]->textFormat(), Qt::PlainText);
    QCOMPARE(details[0]->text(), wording.promiseLocalDetail);
    QCOMPARE(details[0]->textFormat(), Qt::PlainText);
    QCOMPARE(titles[1]->text(), QStringLiteral("Look, don't touch"));
    auto* headline = page.findChild<QLabel*>(QStringLiteral("onboardingHeadline"));
    QCOMPARE(headline->text(), QStringLiteral("See where your space goes"));
}

void OnboardingFlowTest::photosSwitchAsksFirst_data() {
    QTest::addColumn<bool>("includedBefore");
    QTest::addColumn<int>("answer"); // -1: no question expected, 0: Not Now, 1: Continue
    QTest::addColumn<bool>("includedAfter");
    QTest::addColumn<int>("requests");
    // Switching on asks first, and the answer decides both the setting and the request. Switching
    // off takes effect without a question.
    QTest::newRow("on, then not now") << false << 0 << false << 0;
    QTest::newRow("on, then continue") << false << 1 << true << 1;
    QTest::newRow("off, no question") << true << -1 << false << 0;
}

void OnboardingFlowTest::photosSwitchAsksFirst() {
    QFETCH(bool, includedBefore);
    QFETCH(int, answer);
    QFETCH(bool, includedAfter);
    QFETCH(int, requests);
    AppSettings initial;
    initial.includePhotos = includedBefore;
    ExtrasFixture fixture(initial);
    OptionSwitch* photos = fixture.page->photosSwitch();
    QCOMPARE(photos->isChecked(), includedBefore);
    QCOMPARE(photos->accessibleName(), QStringLiteral("Include Photos library"));

    photos->click();
    if (answer < 0) {
        QCOMPARE(fixture.alert.asked, 0);
        QVERIFY(!fixture.model.showsPhotosExplanation());
    } else {
        // The question is up and nothing changed yet: the switch still shows off.
        QCOMPARE(fixture.alert.asked, 1);
        QCOMPARE(fixture.alert.message, OnboardingModel::photosExplanation());
        QVERIFY(fixture.model.showsPhotosExplanation());
        QVERIFY(!fixture.stored.settings.includePhotos);
        QVERIFY(!photos->isChecked());
        // Running the pending events mustn't bring up the question a second time while it is open.
        settle();
        QCOMPARE(fixture.alert.asked, 1);
        // True stands for Continue, false for Not Now. The explanation goes away at once in both
        // cases; the rest is checked after the events have run.
        fixture.alert.answer(answer == 1);
        QVERIFY(!fixture.model.showsPhotosExplanation());
    }
    settle();
    QCOMPARE(fixture.stored.settings.includePhotos, includedAfter);
    QCOMPARE(photos->isChecked(), includedAfter);
    QCOMPARE(fixture.photoRequests, requests);
    // The request runs before the setting is written back.
    QVERIFY(!fixture.includedWhenRequested);
    QCOMPARE(fixture.alert.asked, answer < 0 ? 0 : 1);
}

void OnboardingFlowTest::updatesSwitchNeedsNoQuestion() {
    ExtrasFixture fixture;
    OptionSwitch* updates = fixture.page->updatesSwitch();
    QCOMPARE(updates->accessibleName(), QStringLiteral("Check for updates"));
    QVERIFY(!updates->isChecked());
    updates->click();
    QVERIFY(fixture.stored.settings.checkForUpdates);
    QVERIFY(updates->isChecked());
    updates->click();
    QVERIFY(!fixture.stored.settings.checkForUpdates);
    QVERIFY(!updates->isChecked());
    // One write per click: bringing the switch in line with the stored value must not write again.
    QCOMPARE(fixture.stored.writes, 2);
    QCOMPARE(fixture.alert.asked, 0);
    QCOMPARE(fixture.page->findChild<QWidget*>(QStringLiteral("onboardingUpdates"))->findChild<OptionSwitch*>(), updates);
    QCOMPARE(fixture.page->findChild<QWidget*>(QStringLiteral("onboardingPhotos"))->findChild<OptionSwitch*>(),
             fixture.page->photosSwitch());
}

void OnboardingFlowTest::scanButtonNamesTheDriveAndFinishesOncePerPress() {
    ExtrasFixture fixture;
    ExtrasStep& page = *fixture.page;
    QCOMPARE(page.scanButton()->objectName(), QStringLiteral("onboardingScan"));
    QCOMPARE(page.scanButton()->text(), QStringLiteral("Scan Macintosh HD"));
    QVERIFY(page.scanButton()->isPrimary());
    showActive(page);
    QTest::keyClick(&page, Qt::Key_Return);
    QCOMPARE(fixture.finishes, 1);
    QTest::keyClick(&page, Qt::Key_Return);
    QCOMPARE(fixture.finishes, 2);
    // Choosing a folder is a way of its own and doesn't finish, so that count stays at 2.
    page.findChild<QPushButton*>(QStringLiteral("onboardingChooseFolder"))->click();
    QCOMPARE(fixture.folderChoices, 1);
    QCOMPARE(fixture.finishes, 2);

    // A button's text treats a single ampersand as the mark of a shortcut letter. Doubled, it is
    // drawn as one and gives the button no shortcut, which the last check confirms.
    page.setDriveName(QStringLiteral("Data & Backups"));
    QCOMPARE(page.scanButton()->text(), QStringLiteral("Scan Data && Backups"));
    QVERIFY(page.scanButton()->shortcut().isEmpty());
}

void OnboardingFlowTest::switchesFollowSettingsChangedElsewhere() {
    PlainShellModel shell(PlainShellModel::sample(ScreenID::onboardingExtras));
    OnboardingModel model(OnboardingStep::extras);
    ExtrasStep page({.model = &model, .settings = shell.settingsBinding(), .driveName = QStringLiteral("Disk")});
    QVERIFY(!page.updatesSwitch()->isChecked());
    shell.update([](PlainShellModel::State& state) {
        state.settings.checkForUpdates = true;
        state.settings.includePhotos = true;
    });
    // The page may follow the change a little later, hence the retry. Both settings changed in one
    // update, so the second switch is read without waiting again.
    QTRY_VERIFY(page.updatesSwitch()->isChecked());
    QVERIFY(page.photosSwitch()->isChecked());
}

void OnboardingFlowTest::withTheGrantThreeMarks() {
    StoredSettings stored;
    // Owned here while the flow gets the bare pointer, so the model is declared first and
    // destroyed last.
    auto access = AccessStepModel::makeInert();
    OnboardingFlow flow(flowInputs(stored, access.get(), OnboardingFlow::shownSteps(true, false), OnboardingStep::access));
    QCOMPARE(flow.model().step(), OnboardingStep::access);
    // The marks fill up to and including the current step: at the second of three, two are filled.
    QCOMPARE(flow.marks()->filled(), bools({true, true, false}));
    QCOMPARE(flow.marks()->accessibleName(), QStringLiteral("Step 2 of 3"));
    QVERIFY(qobject_cast<AccessStep*>(flow.page()) != nullptr);

    flow.page()->findChild<QPushButton*>(QStringLiteral("onboardingSkip"))->click();
    settle();
    QCOMPARE(flow.model().step(), OnboardingStep::extras);
    QVERIFY(qobject_cast<ExtrasStep*>(flow.page()) != nullptr);
    QCOMPARE(flow.marks()->filled(), bools({true, true, true}));
    QCOMPARE(flow.marks()->accessibleName(), QStringLiteral("Step 3 of 3"));
}

void OnboardingFlowTest::onLinuxWelcomeThenExtras() {
    StoredSettings stored;
    // Without the grant the list of steps has two entries, and there is no access model to pass.
    OnboardingFlow flow(flowInputs(stored, nullptr, OnboardingFlow::shownSteps(false, false), OnboardingStep::welcome));
    QCOMPARE(OnboardingFlow::shownSteps(false, false), (std::vector{OnboardingStep::welcome, OnboardingStep::extras}));
    QVERIFY(qobject_cast<WelcomeStep*>(flow.page()) != nullptr);
    QCOMPARE(flow.marks()->filled(), bools({true, false}));
    QCOMPARE(flow.marks()->accessibleName(), QStringLiteral("Step 1 of 2"));

    // A tracked pointer shows that the old page is destroyed after the change and not merely
    // hidden.
    QPointer<QWidget> welcome = flow.page();
    flow.page()->findChild<QPushButton*>(QStringLiteral("onboardingStart"))->click();
    settle();
    QVERIFY(welcome.isNull());
    QCOMPARE(flow.model().step(), OnboardingStep::extras);
    QVERIFY(qobject_cast<ExtrasStep*>(flow.page()) != nullptr);
    QCOMPARE(flow.marks()->filled(), bools({true, true}));
    QCOMPARE(flow.marks()->accessibleName(), QStringLiteral("Step 2 of 2"));
    QVERIFY(flow.findChildren<AccessStep*>().isEmpty());
}

void OnboardingFlowTest::finishingCompletesBeforeOnFinish() {
    StoredSettings stored;
    stored.settings.checkForUpdates = true;
    OnboardingFlow::Inputs inputs = flowInputs(stored, nullptr, OnboardingFlow::shownSteps(false, false), OnboardingStep::extras);
    std::vector<bool> completedAtFinish;
    // Reads the store at the moment of the call, so the vector records whether completion was
    // written before the callback ran. It is set here because the inputs are moved into the flow
    // next.
    inputs.onFinish = [&] { completedAtFinish.push_back(stored.settings.onboardingCompleted); };
    OnboardingFlow flow(std::move(inputs));
    auto* extras = qobject_cast<ExtrasStep*>(flow.page());
    QVERIFY(extras != nullptr);
    extras->scanButton()->click();
    QCOMPARE(completedAtFinish, bools({true}));
    QVERIFY(stored.settings.checkForUpdates); // the rest of the settings is written back as it was
    extras->scanButton()->click();
    QCOMPARE(completedAtFinish.size(), size_t(2));
}

void OnboardingFlowTest::aStartAtAStepNotShownStartsAtTheNext() {
    StoredSettings stored;
    // Access isn't among the two steps shown, so the flow starts at the one that follows it,
    // extras, and both marks are filled.
    OnboardingFlow flow(flowInputs(stored, nullptr, OnboardingFlow::shownSteps(false, false), OnboardingStep::access));
    QCOMPARE(flow.model().step(), OnboardingStep::extras);
    QCOMPARE(flow.marks()->filled(), bools({true, true}));
    QCOMPARE(flow.marks()->accessibleName(), QStringLiteral("Step 2 of 2"));
    // The access page is still shown when it is asked for by name.
    QCOMPARE(OnboardingFlow::shownSteps(false, true).size(), size_t(3));
}

void OnboardingFlowTest::columnIsCentredAndNothingClipped() {
    // The access page is laid out as well, without a model behind it.
    for (const OnboardingStep step : allOnboardingSteps) {
        StoredSettings stored;
        OnboardingFlow flow(flowInputs(stored, nullptr, OnboardingFlow::shownSteps(true, false), step));
        flow.setAttribute(Qt::WA_DontShowOnScreen);
        flow.resize(900, 560);
        flow.show();
        settle();
        auto* column = flow.findChild<QWidget*>(QStringLiteral("onboardingColumn"));
        QVERIFY(column != nullptr);
        QCOMPARE(flow.page()->width(), OnboardingFlow::columnWidth);
        const QPoint at = column->mapTo(&flow, QPoint(0, 0));
        // Whole-number division, so with an odd remainder the spare pixel falls on the right.
        QCOMPARE(at.x(), (900 - column->width()) / 2);
        // Every label gets the height its text needs at the column's width.
        for (QLabel* label : flow.page()->findChildren<QLabel*>()) {
            // `isVisibleTo` asks whether the label would show along with the page, leaving aside
            // the window's own state. Hidden and empty labels have no text to clip.
            if (!label->isVisibleTo(flow.page()) || label->text().isEmpty()) continue;
            QVERIFY2(label->height() >= label->heightForWidth(label->width()) || !label->wordWrap(),
                     qPrintable(label->text()));
            QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->text()));
        }
        QVERIFY2(column->height() <= 560, qPrintable(QString::number(column->height())));
    }
}

void OnboardingFlowTest::windowShowsTheFlowForForcedScreens_data() {
    // The enums travel as ints and are cast back in the test. Forcing the access screen adds its
    // page, so that row counts three marks where the others count two.
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("marks");
    QTest::newRow("welcome") << static_cast<int>(ScreenID::onboardingWelcome) << static_cast<int>(OnboardingStep::welcome) << 2;
    QTest::newRow("access") << static_cast<int>(ScreenID::onboardingAccess) << static_cast<int>(OnboardingStep::access) << 3;
    QTest::newRow("extras") << static_cast<int>(ScreenID::onboardingExtras) << static_cast<int>(OnboardingStep::extras) << 2;
}

// The sample window has completed onboarding: a forced first-run screen shows the flow all the same.
void OnboardingFlowTest::windowShowsTheFlowForForcedScreens() {
    QFETCH(int, screen);
    QFETCH(int, step);
    QFETCH(int, marks);
    const auto forced = static_cast<ScreenID>(screen);
    PlainShellModel model(PlainShellModel::sample(forced));
    QVERIFY(model.state().content.onboardingCompleted);
    ApplicationWindow window(model, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    OnboardingFlow* flow = window.onboardingFlow();
    QVERIFY(flow != nullptr);
    QCOMPARE(flow->objectName(), QStringLiteral("screen-") + QString::fromLatin1(rawValue(forced).data()));
    QCOMPARE(static_cast<int>(flow->model().step()), step);
    QCOMPARE(static_cast<int>(flow->marks()->filled().size()), marks);
    if (forced == ScreenID::onboardingExtras) {
        auto* extras = qobject_cast<ExtrasStep*>(flow->page());
        QCOMPARE(extras->scanButton()->text(), QStringLiteral("Scan ") + model.startupDiskName());
    }
}

void OnboardingFlowTest::windowFinishScansOnlyWithAScanner_data() {
    QTest::addColumn<bool>("scanner");
    QTest::newRow("with a scanner") << true;
    QTest::newRow("without") << false;
}

void OnboardingFlowTest::windowFinishScansOnlyWithAScanner() {
    QFETCH(bool, scanner);
    // No screen is forced, so the flow appears because onboarding isn't completed.
    PlainShellModel::State state = PlainShellModel::sample(std::nullopt);
    state.content.onboardingCompleted = false;
    state.hasScanner = scanner;
    PlainShellModel model(state);
    ApplicationWindow window(model, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    QVERIFY(window.onboardingFlow() != nullptr);
    window.onboardingFlow()->page()->findChild<QPushButton*>(QStringLiteral("onboardingStart"))->click();
    settle();
    auto* extras = qobject_cast<ExtrasStep*>(window.onboardingFlow()->page());
    QVERIFY(extras != nullptr);
    // Choosing a folder is counted but leaves the flow up, so the same page can still finish.
    extras->findChild<QPushButton*>(QStringLiteral("onboardingChooseFolder"))->click();
    QCOMPARE(model.calls().folderChoices, 1);
    extras->scanButton()->click();
    settle();
    QCOMPARE(model.calls().finishes, 1);
    // Finishing counts in both rows; the scan depends on there being a scanner.
    QCOMPARE(model.calls().scansStarted, scanner ? 1 : 0);
    QVERIFY(model.state().content.onboardingCompleted);
    QCOMPARE(window.content().kind, ContentChoice::Kind::main);
    QVERIFY(window.onboardingFlow() == nullptr);
}

// A first launch over the real model: the flow, then one completed onboarding, saved, and one scan of
// the startup disk; a second launch over the same settings shows the main window.
void OnboardingFlowTest::firstLaunchFinishesOnceAndScansTheStartupDisk() {
    // The test gives the executors no turn itself, so what it checks has to happen without one.
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    // Shared by both launches and so declared outside the block: it carries the settings from the
    // first to the second.
    auto defaults = std::make_shared<MemoryDefaultsStore>();
    {
        // The block ends the first launch: window, shell and model are gone before the second
        // model is built over the same store.
        AppModel model(defaults, {&gui, &userInitiated, &utility});
        model.pasteboard = std::make_shared<MemoryPasteboard>();
        const CallLog calls = makeCallLog();
        auto scanner = std::make_shared<FakeScanCoordinator>(model, nullptr, calls);
        model.setScanner(scanner);
        // A build that checks for updates: the extras step offers the check.
        model.updater = std::make_shared<FakeUpdaterController>(calls);
        AppModelShell shell(model, std::nullopt);
        ApplicationWindow window(shell, [] {}, [] {});
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.refreshNow();
        QVERIFY(window.onboardingFlow() != nullptr);
        QCOMPARE(window.onboardingFlow()->objectName(), QStringLiteral("firstRun"));
        QCOMPARE(window.onboardingFlow()->model().step(), OnboardingStep::welcome);
        window.onboardingFlow()->page()->findChild<QPushButton*>(QStringLiteral("onboardingStart"))->click();
        settle();
        auto* extras = qobject_cast<ExtrasStep*>(window.onboardingFlow()->page());
        QVERIFY(extras != nullptr);
        extras->updatesSwitch()->click();
        QVERIFY(model.settings().checkForUpdates);
        extras->scanButton()->click();
        QVERIFY(model.settings().onboardingCompleted);
        // Compared before `settle()`: the request is made within the click itself, and the single
        // entry proves that there is one scan, of the startup disk.
        QCOMPARE(scanner->requested, std::vector{Tarnwick::ScanRoot::startupDisk()});
        settle();
        QCOMPARE(window.content().kind, ContentChoice::Kind::main);
        model.prepareToQuit();
    }
    // Read straight from the store and not from a model, so this shows what was really saved.
    const AppSettings saved = AppSettings::load(defaults.get());
    QVERIFY(saved.onboardingCompleted);
    QVERIFY(saved.checkForUpdates);

    AppModel again(defaults, {&gui, &userInitiated, &utility});
    AppModelShell shell(again, std::nullopt);
    ApplicationWindow window(shell, [] {}, [] {});
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    // No screen is forced here either, so the saved flag is what leads to the main window.
    QCOMPARE(window.content().kind, ContentChoice::Kind::main);
    QVERIFY(window.onboardingFlow() == nullptr);
}
