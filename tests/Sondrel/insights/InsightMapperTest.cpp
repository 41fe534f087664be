/*
 * Builds small scan trees and reports by hand, runs them through InsightMapper and checks the
 * display: grouping, order, totals, tags and detail sentences. A report refers to items by node
 * index, so a test makes the tree first, looks the nodes up by path and then fills the report.
 * Insight lists go through map, which fixes the settings and the present time; duplicates take a
 * separate call, duplicateDisplay, and arrive in a display of their own. Texts rely on the locale
 * from initTestCase, and dates are counted from march2024.
 */
#include "Sondrel/insights/InsightMapperTest.h"

#include <chrono>
#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/insights/InsightMapper.h"
#include "Tarnwick/model/ScanTree.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Tarnwick::ClutterCaution;
using Tarnwick::ClutterLabel;
using Clock = std::chrono::system_clock;

namespace {

// 15 March 2024, noon UTC: far from a month's edge in every time zone.
constexpr int64_t march2024 = 1'710'504'000;
// Adding multiples of it to march2024 keeps the time at noon UTC.
constexpr int64_t day = 86'400;

// The explanation carries the name, so a test can tell which rule's sentence a group took:
// "Caches" gives "Rebuilt by Caches".
Tarnwick::ClutterRule rule(std::string id, std::string name, ClutterLabel label) {
    Tarnwick::ClutterRule made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.label = label;
    made.explanation = "Rebuilt by " + made.name;
    return made;
}

// Takes the size from the tree's node, so match and tree cannot disagree. The index means
// something for this tree alone, so the report has to be mapped with the same one.
Tarnwick::ClutterMatch match(const Tarnwick::ScanTree& tree, const std::string& below, Tarnwick::ClutterRule ruled,
                             std::optional<ClutterCaution> caution = std::nullopt) {
    const int32_t at = node(tree, below);
    return {at, std::move(ruled), tree.size(at), caution};
}

Clock::time_point at(int64_t seconds) { return Clock::time_point(std::chrono::seconds(seconds)); }

// The default time is 400 days after march2024, so items of that date lie in the past; a test that
// counts days passes its own. The report is copied into shared ownership, and the caller's stays
// as it is.
InsightDisplay map(const Tarnwick::InsightsReport& report, const Tarnwick::ScanTree& tree,
                   int64_t now = march2024 + 400 * day) {
    return InsightMapper::display(std::make_shared<const Tarnwick::InsightsReport>(report), Tarnwick::InsightSettings{},
                                  tree, at(now));
}

QStringList titles(const std::vector<ClutterGroup>& groups) {
    QStringList names;
    for (const ClutterGroup& group : groups) names << group.rule;
    return names;
}

// Paths stay byte strings, which keeps names that are not valid UTF-8 intact for the comparison.
std::vector<std::string> paths(const std::vector<InsightRow>& rows) {
    std::vector<std::string> result;
    for (const InsightRow& row : rows) result.push_back(row.path());
    return result;
}

} // namespace

void InsightMapperTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

void InsightMapperTest::clutterIsGroupedByRuleAndCaution() {
    // The letter of a file name matches its rule's id: a for Caches, b for Builds, c for Logs.
    // Caches alone splits in three: without caution (a1, 100), synced (a2 and a4, 50 + 50) and
    // installed tool (a3, 30).
    const auto tree = makeTree("/r", {file("a1", 100), file("a2", 50), file("a3", 30), file("b1", 100),
                                      file("c1", 500), file("a4", 50)});
    const auto caches = rule("a-rule", "Caches", ClutterLabel::safeToRebuild);
    const auto builds = rule("b-rule", "Builds", ClutterLabel::safeToRebuild);
    const auto logs = rule("c-rule", "Logs", ClutterLabel::reviewFirst);
    Tarnwick::InsightsReport report;
    // The matches come neither by size nor by rule, so the order checked below is the mapper's
    // work.
    report.clutter = {match(*tree, "b1", builds), match(*tree, "a2", caches, ClutterCaution::syncedFolder),
                      match(*tree, "a1", caches), match(*tree, "a3", caches, ClutterCaution::installedTool),
                      match(*tree, "c1", logs), match(*tree, "a4", caches, ClutterCaution::syncedFolder)};
    const InsightDisplay display = map(report, *tree);

    // Totals 500, 100 (a-rule before b-rule; a-rule's synced group ties at 100 and sorts after "").
    QCOMPARE(titles(*display.clutterGroups), (QStringList{"Logs", "Caches", "Caches in synced folders", "Builds",
                                                         "Caches of installed tools"}));
    struct Expected {
        ClutterLabel label;
        ItemTag firstTag;
        QString explanation;
    };
    // A caution overrides the rule: Caches is safe to rebuild, yet its synced and tool groups
    // become review first and take the caution's sentence in place of the rule's.
    const std::vector<Expected> expected{
        {ClutterLabel::reviewFirst, ItemTag::reviewFirst, "Rebuilt by Logs"},
        {ClutterLabel::safeToRebuild, ItemTag::safeToRebuild, "Rebuilt by Caches"},
        {ClutterLabel::reviewFirst, ItemTag::reviewFirst,
         "In a synced folder: deleting it here also deletes it from the cloud."},
        {ClutterLabel::safeToRebuild, ItemTag::safeToRebuild, "Rebuilt by Builds"},
        {ClutterLabel::reviewFirst, ItemTag::reviewFirst,
         "Part of an installed tool: deleting it breaks the tool until you reinstall it."},
    };
    for (size_t index = 0; index < expected.size(); ++index) {
        const ClutterGroup& group = display.clutterGroups->at(index);
        QCOMPARE(group.label, expected[index].label);
        QCOMPARE(group.explanation, expected[index].explanation);
        // The first tag of a row has to agree with the label of its group, which a caution may
        // have changed, and not with that of the rule.
        for (const InsightRow& row : group.rows) QCOMPARE(row.tags.front(), expected[index].firstTag);
    }
    // Rows by size, then path.
    QCOMPARE(paths(display.clutterGroups->at(2).rows), (std::vector<std::string>{"/r/a2", "/r/a4"}));
    // The flat list joins the groups in their order and is not sorted again: a2 with 50 comes
    // before b1 with 100, because its group comes first.
    QCOMPARE(paths(*display.rows.at(InsightKind::developerClutter)),
             (std::vector<std::string>{"/r/c1", "/r/a1", "/r/a2", "/r/a4", "/r/b1", "/r/a3"}));
    // Only the safe groups count.
    QVERIFY(display.totals.at(InsightKind::developerClutter) == InsightTotal::bytes(200));
    // 500 for Logs, 100 for the synced pair and 30 for the tool make 630. The 200 above is a1 and
    // b1 at 100 each.
    QCOMPARE(clutterTotal(*display.clutterGroups, ClutterLabel::reviewFirst), uint64_t(630));
}

// Equal sizes leave the order to the path, compared in normalised form. After big, which leads by
// size, come f and z, then both spellings of é as equals. The lone byte 0xFF goes last, since it
// is greater than the 0xC3 that starts the composed é.
void InsightMapperTest::clutterRowsOfOneSizeOrderByCanonicalPath() {
    // "e" followed by a combining acute accent is "\u00e9" once normalised: it sorts after "z", and beside
    // the composed spelling in the order the matches came. Bytes that are not UTF-8 compare as bytes.
    const std::string composed = "\xC3\xA9", decomposed = "e\xCC\x81", invalid = "\xFF";
    const auto tree = makeTree("/r", {file(decomposed, 4096), file(invalid, 4096), file("z", 4096),
                                      file(composed, 4096), file("f", 4096), file("big", 8192)});
    const auto caches = rule("a-rule", "Caches", ClutterLabel::safeToRebuild);
    Tarnwick::InsightsReport report;
    // The decomposed spelling is matched before the composed one and expected keeps that order, so
    // a sort that may swap equals can fail here.
    for (const std::string& name : {decomposed, invalid, std::string("z"), composed, std::string("f"), std::string("big")})
        report.clutter.push_back(match(*tree, name, caches));
    const InsightDisplay display = map(report, *tree);
    const std::vector<std::string> expected{"/r/big", "/r/f", "/r/z", "/r/" + decomposed, "/r/" + composed,
                                            "/r/" + invalid};
    QCOMPARE(paths(display.clutterGroups->at(0).rows), expected);
    QCOMPARE(paths(*display.rows.at(InsightKind::developerClutter)), expected);
    // With a single group the flat list equals that group's rows, compared here as rows and not by
    // path alone.
    QVERIFY(display.clutterGroups->at(0).rows == *display.rows.at(InsightKind::developerClutter));
}

// Lists long enough to be made by several threads: every row in its place with its own detail, and the
// clutter order the same as one sort of the whole list would give.
void InsightMapperTest::longListsAreMadeWholeAndInOrder() {
    constexpr int count = 90'000;
    std::vector<Item> items;
    for (int folder = 0; folder < 7; ++folder) items.push_back(ExploreTrees::folder("d" + std::to_string(folder)));
    // Index 7 becomes d0/f7 with 3 * 4,096 = 12,288 bytes, dated 7 * 31 days after march2024. Five
    // sizes over 90,000 files give long runs of ties, which the path has to settle.
    for (int index = 0; index < count; ++index)
        items.push_back(modifiedAt(file("d" + std::to_string(index % 7) + "/f" + std::to_string(index),
                                        4096 * uint64_t(index % 5 + 1)),
                                   march2024 + int64_t(index % 40) * 31 * day));
    const auto tree = makeTree("/r", items);
    const auto rules =
        std::vector{rule("a", "A", ClutterLabel::safeToRebuild), rule("b", "B", ClutterLabel::reviewFirst)};
    Tarnwick::InsightsReport report;
    std::vector<int32_t> nodes;
    // Runs backwards, so the report starts with f89999 and its order differs from the order in
    // which the items were listed.
    for (int index = count - 1; index >= 0; --index) {
        nodes.push_back(node(*tree, "d" + std::to_string(index % 7) + "/f" + std::to_string(index)));
        // Stops at a lookup that gives no positive index, before that index is used to read the
        // tree.
        QVERIFY(nodes.back() > 0);
    }
    report.largestFiles = nodes;
    // Matches alternate between the two rules, giving both 45,000 rows with the sizes mixed.
    for (size_t index = 0; index < nodes.size(); ++index)
        report.clutter.push_back({nodes[index], rules[index % 2], tree->size(nodes[index]), std::nullopt});
    const InsightDisplay display = map(report, *tree);

    const auto& largest = *display.rows.at(InsightKind::largestFiles);
    QCOMPARE(largest.size(), nodes.size());
    // Largest files keep the report's order, whatever their sizes, so the row at an index belongs
    // to the node at the same index. A block of rows put back in the wrong place, or a detail
    // taken from another row, shows here.
    for (size_t index = 0; index < nodes.size(); ++index) {
        const int32_t at = nodes[index];
        QCOMPARE(largest[index].path(), tree->fullPath(at));
        QCOMPARE(largest[index].name(), tree->name(at));
        // The month comes from the date in local time, so the expected text is worked out the same
        // way instead of being written down.
        const QDate date = QDateTime::fromSecsSinceEpoch(tree->modified(at).seconds).date();
        QCOMPARE(largest[index].detail, std::optional<QString>("Modified " + InsightMapper::monthYearText(date)));
    }

    const auto& groups = *display.clutterGroups;
    QCOMPARE(groups.size(), size_t(2));
    std::vector<InsightRow> concatenated;
    for (const ClutterGroup& group : groups) {
        QCOMPARE(group.rows.size(), size_t(count / 2));
        std::vector<InsightRow> sorted = group.rows;
        // Paths are unique, so this order has no ties and an ordinary sort has one possible
        // result. Plain byte order is enough here because the names are ASCII, which normalising
        // does not change.
        std::ranges::sort(sorted, [](const InsightRow& a, const InsightRow& b) {
            return a.size.allocated != b.size.allocated ? a.size.allocated > b.size.allocated : a.path() < b.path();
        });
        QCOMPARE(paths(group.rows), paths(sorted));
        concatenated.insert(concatenated.end(), group.rows.begin(), group.rows.end());
    }
    // The flat list has to equal the groups laid end to end: sorted within a group, but not across
    // the two.
    QCOMPARE(*display.rows.at(InsightKind::developerClutter), concatenated);
}

void InsightMapperTest::forgottenItemsOfOneDateKeepTheirOwnSentence() {
    const auto tree = makeTree("/r", {file("a", 1), file("b", 1), file("c", 1), file("d", 1), file("e", 1)});
    struct Case {
        std::string name;
        std::optional<int64_t> lastUsed;
        bool fallback;
        QString detail;
    };
    // a and b share a date and differ in the fallback flag, so a sentence kept per date alone
    // would give one of them the other's text. d has another day in the same month. c and e have
    // no date: the month is left blank and the rest of the sentence stays.
    const std::vector<Case> cases{
        {"a", march2024, true, "Modified Mar 2024, never opened as far as the system knows"},
        {"b", march2024, false, "Last opened Mar 2024"},
        {"c", std::nullopt, false, "Last opened "},
        {"d", march2024 + day, true, "Modified Mar 2024, never opened as far as the system knows"},
        {"e", std::nullopt, true, "Modified , never opened as far as the system knows"},
    };
    Tarnwick::InsightsReport report;
    // A missing date is handed on as empty and not as time 0, which would show a month.
    for (const Case& c : cases)
        report.bigForgotten.push_back(
            {node(*tree, c.name), c.lastUsed ? std::optional(at(*c.lastUsed)) : std::nullopt, c.fallback});
    const InsightDisplay display = map(report, *tree);
    const auto& rows = *display.rows.at(InsightKind::bigForgotten);
    // Rows keep the report's order, so an index finds the case it came from.
    for (size_t index = 0; index < cases.size(); ++index)
        QCOMPARE(rows.at(index).detail, std::optional(cases[index].detail));
}

void InsightMapperTest::detailsSayWhenItemsWereUsed() {
    const auto tree = makeTree("/r", {file("never", 10), file("fallback", 20), file("used", 30),
                                      modifiedAt(file("big", 40), march2024)});
    Tarnwick::InsightsReport report;
    // Without a date the sentence stops after "Last opened "; with the fallback flag the date is
    // shown as a change and not as an opening. 31 days after 15 March is 15 April, hence Apr 2024
    // for the last one.
    report.bigForgotten = {{node(*tree, "never"), std::nullopt, false},
                           {node(*tree, "fallback"), at(march2024), true},
                           {node(*tree, "used"), at(march2024 + 31 * day), false}};
    report.largestFiles = {node(*tree, "big")};
    const InsightDisplay display = map(report, *tree);
    const auto& forgotten = *display.rows.at(InsightKind::bigForgotten);
    QCOMPARE(forgotten[0].detail, std::optional<QString>("Last opened "));
    QCOMPARE(forgotten[1].detail,
             std::optional<QString>("Modified Mar 2024, never opened as far as the system knows"));
    QCOMPARE(forgotten[2].detail, std::optional<QString>("Last opened Apr 2024"));
    QCOMPARE(display.rows.at(InsightKind::largestFiles)->front().detail, std::optional<QString>("Modified Mar 2024"));
    // The sizes 10 + 20 + 30 make 60. The file of 40 counts towards its own list and not this one.
    QVERIFY(display.totals.at(InsightKind::bigForgotten) == InsightTotal::bytes(60));
    QVERIFY(display.totals.at(InsightKind::largestFiles) == InsightTotal::bytes(40));

    // The last argument decides how the sentence names the system: without it the text says "the
    // system", with this one "macOS".
    const InsightDisplay onAMac =
        InsightMapper::display(std::make_shared<const Tarnwick::InsightsReport>(report), {}, *tree, at(march2024), PlatformWording::macOS());
    QCOMPARE(onAMac.rows.at(InsightKind::bigForgotten)->at(1).detail,
             std::optional<QString>("Modified Mar 2024, never opened as far as macOS knows"));
}

void InsightMapperTest::oldInstallersCountWholeDays() {
    const int64_t now = march2024;
    struct Case {
        int64_t modified;
        QString detail;
    };
    // Days are whole spans of 86,400 seconds, rounded down: exactly one day gives 1, a second less
    // gives 0. A date in the future gives 0 and not a negative age. Two days before 1970 lies
    // 1,710,676,800 seconds back, or 19,799.5 days, which gives 19,799.
    const std::vector<Case> cases{
        {now - 45 * day, "45 days old"},  {now - day, "1 days old"},         {now - day + 1, "0 days old"},
        {now + 10 * day, "0 days old"},   {now, "0 days old"},                {-day * 2, "19799 days old"},
    };
    std::vector<Item> items;
    for (size_t index = 0; index < cases.size(); ++index)
        items.push_back(modifiedAt(file("i" + std::to_string(index) + ".dmg", 1), cases[index].modified));
    const auto tree = makeTree("/r", items);
    Tarnwick::InsightsReport report;
    // The number in a file name is the case's index, and rows keep the report's order, so rows and
    // cases can be walked together.
    for (size_t index = 0; index < cases.size(); ++index)
        report.oldInstallers.push_back(node(*tree, "i" + std::to_string(index) + ".dmg"));
    const InsightDisplay display = map(report, *tree, now);
    const auto& rows = *display.rows.at(InsightKind::oldInstallers);
    for (size_t index = 0; index < cases.size(); ++index) QCOMPARE(rows[index].detail, std::optional(cases[index].detail));
}

void InsightMapperTest::byTypeLeavesOutCategoriesWithoutBytes() {
    // The rows of byType come from the report's sums by category and not from items, so an empty
    // tree will do.
    const auto tree = makeTree("/r", {});
    Tarnwick::InsightsReport report;
    using Tarnwick::ItemCategory;
    // The second number of a pair decides: videoAudio has 5,000 in the first but 0 in the second
    // and gets no row. The others go by size, largest first; Apps and Documents tie at 4,096 and
    // still come out the other way round than in the report.
    report.byCategory = {{ItemCategory::documents, {10, 4096}},
                         {ItemCategory::videoAudio, {5'000, 0}},
                         {ItemCategory::apps, {10, 4096}},
                         {ItemCategory::system, {1, 8192}}};
    const InsightDisplay display = map(report, *tree);
    const auto& rows = *display.rows.at(InsightKind::byType);
    std::vector<std::string> names;
    for (const InsightRow& row : rows) names.emplace_back(row.name());
    QCOMPARE(names, (std::vector<std::string>{"System", "Apps", "Documents"}));
    // A category has no single item behind it, so its name serves as the id, and path and tags
    // stay empty.
    QCOMPARE(rows.front().id(), std::string("System"));
    QCOMPARE(rows.front().path(), std::string());
    QVERIFY(rows.front().tags.empty());
    // 8,192 + 4,096 + 4,096 = 16,384.
    QVERIFY(display.totals.at(InsightKind::byType) == InsightTotal::bytes(16384));
}

void InsightMapperTest::simulatorRuntimesAreNamed() {
    const std::string base = "/System/Library/AssetsV2/com_apple_MobileAsset_";
    struct Case {
        std::string path;
        std::optional<QString> name;
    };
    // The platform is the text between the fixed prefix and SimulatorRuntime, which has to end the
    // path component. So an empty platform, an extra s or folders in lower case give no name,
    // while the folders may sit deeper in the path, as under /Users/me. xrOS is shown as visionOS.
    const std::vector<Case> cases{
        {base + "iOSSimulatorRuntime/x/runtime.dmg", QString("iOS")},
        {base + "xrOSSimulatorRuntime", QString("visionOS")},
        {base + "SimulatorRuntime/a", std::nullopt},
        {base + "iOSSimulatorRuntimes/a", std::nullopt},
        {"/system/library/assetsv2/com_apple_MobileAsset_iOSSimulatorRuntime/a", std::nullopt},
        {"/Users/me" + base + "watchOSSimulatorRuntime/b", QString("watchOS")},
        {"", std::nullopt},
    };
    for (const Case& c : cases) QCOMPARE(InsightMapper::simulatorRuntimeName(c.path), c.name);

    // The root supplies the folders that the name is recognised by, so this covers the full path
    // and not just the part below the root.
    const auto tree = makeTree("/System/Library/AssetsV2",
                               {folder("com_apple_MobileAsset_iOSSimulatorRuntime"),
                                modifiedAt(file("com_apple_MobileAsset_iOSSimulatorRuntime/r.dmg", 9), march2024)});
    Tarnwick::InsightsReport report;
    report.largestFiles = {node(*tree, "com_apple_MobileAsset_iOSSimulatorRuntime/r.dmg")};
    // The runtime's name goes in front of the usual sentence and does not replace it.
    QCOMPARE(map(report, *tree).rows.at(InsightKind::largestFiles)->front().detail,
             std::optional<QString>("iOS Simulator runtime · Modified Mar 2024"));
}

void InsightMapperTest::anEmptyReportStillGivesEveryList() {
    const auto tree = makeTree("/r", {file("a", 1)});
    const InsightDisplay display = map(Tarnwick::InsightsReport{}, *tree);
    using enum InsightKind;
    // A kind without items still gets a key, a non-null list and a total, so that readers can use
    // at() and dereference the list without asking first.
    for (const InsightKind kind : {developerClutter, bigForgotten, largestFiles, oldInstallers, byType, emptyFolders}) {
        QVERIFY(display.rows.contains(kind));
        QVERIFY(display.rows.at(kind) && display.rows.at(kind)->empty());
        QVERIFY(display.totals.contains(kind));
    }
    // Duplicates have no entry here because they come from duplicateDisplay.
    QVERIFY(!display.rows.contains(duplicates));
    QVERIFY(!display.totals.contains(duplicates));
    // Empty folders are measured by number and not by bytes, so their zero is a count.
    QVERIFY(display.totals.at(emptyFolders) == InsightTotal::count(0));
    QVERIFY(display.totals.at(largestFiles) == InsightTotal::bytes(0));
    QVERIFY(display.emptyFiles && display.emptyFiles->empty());
    QVERIFY((display.largestLeftOut == InsightDisplay::LeftOut{0, 0}));
}

void InsightMapperTest::largestFilesInSystemAreasAreCountedApart() {
    const auto tree = makeTree("/r", {file("a", 100), file("b", 200), file("c", 300), folder("e"), file("z", 0)});
    Tarnwick::InsightsReport report;
    report.largestFiles = {node(*tree, "c"), node(*tree, "b"), node(*tree, "a")};
    // These nodes are in largestFiles too; the second list marks which of them lie in system
    // areas.
    report.largestInSystem = {node(*tree, "c"), node(*tree, "a")};
    report.emptyFolders = {node(*tree, "e")};
    report.zeroByteFiles = {node(*tree, "z")};
    const InsightDisplay display = map(report, *tree);
    // c and a make 2 files and 300 + 100 = 400 bytes; b is not counted.
    QVERIFY((display.largestLeftOut == InsightDisplay::LeftOut{2, 400}));
    QVERIFY(display.totals.at(InsightKind::emptyFolders) == InsightTotal::count(1));
    QCOMPARE(paths(*display.emptyFiles), std::vector<std::string>{"/r/z"});
    QCOMPARE(paths(*display.rows.at(InsightKind::emptyFolders)), std::vector<std::string>{"/r/e"});
    // The display carries the report it was made from, compared here by content.
    QVERIFY(display.all && *display.all == report);
}

void InsightMapperTest::smallItemsDoNotClaimSharedStorage() {
    // Both files share storage, so the size alone decides: the tag starts at exactly 1,000,000
    // bytes, and 999,999 goes without.
    const auto tree = makeTree("/r", {sharingStorage("small", 999'999), sharingStorage("big", 1'000'000)});
    Tarnwick::InsightsReport report;
    report.largestFiles = {node(*tree, "big"), node(*tree, "small")};
    const InsightDisplay display = map(report, *tree);
    const auto& rows = *display.rows.at(InsightKind::largestFiles);
    QVERIFY(rows[0].tags == std::vector{ItemTag::mayShareStorage});
    QVERIFY(rows[1].tags.empty());
}

void InsightMapperTest::rowListsKeepTheirStorageWhenHandedOn() {
    const auto tree = makeTree("/r", {file("a", 1)});
    Tarnwick::InsightsReport report;
    report.largestFiles = {node(*tree, "a")};
    const InsightDisplay first = map(report, *tree);
    // Copying a display copies its shared pointers, so both displays point to one list and handing
    // it on copies no rows.
    const InsightDisplay handedOn = first;
    QCOMPARE(handedOn.rows.at(InsightKind::largestFiles).get(), first.rows.at(InsightKind::largestFiles).get());
    QCOMPARE(handedOn.emptyFiles.get(), first.emptyFiles.get());
    // A second run makes a new list, equal in content but at another address. first has to stay
    // alive until the comparison, or its address could be used again.
    const InsightDisplay again = map(report, *tree);
    QVERIFY(again.rows.at(InsightKind::largestFiles).get() != first.rows.at(InsightKind::largestFiles).get());
    QVERIFY(*again.rows.at(InsightKind::largestFiles) == *first.rows.at(InsightKind::largestFiles));
}

void InsightMapperTest::duplicateGroupsBecomeRows() {
    // The files take 4,096 bytes while the group below says 4,000 per copy, which shows that a row
    // takes its size from the group. The times 100, 300 and 200 put the newest in the middle.
    const auto tree = makeTree("/r", {modifiedAt(file("keep", 4096), 100), modifiedAt(file("copy", 4096), 300),
                                      modifiedAt(file("third", 4096), 200), file("cloud1", 0), file("cloud2", 0)});
    Tarnwick::DuplicateReport report;
    Tarnwick::DuplicateGroup group;
    // The first two bytes are below 0x10, where hex text without padding would lose digits: 00 0f
    // a0 ff has to become 000fa0ff.
    group.id.bytes = {0x00, 0x0f, 0xa0, 0xff};
    group.members = {node(*tree, "keep"), node(*tree, "copy"), node(*tree, "third")};
    group.sizePerCopy = 4000;
    // Two copies beyond the one kept, at 4,096 bytes apiece.
    group.duplicateAllocated = 8192;
    group.syncedMembers = {node(*tree, "copy")};
    // Has the same members as group but frees nothing, so it tests that such a group keeps its row
    // while adding no bytes to the total.
    Tarnwick::DuplicateGroup shared = group;
    shared.id.bytes = {0x01};
    shared.duplicateAllocated = 0;
    shared.hasSharedStorage = true;
    report.groups = {group, shared};
    // A possible group carries its own name and size; the byte 0xFF in the name is not UTF-8 and
    // has to come through unchanged.
    report.possible = {{{node(*tree, "cloud1"), node(*tree, "cloud2")}, "cloud\xFF", 77}};
    const DuplicateDisplay display = InsightMapper::duplicateDisplay(report, *tree);

    QCOMPARE(display.groups->size(), size_t(2));
    const DuplicateGroupRow& row = display.groups->front();
    QCOMPARE(row.id, std::string("000fa0ff"));
    QCOMPARE(row.name, std::string("keep"));
    QCOMPARE(row.sizePerCopy, uint64_t(4000));
    QCOMPARE(row.estimatedFreed, uint64_t(8192));
    QVERIFY(row.isVerified && !row.hasSharedStorage);
    // The newest of the three times, 300 from copy, and not that of the first member.
    QCOMPARE(row.modified, std::optional(Tarnwick::FileTimestamp{300, 0}));
    QCOMPARE(paths(row.copies), (std::vector<std::string>{"/r/keep", "/r/copy", "/r/third"}));
    QVERIFY(row.copies[0].tags == std::vector{ItemTag::duplicate});
    // The synced tag follows the duplicate tag, and just on the member listed in syncedMembers.
    QVERIFY((row.copies[1].tags == std::vector{ItemTag::duplicate, ItemTag::synced}));
    QVERIFY((*display.groups)[1].hasSharedStorage);

    const DuplicateGroupRow& possible = display.possible.front();
    // The id is made from the first member's path, and the prefix keeps it apart from the hex ids
    // of verified groups.
    QCOMPARE(possible.id, std::string("possible:/r/cloud1"));
    QCOMPARE(possible.name, std::string("cloud\xFF"));
    QCOMPARE(possible.sizePerCopy, uint64_t(77));
    QCOMPARE(possible.estimatedFreed, uint64_t(0));
    QVERIFY(!possible.isVerified);
    // The two groups give 8,192 + 0; the possible group adds nothing, as its estimate is 0.
    QCOMPARE(display.total, uint64_t(8192));
    QVERIFY(display.report == report);

    // The insight list holds every copy of both lists; the marks, every item with an identical copy.
    QCOMPARE(paths(*display.copies), (std::vector<std::string>{"/r/keep", "/r/copy", "/r/third", "/r/keep", "/r/copy",
                                                               "/r/third", "/r/cloud1", "/r/cloud2"}));
    // The same three items are in both groups but stand here once, since this is a set. cloud1 and
    // cloud2 are absent, because their group is not verified.
    QVERIFY((display.identicalItems ==
             std::unordered_set<int32_t>{node(*tree, "keep"), node(*tree, "copy"), node(*tree, "third")}));
}

void InsightMapperTest::duplicatesPhasesCompareByCaseAndProgress() {
    using Case = DuplicatesPhase::Case;
    const auto checking = [](int64_t total, int64_t done, uint64_t bytes) {
        return DuplicatesPhase::checking({total, done, bytes});
    };
    struct Pair {
        DuplicatesPhase a;
        DuplicatesPhase b;
        bool equal;
    };
    // Progress counts while checking, where a change in one of its three numbers is enough to
    // differ. Outside checking it is ignored: done with {1, 1, 1} equals done. A default phase is
    // notChecked.
    const std::vector<Pair> pairs{
        {checking(10, 2, 300), checking(10, 2, 300), true},
        {checking(10, 2, 300), checking(11, 2, 300), false},
        {checking(10, 2, 300), checking(10, 3, 300), false},
        {checking(10, 2, 300), checking(10, 2, 301), false},
        {checking(0, 0, 0), DuplicatesPhase::of(Case::notChecked), false},
        {DuplicatesPhase::of(Case::done), DuplicatesPhase::of(Case::done), true},
        {DuplicatesPhase::of(Case::done), DuplicatesPhase::of(Case::failed), false},
        {DuplicatesPhase{Case::done, {1, 1, 1}}, DuplicatesPhase::of(Case::done), true},
        {DuplicatesPhase{}, DuplicatesPhase::of(Case::notChecked), true},
    };
    // Compared both ways round, so the answer cannot depend on which side holds the progress.
    for (const Pair& pair : pairs) {
        QCOMPARE(pair.a == pair.b, pair.equal);
        QCOMPARE(pair.b == pair.a, pair.equal);
    }
}
