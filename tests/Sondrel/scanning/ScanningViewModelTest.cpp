/*
 * Checks the texts, finds and change notifications that the scanning view model derives from a
 * scan's progress. The tests build a ScanProgress by hand, pass it in through setProgress() or
 * mutateProgress(), and compare what the model then reports. The notifications() helper counts the
 * signals for one property during a single change, which separates real changes from repeated
 * values. Expected texts are English, so the default locale is fixed for the whole run.
 */
#include "ScanningViewModelTest.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/scanning/ScanningViewModel.h"

using namespace Sondrel;
using Tarnwick::ScanProgress;
using Tarnwick::TreePreview;

namespace {

TreePreview::Item item(std::string name, uint64_t allocated) {
    TreePreview::Item found;
    // The path has to be built before the next line moves the name away.
    found.path = "/Users/sample/" + name;
    found.name = std::move(name);
    found.size = {allocated, allocated};
    found.isComplete = true;
    return found;
}

ScanProgress progressWith(double fraction, std::chrono::seconds remaining) {
    ScanProgress progress;
    // The two sizes differ on purpose: a text of "2 MB" shows that the allocated size is read, not
    // the other one.
    progress.bytes = {1'000, 2'000'000};
    progress.approximateFraction = fraction;
    progress.estimatedRemaining = remaining;
    return progress;
}

// How many times observers of `id` were told while `change` ran.
int notifications(ScanningViewModel& model, ScanningViewModel::Property id, const std::function<void()>& change) {
    // The spy lives only for this call, so earlier changes are not counted.
    QSignalSpy spy(&model.observation, &ObservationRegistrar::changed);
    change();
    int count = 0;
    // The signal's first argument is the property's id. One change may signal several properties,
    // and the others are skipped.
    for (const QList<QVariant>& arguments : spy)
        if (arguments.at(0).toInt() == int(id)) ++count;
    return count;
}

} // namespace

// Fixed so that separators and units in the expected texts do not depend on the machine.
void ScanningViewModelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void ScanningViewModelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void ScanningViewModelTest::beforeTheFirstValueNothingShows() {
    ScanningViewModel model("Scanning Documents", std::nullopt, {});
    QCOMPARE(model.bytesText(), QString());
    QCOMPARE(model.percentText(), std::nullopt);
    QCOMPARE(model.remainingText(), std::nullopt);
    QVERIFY(model.finds().empty());
    QVERIFY(!model.isPaused());
    QVERIFY(model.statusParts().isEmpty());

    // A folder scan reports neither fraction nor estimate.
    ScanProgress folder;
    folder.bytes = {0, 74'000'000'000};
    folder.biggestFinds = {item("a", 5)};
    model.setProgress(folder);
    QCOMPARE(model.bytesText(), QString("74 GB"));
    // A missing fraction gives no text at all, unlike a fraction of 0, which reads "about 0%".
    QCOMPARE(model.percentText(), std::nullopt);
    QCOMPARE(model.remainingText(), std::nullopt);
    QCOMPARE(model.finds().size(), std::size_t(1));
    // The total is passed in here, so a text comes back although the model was built without one.
    QCOMPARE(model.usedText(612'000'000'000), QString("of 612 GB used space"));
}

void ScanningViewModelTest::percentagesFloorTheFraction() {
    // Percentages are cut, not rounded, so 0.999 stays at 99% and 100% appears only for a full
    // fraction. 0.29 reads 28% because 0.29 * 100 is slightly below 29 in a double.
    const std::vector<std::pair<double, const char*>> cases{
        {0.4237, "about 42%"}, {0.999, "about 99%"}, {1.0, "about 100%"}, {0.29, "about 28%"}, {0.0, "about 0%"},
    };
    for (const auto& [fraction, text] : cases) QCOMPARE(percentageText(fraction), QString(text));
}

void ScanningViewModelTest::timeLeftRoundsMinutesUpAndCarriesTheHour() {
    // Below 60 s the seconds are cut, so 59.9 reads 59. From 60 s on, minutes round up, so 61 s
    // reads 2 min. The hour form starts at 3,600 s of real time, not at 60 rounded minutes, which
    // is why 3,599 s still reads "60 min". For 3,661 s the hour leaves 61 s, which round up to 2
    // min.
    const std::vector<std::pair<double, const char*>> cases{
        {42, "about 42 s left"},       {59.9, "about 59 s left"},       {60, "about 1 min left"},
        {61, "about 2 min left"},      {3'599, "about 60 min left"},    {3'600, "about 1 hr 0 min left"},
        {3'661, "about 1 hr 2 min left"}, {5'400, "about 1 hr 30 min left"},
        // 3,541 s or more past the hour rounds up to a whole hour more.
        {7'140, "about 1 hr 59 min left"}, {7'141, "about 2 hr 0 min left"}, {7'199, "about 2 hr 0 min left"},
        {7'200, "about 2 hr 0 min left"},
    };
    for (const auto& [seconds, text] : cases) {
        // Goes through a double duration because the cases hold parts of a second, such as 59.9.
        const auto remaining = std::chrono::duration_cast<Tarnwick::ScanDuration>(std::chrono::duration<double>(seconds));
        QCOMPARE(remainingTimeText(remaining), QString(text));
    }
    // The model has to give the same carried hour as the free function does.
    ScanningViewModel model("Scanning Root Disk", 1, {});
    model.setProgress(progressWith(0.5, std::chrono::seconds(7'199)));
    QCOMPARE(model.remainingText(), QString("about 2 hr 0 min left"));
}

void ScanningViewModelTest::findsAreTheFirstFourInTheirUnits() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    ScanProgress progress;
    // Seven finds, one byte apart, are more than the model shows. The sizes are too close to tell
    // apart as text, so the numbered names prove the order.
    for (int i = 0; i < 7; ++i) progress.biggestFinds.push_back(item("find " + std::to_string(i), 74'000'000'000 - i));
    // Only the name changes, not the path. The line break must come out as a visible backslash and
    // n, which keeps the card's detail on one line.
    progress.biggestFinds[1].name = "bad\nname";
    model.setProgress(progress);
    const auto cards = model.finds();
    QCOMPARE(cards.size(), std::size_t(4));
    QCOMPARE(cards[0].id, std::string("/Users/sample/find 0"));
    QCOMPARE(cards[0].title, QString("74 GB"));
    QCOMPARE(cards[0].detail, QString("find 0"));
    QCOMPARE(cards[1].detail, QString("bad\\nname"));
    QCOMPARE(cards[3].detail, QString("find 3"));
    // The units apply to the finds already held; no new progress is needed for the titles to
    // change.
    model.setUseBinaryUnits(true);
    QVERIFY(model.finds()[0].title.endsWith("GiB"));
}

void ScanningViewModelTest::onlyAChangeTellsObservers() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    const ScanProgress value = progressWith(0.25, std::chrono::seconds(30));
    using P = ScanningViewModel::Property;
    // The first value is a change from none. Setting an equal one again is compared by value and
    // tells nobody.
    QCOMPARE(notifications(model, P::progress, [&] { model.setProgress(value); }), 1);
    QCOMPARE(notifications(model, P::progress, [&] { model.setProgress(value); }), 0);
    // Binary units are off from the start, so switching them off changes nothing.
    QCOMPARE(notifications(model, P::useBinaryUnits, [&] { model.setUseBinaryUnits(false); }), 0);
    QCOMPARE(notifications(model, P::useBinaryUnits, [&] { model.setUseBinaryUnits(true); }), 1);
    // A change in place tells observers even when it changes nothing.
    QCOMPARE(notifications(model, P::progress, [&] { model.mutateProgress([](auto&) {}); }), 1);
    // A text read inside a tracking scope is redrawn when the value changes.
    bool redraw = false;
    // The first function is run to record what it reads, the second is called once something it
    // read changes. The model still holds `value` here, so setting it again must not ask for a
    // redraw.
    withObservationTracking([&] { return model.bytesText(); }, [&] { redraw = true; });
    model.setProgress(value);
    QVERIFY(!redraw);
    ScanProgress more = value;
    // One byte more makes the progress unequal, and that is enough: the tracking follows the
    // property, not the finished text.
    more.bytes.allocated += 1;
    model.setProgress(more);
    QVERIFY(redraw);
}

void ScanningViewModelTest::pausedFollowsTheValue() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    using P = ScanningViewModel::Property;
    ScanProgress paused = progressWith(0.25, std::chrono::seconds(30));
    paused.isPaused = true;
    int pausedTold = 0;
    // The calls are nested so that both counts come from the same setProgress(): the inner one
    // counts isPaused, the outer one progress.
    const int progressTold = notifications(model, P::progress, [&] {
        pausedTold = notifications(model, P::isPaused, [&] { model.setProgress(paused); });
    });
    QCOMPARE(progressTold, 1);
    QCOMPARE(pausedTold, 1);
    QVERIFY(model.isPaused());
    // Flipped in place, as the sample driver does.
    model.mutateProgress([](std::optional<ScanProgress>& value) { value->isPaused = false; });
    QVERIFY(!model.isPaused());
    model.mutateProgress([](std::optional<ScanProgress>& value) { value->isPaused = true; });
    QVERIFY(model.isPaused());
    // Without a progress there is nothing to pause, so the flag falls back to false.
    model.setProgress(std::nullopt);
    QVERIFY(!model.isPaused());
}

void ScanningViewModelTest::statusPartsJoinWhatIsKnown() {
    ScanningViewModel model("Scanning Root Disk", std::nullopt, {});
    // 0.4237 is cut to 42%, and 180 s are exactly 3 min, so nothing is rounded up.
    model.setProgress(progressWith(0.4237, std::chrono::seconds(180)));
    QCOMPARE(model.statusParts(), QStringList({"2 MB", "about 42%", "about 3 min left"}));
}
