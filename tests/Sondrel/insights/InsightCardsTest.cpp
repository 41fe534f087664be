/*
 * Feeds hand-made displays, phases and settings to InsightMapper::cards and checks the card models
 * that come back, with no widget involved. The result is read by position: 0 developer clutter, 1
 * duplicates, 2 big forgotten files, 3 old installers. Cards 0, 2 and 3 draw on the
 * InsightDisplay, card 1 on the phase and the DuplicateDisplay, and either pointer may be null.
 * The helpers pick sizes that keep the sums easy to follow, and initTestCase has to set the locale
 * before texts are compared.
 */
#include "Sondrel/insights/InsightCardsTest.h"

#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/model/base/AppSettings.h"

using namespace Sondrel;
using Tarnwick::ClutterLabel;
using Case = DuplicatesPhase::Case;

namespace {

// The one size fills both numbers of the pair, so totals come out the same whichever is summed.
InsightRow row(std::string name, uint64_t allocated) {
    return InsightRow{name, "/r/" + name, 1, {allocated, allocated}, {}, std::nullopt};
}

// Names run f0, f1, f2 and so on, which the chip tests use to see which rows were picked.
std::vector<InsightRow> rows(int count, uint64_t allocated = 1'000) {
    std::vector<InsightRow> made;
    for (int index = 0; index < count; ++index) made.push_back(row("f" + std::to_string(index), allocated));
    return made;
}

ClutterGroup group(QString title, ClutterLabel label, std::vector<InsightRow> members) {
    return ClutterGroup{std::move(title), label, "why", std::move(members)};
}

// Forgotten files weigh 1,000 bytes and installers 500, so a total taken from the wrong list
// shows: five of each give 5,000 and 2,500.
InsightDisplay displayWith(std::vector<ClutterGroup> groups, int forgotten, int installers) {
    InsightDisplay display;
    display.clutterGroups = sharedGroups(std::move(groups));
    display.rows[InsightKind::bigForgotten] = std::make_shared<const std::vector<InsightRow>>(rows(forgotten));
    display.rows[InsightKind::oldInstallers] = std::make_shared<const std::vector<InsightRow>>(rows(installers, 500));
    return display;
}

// Keeps total equal to the sum of the groups: {5, 4, 3, 2, 1} gives 15. An empty list gives a
// display with no groups and total 0, which the cards treat differently from no display at all.
DuplicateDisplay duplicatesWith(std::vector<uint64_t> freed) {
    DuplicateDisplay display;
    std::vector<DuplicateGroupRow> groups;
    for (size_t index = 0; index < freed.size(); ++index) {
        DuplicateGroupRow groupRow;
        groupRow.name = "dup" + std::to_string(index);
        groupRow.estimatedFreed = freed[index];
        display.total += freed[index];
        groups.push_back(groupRow);
    }
    display.groups = std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(groups));
    return display;
}

// These limits reappear in the subtitles as 500 MB, 365 days and 30 days.
AppSettings settings(bool binary = false) {
    AppSettings made;
    made.useBinaryUnits = binary;
    made.insights.bigFileMinBytes = 500'000'000;
    made.insights.notOpenedDays = 365;
    made.insights.installerMinAgeDays = 30;
    return made;
}

} // namespace

void InsightCardsTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void InsightCardsTest::beforeTheFirstDisplayThreeCardsAreWorkingItOut() {
    const auto cards = InsightMapper::cards(nullptr, nullptr, DuplicatesPhase::of(Case::checking), settings());
    QCOMPARE(cards.size(), size_t(4));
    const std::vector<InsightKind> order{InsightKind::developerClutter, InsightKind::duplicates,
                                         InsightKind::bigForgotten, InsightKind::oldInstallers};
    for (size_t index = 0; index < 4; ++index) QCOMPARE(cards[index].id, order[index]);
    // Index 1 is left out because the duplicate card takes its text from the phase and does not
    // wait for the display.
    for (const size_t index : {0, 2, 3}) {
        QCOMPARE(cards[index].subtitle.translated(), QString("Working this out…"));
        QVERIFY(!cards[index].total);
        QVERIFY(cards[index].chips.isEmpty());
        QVERIFY(!cards[index].valueText);
    }
    // The clutter badge needs no data: it is there even with a null display.
    QCOMPARE(cards[0].badge, std::optional(ClutterLabel::safeToRebuild));
    QVERIFY(!cards[2].badge);
}

void InsightCardsTest::theDuplicateCardFollowsThePhase() {
    struct Row {
        const char* what;
        DuplicatesPhase phase;
        std::optional<DuplicateDisplay> display;
        QString subtitle;
        std::optional<uint64_t> total;
        int chips;
        std::optional<QString> value;
        std::optional<QString> action;
    };
    // The checking row passes a result of 10 bytes and expects none of it on the card. Done has
    // three outcomes besides a plain sum: groups that free 0 say "Little to free", an empty result
    // says "None" with total 0, and a missing result says "None" with no total.
    const std::vector<Row> table{
        {"checking", DuplicatesPhase::checking({5, 1, 10}), duplicatesWith({10}), "Checking for identical files…",
         std::nullopt, 0, std::nullopt, std::nullopt},
        {"waiting", DuplicatesPhase::of(Case::waitingForScan), std::nullopt, "Checked once the scan finishes",
         std::nullopt, 0, std::nullopt, std::nullopt},
        {"not checked", DuplicatesPhase::of(Case::notChecked), std::nullopt,
         "Checking reads files that share a size, which can take a while on a big drive.", std::nullopt, 0,
         QString("Not checked"), QString("Check for Duplicates")},
        {"failed", DuplicatesPhase::of(Case::failed), std::nullopt, "Couldn't be checked", std::nullopt, 0,
         std::nullopt, QString("Check for Duplicates")},
        {"one group", DuplicatesPhase::of(Case::done), duplicatesWith({2'000'000}), "1 group of identical files",
         2'000'000, 1, std::nullopt, std::nullopt},
        {"five groups", DuplicatesPhase::of(Case::done), duplicatesWith({5, 4, 3, 2, 1}), "5 groups of identical files",
         15, 3, std::nullopt, std::nullopt},
        {"shared storage", DuplicatesPhase::of(Case::done), duplicatesWith({0, 0}),
         "2 groups of identical files, but the copies share storage", 0, 2, QString("Little to free"), std::nullopt},
        {"none found", DuplicatesPhase::of(Case::done), duplicatesWith({}), "No identical files found", 0, 0,
         QString("None"), std::nullopt},
        {"done without a result", DuplicatesPhase::of(Case::done), std::nullopt, "No identical files found",
         std::nullopt, 0, QString("None"), std::nullopt},
    };
    for (const Row& r : table) {
        // The pointer reaches into the table's row, which outlives the call.
        const auto cards = InsightMapper::cards(nullptr, r.display ? &*r.display : nullptr, r.phase, settings());
        const InsightCardModel& card = cards[1];
        QVERIFY2(card.subtitle.translated() == r.subtitle, r.what);
        QVERIFY2(card.total == r.total, r.what);
        QVERIFY2(card.chips.size() == r.chips, r.what);
        QVERIFY2(card.valueText == r.value, r.what);
        QVERIFY2(card.action == r.action, r.what);
        QVERIFY2(!card.badge, r.what);
    }
    // A chip is the group's name followed by its estimated freed bytes, here 2,000,000 shown as 2
    // MB.
    const DuplicateDisplay one = duplicatesWith({2'000'000});
    QCOMPARE(InsightMapper::cards(nullptr, &one, DuplicatesPhase::of(Case::done), settings())[1].chips,
             QStringList{"dup0 2 MB"});
}

void InsightCardsTest::theClutterCardShowsOnlySafeGroups() {
    // The review group is first and the largest, so it would lead the chips and swell the total if
    // it were let in.
    std::vector<ClutterGroup> groups{group("Review", ClutterLabel::reviewFirst, rows(1, 9'000'000))};
    for (int index = 0; index < 5; ++index)
        groups.push_back(group(QString("Rule %1").arg(index), ClutterLabel::safeToRebuild, rows(1, 1'000'000)));
    const InsightDisplay display = displayWith(groups, 0, 0);
    const InsightCardModel card =
        InsightMapper::cards(&display, nullptr, DuplicatesPhase::of(Case::notChecked), settings())[0];
    // Chips stop at three but the total does not: five safe groups of 1,000,000 give 5,000,000.
    QCOMPARE(card.chips, (QStringList{"Rule 0 1 MB", "Rule 1 1 MB", "Rule 2 1 MB"}));
    QCOMPARE(card.total, std::optional<uint64_t>(5'000'000));
    QCOMPARE(card.subtitle.translated(), QString("5 items safe to rebuild"));
    QVERIFY(!card.valueText);

    const InsightDisplay single = displayWith({group("Only", ClutterLabel::safeToRebuild, rows(1))}, 0, 0);
    QCOMPARE(InsightMapper::cards(&single, nullptr, {}, settings())[0].subtitle.translated(),
             QString("1 item safe to rebuild"));
    const InsightDisplay reviewOnly = displayWith({groups.front()}, 0, 0);
    const InsightCardModel none = InsightMapper::cards(&reviewOnly, nullptr, {}, settings())[0];
    QCOMPARE(none.subtitle.translated(), QString("Nothing safe to rebuild found"));
    // The total is a known 0, not empty as it is while the display is missing.
    QCOMPARE(none.total, std::optional<uint64_t>(0));
    QCOMPARE(none.valueText, std::optional<QString>("None"));
}

void InsightCardsTest::forgottenAndInstallerChipsNameTwoAndCountTheRest() {
    struct Case {
        int count;
        QStringList chips;
        QString installers;
    };
    // Up to two names are shown in list order and the rest become a count: five rows give f0, f1
    // and +3. The installer subtitle uses the singular at one.
    const std::vector<Case> cases{
        {1, {"f0"}, "1 installer older than 30 days"},
        {2, {"f0", "f1"}, "2 installers older than 30 days"},
        {5, {"f0", "f1", "+3"}, "5 installers older than 30 days"},
    };
    for (const Case& c : cases) {
        const InsightDisplay display = displayWith({}, c.count, c.count);
        const auto cards = InsightMapper::cards(&display, nullptr, {}, settings());
        QCOMPARE(cards[2].chips, c.chips);
        QCOMPARE(cards[3].chips, c.chips);
        QCOMPARE(cards[2].subtitle.translated(), QString("At least 500 MB on disk, not opened for 365 days"));
        // Five rows give 5,000 here and 2,500 for the installers, so the total covers the rows
        // hidden behind "+3" too.
        QCOMPARE(cards[2].total, std::optional<uint64_t>(1'000 * uint64_t(c.count)));
        QCOMPARE(cards[3].subtitle.translated(), c.installers);
        QCOMPARE(cards[3].total, std::optional<uint64_t>(500 * uint64_t(c.count)));
    }
}

void InsightCardsTest::emptyListsSayNone() {
    // A display with empty lists is a finished answer, so the cards say that nothing was found,
    // where a null display says that work is going on.
    const InsightDisplay display = displayWith({}, 0, 0);
    const auto cards = InsightMapper::cards(&display, nullptr, {}, settings());
    QCOMPARE(cards[2].subtitle.translated(), QString("No files of at least 500 MB left unopened for 365 days"));
    QCOMPARE(cards[2].valueText, std::optional<QString>("None"));
    QCOMPARE(cards[2].total, std::optional<uint64_t>(0));
    QCOMPARE(cards[3].subtitle.translated(), QString("No installers older than 30 days"));
    QCOMPARE(cards[3].valueText, std::optional<QString>("None"));
    QVERIFY(!cards[2].action && !cards[3].action);
}

void InsightCardsTest::binaryUnitsChangeTheSizesOnly() {
    // 1,048,576 bytes is exactly 1 MiB and still rounds to 1 MB, so one input gives a round figure
    // in both units; 2,097,152 does the same for 2.
    const InsightDisplay display =
        displayWith({group("Caches", ClutterLabel::safeToRebuild, rows(1, 1'048'576))}, 3, 0);
    const DuplicateDisplay duplicates = duplicatesWith({2'097'152});
    const auto decimal = InsightMapper::cards(&display, &duplicates, DuplicatesPhase::of(Case::done), settings(false));
    const auto binary = InsightMapper::cards(&display, &duplicates, DuplicatesPhase::of(Case::done), settings(true));
    QCOMPARE(decimal[0].chips, QStringList{"Caches 1 MB"});
    QCOMPARE(binary[0].chips, QStringList{"Caches 1 MiB"});
    QCOMPARE(binary[1].chips, QStringList{"dup0 2 MiB"});
    // 500,000,000 / 1,048,576 is about 476.84, so the unchanged limit reads 476.8 MiB.
    QCOMPARE(binary[2].subtitle.translated(), QString("At least 476.8 MiB on disk, not opened for 365 days"));
    QCOMPARE(binary[0].total, decimal[0].total);
    // These chips hold names and a count but no sizes, so the unit leaves them alone: three rows
    // give f0, f1 and +1 both times.
    QCOMPARE(binary[2].chips, decimal[2].chips);
}
