/*
 * Checks that the scanning view shows what its model holds, and that the sample driver feeds it
 * the expected frames. Most tests set a progress on the model, call refreshNow() so the view takes
 * it over at once, and then read child widgets found by object name. Those object names are
 * therefore part of what the tests rely on. Two tests draw or recolour the view to catch stale
 * cards and colours, and the last two cover the sample frames and the screens built on them.
 */
#include "ScanningViewTest.h"

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QToolButton>
#include <QtTest>

#include "Sondrel/shell/kit/ScreenTitle.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/scanning/view/FakeScanDriver.h"
#include "Sondrel/scanning/view/ScanProgressBar.h"
#include "Sondrel/scanning/view/ScanningView.h"
#include "Sondrel/support/AppearanceSwitch.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using Tarnwick::ScanProgress;

namespace {

// The label has to exist: findChild() returns null for an unknown name, and the result is used
// unchecked.
QString textOf(QWidget& view, const char* name) { return view.findChild<QLabel*>(name)->text(); }

// The counters' texts in order, "1,284,311 files" and so on.
QStringList counters(QWidget& view) {
    QStringList texts;
    // The labels alternate between number and word, so they are joined in pairs. This depends on
    // the order in which the view creates them.
    const auto labels = view.findChild<QWidget*>("scanCounters")->findChildren<QLabel*>();
    for (qsizetype i = 0; i + 1 < labels.size(); i += 2) texts << labels[i]->text() + " " + labels[i + 1]->text();
    return texts;
}

// Asks isHidden() because most views here are never shown. isVisible() would be false for their
// children whatever the view had set.
bool visible(QWidget& view, const char* name) { return !view.findChild<QWidget*>(name)->isHidden(); }

} // namespace

void ScanningViewTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void ScanningViewTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void ScanningViewTest::beforeTheFirstValueOnlyTheBarMoves() {
    ScanningViewModel model("Scanning Root Disk", 612'000'000'000, {});
    // The view is built on a model without progress, so what follows is its starting state.
    ScanningView view(&model, {});
    QCOMPARE(view.findChild<ScreenTitle*>()->title(), QString("Scanning Root Disk"));
    QCOMPARE(textOf(view, "scanBytes"), QString());
    QCOMPARE(textOf(view, "scanEstimate"), QString());
    // With no fraction known, the bar runs as a busy indicator.
    QVERIFY(view.findChild<ScanProgressBar*>("scanProgress")->isAnimating());
    QVERIFY(!visible(view, "scanCounters"));
    QVERIFY(!visible(view, "scanPath"));
    QVERIFY(!visible(view, "scanFinds"));
    QVERIFY(view.previewMap()->items().empty());
    QCOMPARE(view.previewMap()->objectName(), QString("livePreview"));
}

void ScanningViewTest::countersReadTheirWords() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    ScanningView view(&model, {});
    struct Case {
        int64_t files;
        int64_t folders;
        double rate;
        QStringList texts;
    };
    // Only a count of exactly 1 takes the singular, so 0 reads "0 files". The rate is cut to a
    // whole number: 211,999.9 reads 211,999 and not 212,000.
    const std::vector<Case> cases{
        {1, 1, 211'999.9, {"1 file", "1 folder", "211,999 files/s", "3 unreadable"}},
        {0, 2, 0, {"0 files", "2 folders", "0 files/s", "3 unreadable"}},
        {1'284'311, 184'220, 212'000, {"1,284,311 files", "184,220 folders", "212,000 files/s", "3 unreadable"}},
    };
    for (const Case& c : cases) {
        ScanProgress progress;
        progress.files = c.files;
        progress.folders = c.folders;
        progress.filesPerSecond = c.rate;
        progress.unreadable = 3;
        // The path contains an escape character. It has to appear as the visible text \x1B instead
        // of reaching the tooltip raw.
        progress.currentPath = "/r/a\x1b[31m";
        model.setProgress(progress);
        // Brings the view up to date at once. Without it the view follows later by itself, which
        // pauseSwapsForResume() waits for.
        view.refreshNow();
        QCOMPARE(counters(view), c.texts);
        QVERIFY(view.findChild<QLabel*>("scanPath")->toolTip() == QString("/r/a\\x1B[31m"));
    }
}

void ScanningViewTest::aFolderScanShowsNoUsedSpaceAndABusyBar() {
    ScanningViewModel model("Scanning Documents", std::nullopt, {});
    ScanningView view(&model, {});
    auto* bar = view.findChild<ScanProgressBar*>("scanProgress");
    // Each round sets a different file count, so every value is a real change. The running
    // animation must carry on through them; a restart would raise the number of starts above 1.
    for (int i = 0; i < 3; ++i) {
        ScanProgress progress;
        progress.files = i;
        model.setProgress(progress);
        view.refreshNow();
    }
    QVERIFY(!visible(view, "scanUsed"));
    QVERIFY(bar->isAnimating());
    QCOMPARE(bar->animationStarts(), 1);
    QCOMPARE(textOf(view, "scanEstimate"), QString());
    // A fraction stops it; a later value without one starts it once more.
    ScanProgress known;
    known.approximateFraction = 0.5;
    model.setProgress(known);
    view.refreshNow();
    QVERIFY(!bar->isAnimating());
    // The bar counts in thousandths, so a fraction of 0.5 stands at 500.
    QCOMPARE(bar->value(), 500);
    // A progress without a fraction makes the bar busy again. The value after it must leave that
    // animation running, so the total is 2 starts and not 3.
    model.setProgress(ScanProgress{});
    view.refreshNow();
    ScanProgress later;
    later.files = 9;
    model.setProgress(later);
    view.refreshNow();
    QCOMPARE(bar->animationStarts(), 2);
}

// Cards are reused while their number stays; what they show must still be the newest finds.
void ScanningViewTest::findCardsFollowTheFinds() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    ScanningView view(&model, {});
    // The path is set first, since the name is moved from afterwards.
    const auto find = [](std::string name, uint64_t bytes) {
        Tarnwick::TreePreview::Item item;
        item.path = "/r/" + name;
        item.name = std::move(name);
        item.size = {bytes, bytes};
        return item;
    };
    // Reads the cards in child order through their accessible names, which join size and name.
    // Cards that should be gone must no longer be children, or they would be listed too.
    const auto shown = [&] {
        QStringList texts;
        for (QWidget* card : view.findChild<QWidget*>("scanFinds")->findChildren<QWidget*>("findCard"))
            texts << card->accessibleName();
        return texts;
    };
    struct Case {
        std::vector<Tarnwick::TreePreview::Item> finds;
        QStringList texts;
    };
    // The cases run in order on one view. The second keeps two cards but changes a size and a
    // file, the third drops a card, and the last leaves none.
    const std::vector<Case> cases{
        {{find("disk.img", 74'000'000'000), find("movie.mkv", 51'000'000'000)}, {"74 GB, disk.img", "51 GB, movie.mkv"}},
        {{find("disk.img", 75'000'000'000), find("backup.tar", 52'000'000'000)},
         {"75 GB, disk.img", "52 GB, backup.tar"}},
        {{find("disk.img", 75'000'000'000)}, {"75 GB, disk.img"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        ScanProgress progress;
        progress.biggestFinds = c.finds;
        model.setProgress(progress);
        view.refreshNow();
        QCOMPARE(shown(), c.texts);
    }
}

// A card keeps what it drew while its texts change; a new palette or size draws it again.
void ScanningViewTest::aFindCardChangedDrawsAsANewOne() {
    ScanProgress progress;
    Tarnwick::TreePreview::Item find;
    find.path = "/r/disk.img";
    find.name = "disk.img";
    find.size = {74'000'000'000, 74'000'000'000};
    progress.biggestFinds = {find};
    // Shows the view, applies the progress and grabs the first card. The card's child widgets are
    // then painted black, so two pictures differ only where the card's own drawing does.
    const auto shown = [&](ScanningView& view, ScanningViewModel& model) {
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        model.setProgress(progress);
        view.refreshNow();
        // Lets pending layout and palette events arrive before the grab.
        QCoreApplication::processEvents();
        // The card's own drawing, without its texts.
        QWidget* card = view.findChild<QWidget*>("findCard");
        QImage image = card->grab().toImage();
        QPainter painter(&image);
        for (const QWidget* text : card->findChildren<QWidget*>()) painter.fillRect(text->geometry(), Qt::black);
        return image;
    };
    struct Case {
        const char* change;
        std::function<void(ScanningView&)> apply;
    };
    const std::vector<Case> cases{
        {"palette", [](ScanningView& view) { view.setPalette(Theme::appearancePalette(true)); }},
        {"size", [](ScanningView& view) { view.resize(520, 420); }},
    };
    // `kept` has already drawn its card when the change comes, while `fresh` gets the change
    // before it draws for the first time. Both must end up with the same picture.
    for (const Case& each : cases) {
        ScanningViewModel keptModel("Scanning Root Disk", std::nullopt, {});
        ScanningView kept(&keptModel, {});
        kept.resize(760, 420);
        const QImage first = shown(kept, keptModel);
        each.apply(kept);
        ScanningViewModel freshModel("Scanning Root Disk", std::nullopt, {});
        ScanningView fresh(&freshModel, {});
        fresh.resize(760, 420);
        each.apply(fresh);
        // This sets an equal progress, which is no change to the model, so a new drawing has to
        // come from the palette or the size.
        const QImage again = shown(kept, keptModel);
        // Makes sure the change is visible at all; otherwise the comparison below would pass even
        // with a stale card.
        QVERIFY2(again != first, each.change);
        QVERIFY2(again == shown(fresh, freshModel), each.change);
    }
}

void ScanningViewTest::secondaryTextsFollowAnAppearanceSwitch_data() {
    // The shared helper supplies the rows and the bool column "application" that the test fetches.
    Testing::AppearanceSwitch::addRows("the screen's own palette");
}

// A switch between light and dark during a scan recolours the texts drawn in the "secondary" colour:
// the used space, the estimate, the counters' words, the folder being read and the finds' details.
void ScanningViewTest::secondaryTextsFollowAnAppearanceSwitch() {
    QFETCH(bool, application);
    // The application's palette is process-wide, so it is kept here and put back at the end.
    const QPalette original = QApplication::palette();
    // Starts light, so that the first step of the loop, to dark, is a real switch.
    QApplication::setPalette(Theme::appearancePalette(false));
    ScanningViewModel model("Scanning Root Disk", 612'000'000'000, {});
    ScanningView view(&model, {});
    ScanProgress progress;
    // The progress fills each text under test: the counters, the estimate, the path and one find.
    // The used space comes from the total given to the model.
    progress.files = 12;
    progress.approximateFraction = 0.4;
    progress.estimatedRemaining = Tarnwick::ScanDuration(std::chrono::seconds(30));
    progress.currentPath = "/r/a";
    Tarnwick::TreePreview::Item find;
    find.path = "/r/disk.img";
    find.name = "disk.img";
    find.size = {74'000'000'000, 74'000'000'000};
    progress.biggestFinds = {find};
    model.setProgress(progress);
    view.refreshNow();
    // The labels are collected once and checked after each switch, so the view has to recolour
    // these same labels.
    std::vector<QLabel*> secondary{view.findChild<QLabel*>("scanUsed"), view.findChild<QLabel*>("scanEstimate"),
                                   view.findChild<QLabel*>("scanPath")};
    const auto counterLabels = view.findChild<QWidget*>("scanCounters")->findChildren<QLabel*>();
    // The words sit at the odd positions, behind their numbers.
    for (qsizetype i = 1; i < counterLabels.size(); i += 2) secondary.push_back(counterLabels[i]);
    // The detail is the last label in a card.
    secondary.push_back(view.findChild<QWidget*>("findCard")->findChildren<QLabel*>().back());
    // Three named labels, four counter words and one detail make 8, so a label missing from the
    // search is noticed.
    QCOMPARE(secondary.size(), std::size_t(8));
    // Goes back to light in between, so a colour that is only updated on the way to dark fails as
    // well.
    for (const bool dark : {true, false, true}) {
        const QPalette switched = Theme::appearancePalette(dark);
        // The application's palette reaches its widgets through posted events.
        if (application) QApplication::setPalette(switched);
        else view.setPalette(switched);
        QCoreApplication::processEvents();
        // The expected colour is worked out from the new palette itself, so it does not depend on
        // what the view has stored.
        const QColor expected = Theme(switched).secondary();
        for (const QLabel* label : secondary) {
            QVERIFY(label != nullptr);
            QVERIFY2(label->palette().color(QPalette::WindowText) == expected, qPrintable(label->text()));
        }
        // The byte count uses the main label colour and has to follow the switch too.
        QCOMPARE(view.findChild<QLabel*>("scanBytes")->palette().color(QPalette::WindowText), Theme(switched).label());
    }
    QApplication::setPalette(original);
}

void ScanningViewTest::pauseSwapsForResume() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    std::vector<std::string> pressed;
    // The controls are given in the order pause, resume, cancel. Each one only records its name,
    // so a click changes nothing in the model.
    model.setControls({[&] { pressed.push_back("pause"); }, [&] { pressed.push_back("resume"); },
                       [&] { pressed.push_back("cancel"); }});
    ScanningView view(&model, {});
    auto* pause = view.findChild<QToolButton*>("scanPause");
    auto* resume = view.findChild<QToolButton*>("scanResume");
    auto* cancel = view.findChild<QToolButton*>("scanCancel");
    // While the scan is not paused, Pause and Cancel are offered and Resume is hidden.
    QVERIFY(!pause->isHidden() && resume->isHidden() && !cancel->isHidden());
    pause->click();
    QVERIFY(!pause->isHidden()); // the view never flips it by itself
    ScanProgress paused;
    paused.isPaused = true;
    model.setProgress(paused);
    // There is no refreshNow() here on purpose: the view has to follow the model by itself, within
    // 2 seconds.
    QVERIFY(QTest::qWaitFor([&] { return pause->isHidden(); }, 2'000));
    QVERIFY(!resume->isHidden() && !cancel->isHidden());
    resume->click();
    cancel->click();
    // Comparing the whole list proves that each button reached its own control exactly once, in
    // the order clicked.
    QCOMPARE(pressed, (std::vector<std::string>{"pause", "resume", "cancel"}));
}

void ScanningViewTest::sampleFramesFollowTheTables() {
    const auto frames = FakeScanDriver::makeFrames(true, 20);
    QCOMPARE(frames.size(), std::size_t(20));
    QVERIFY(FakeScanDriver::makeFrames(true, 0).empty());
    // The first five frames know their fraction but give no estimate yet.
    for (int k = 0; k < 5; ++k) {
        QVERIFY(frames[std::size_t(k)].approximateFraction);
        QVERIFY(!frames[std::size_t(k)].estimatedRemaining);
    }
    QCOMPARE(frames[15].estimatedRemaining, Tarnwick::ScanDuration(std::chrono::seconds(7)));
    const ScanProgress& last = frames[19];
    // The fraction stops at 0.99, so even the last frame is not a finished scan.
    QCOMPARE(*last.approximateFraction, 0.99);
    QCOMPARE(last.estimatedRemaining, Tarnwick::ScanDuration(std::chrono::seconds(1)));
    QCOMPARE(last.biggestFinds.size(), std::size_t(4));
    // By the last frame the preview has to match the sample tree's own: the same items at full
    // size, complete and without children.
    const auto top = Tarnwick::SampleTrees::sampleResult().tree->preview(8).items;
    QCOMPARE(last.preview.items.size(), top.size());
    for (std::size_t i = 0; i < top.size(); ++i) {
        QVERIFY(last.preview.items[i].isComplete);
        QCOMPARE(last.preview.items[i].size, top[i].size);
        QVERIFY(last.preview.items[i].children.empty());
    }
    // Frame 0: only the items that start before 5%, the first at a fifth of its size.
    const ScanProgress& first = frames[0];
    QVERIFY(!first.preview.items.empty());
    // The product is cut to whole bytes, and the comparison is exact.
    QCOMPARE(first.preview.items[0].size.allocated, uint64_t(double(top[0].size.allocated) * 0.2));
    QVERIFY(!first.preview.items[0].isComplete);
    QVERIFY(first.preview.items.size() < top.size());
    // A folder scan has neither fraction nor estimate, checked here on the frame that the sample
    // screens open on.
    const std::vector<ScanProgress> folderFrames = FakeScanDriver::makeFrames(false, 20);
    const ScanProgress& folder = folderFrames[11];
    QVERIFY(!folder.approximateFraction && !folder.estimatedRemaining);
}

void ScanningViewTest::theSampleScreensOpenOnFrameEleven() {
    SampleScanningScreen drive(true);
    drive.resize(1200, 760);
    // The index counts from 0, so this is the twelfth of the frames.
    QCOMPARE(drive.driver()->index(), 11);
    QWidget& view = *drive.view();
    QCOMPARE(view.findChild<ScreenTitle*>()->title(), QString("Scanning Macintosh HD"));
    QCOMPARE(textOf(view, "scanUsed"), QString("of 612 GB used space"));
    QCOMPARE(textOf(view, "scanEstimate"), QString("about 59% \u00b7 about 16 s left"));
    auto* bar = view.findChild<ScanProgressBar*>("scanProgress");
    QVERIFY(!bar->isAnimating());
    // The fraction is 0.594: the bar shows it in thousandths as 594, and the text above cuts it to
    // 59%.
    QCOMPARE(bar->value(), 594);
    QCOMPARE(counters(view),
             QStringList({"770,586 files", "110,532 folders", "212,000 files/s", "1 unreadable"}));
    QCOMPARE(view.findChild<QLabel*>("scanPath")->toolTip(), QString("/Users/sample/Downloads/Installers"));
    QStringList cards;
    for (const FindCard& card : drive.model()->finds()) cards << card.title;
    // Three finds are known at this point, fewer than the four of the last frame, and the view
    // must hold exactly as many cards.
    QCOMPARE(cards, QStringList({"74 GB", "51 GB", "14.2 GB"}));
    QCOMPARE(view.findChild<QWidget*>("scanFinds")->findChildren<QWidget*>("findCard").size(), 3);

    // Pause and Resume swap the buttons; the counters stay.
    drive.model()->controls().pause();
    QVERIFY(drive.model()->isPaused());
    QVERIFY(drive.driver()->isPaused());
    drive.model()->controls().resume();
    QVERIFY(!drive.model()->isPaused());
    drive.model()->controls().cancel();
    QVERIFY(drive.driver()->isCancelled());
    // Cancelling leaves the last progress in place, so the counters do not fall back to zero.
    QCOMPARE(drive.model()->progress()->files, 770'586);

    // The folder screen has no total and no fraction, so the used space is hidden, the estimate is
    // empty and the bar stays busy.
    SampleScanningScreen folder(false);
    QWidget& folderView = *folder.view();
    QCOMPARE(folderView.findChild<ScreenTitle*>()->title(), QString("Scanning Documents"));
    QVERIFY(!visible(folderView, "scanUsed"));
    QCOMPARE(textOf(folderView, "scanEstimate"), QString());
    QVERIFY(folderView.findChild<ScanProgressBar*>("scanProgress")->isAnimating());
}
