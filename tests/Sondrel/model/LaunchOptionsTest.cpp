/*
 * Checks how command-line arguments turn into launch options, and how the names of screens, empty
 * states and insight kinds map to their values. The option tests pass short argument lists through
 * parse() and compare the result with expected(), which starts from default options and changes
 * the fields a case is about. The remaining tests walk the full lists of screens and insight
 * kinds, so a new, renamed or reordered value shows up here and the tables have to follow.
 */
#include "Sondrel/model/LaunchOptionsTest.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include <QtTest>

#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/scanning/EmptyStateKind.h"

using namespace Sondrel;
using Case = EmptyStateKind::Case;

namespace {

// Puts a program path in front, as in a process's own argument list, so even an empty list gives
// one element.
std::vector<std::string> arguments(std::initializer_list<const char*> list) {
    std::vector<std::string> all{"/usr/bin/velorin"};
    all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Path options are off unless a test asks for them, so the big table below runs without them.
LaunchOptions parse(std::initializer_list<const char*> list, bool allowPathOptions = false) {
    return LaunchOptions(arguments(list), allowPathOptions);
}

// Applies the change to default options. Fields the change leaves alone must therefore come out of
// the parser with their defaults.
template <typename Change>
LaunchOptions expected(Change change) {
    LaunchOptions options;
    change(options);
    return options;
}

} // namespace

void LaunchOptionsTest::valueIsTheArgumentAfterTheFirstExactKey() {
    // The screen key stands here twice with different values, and the last key has nothing after
    // it. The first pair wins, so the value is "overview" and not "cloud".
    const auto args = arguments({"-SondrelScreen", "overview", "-SondrelScreen", "cloud", "-SondrelTwoScans"});
    QCOMPARE(LaunchOptions::value("-SondrelScreen", args), std::optional<std::string>("overview"));
    // Keys match by exact letter case; another spelling counts as absent.
    QCOMPARE(LaunchOptions::value("-sondrelscreen", args), std::optional<std::string>());
    QCOMPARE(LaunchOptions::value("-SondrelTwoScans", args), std::optional<std::string>()); // last: no value
    QCOMPARE(LaunchOptions::value("-SondrelAppearance", args), std::optional<std::string>());
    // The argument after a key is taken as it stands, even when it looks like a key itself.
    const auto keyAsValue = arguments({"-SondrelSampleData", "-SondrelScreen", "overview"});
    QCOMPARE(LaunchOptions::value("-SondrelSampleData", keyAsValue), std::optional<std::string>("-SondrelScreen"));
}

void LaunchOptionsTest::optionsReadAsTheSampleModeAllows() {
    // The name is the message printed when the row fails, since the loop below shares one check.
    struct Row {
        const char* name;
        LaunchOptions parsed;
        LaunchOptions expected;
    };
    // Two groups of options are mixed here. Screen and columns key count in sample mode, which
    // needs exactly "YES"; appearance and the three flags count without it. In the row "key as
    // value" the sample key gets "-SondrelScreen" as its value, which is not "YES", so sample mode
    // stays off and the screen is dropped as well.
    const std::vector<Row> rows{
        {"nothing", parse({}), LaunchOptions{}},
        {"sample on",
         parse({"-SondrelScreen", "settings", "-SondrelSampleData", "YES", "-SondrelColumnsKey", "Columns A"}),
         expected([](LaunchOptions& o) {
             // The screen and the columns key get through because the sample mode is on. It does
             // not matter that the screen comes before the sample key in the list.
             o.useSampleData = true;
             o.initialScreen = ScreenID::settings;
             o.sampleColumnsKey = "Columns A";
         })},
        {"lower-case yes", parse({"-SondrelSampleData", "yes", "-SondrelScreen", "overview"}), LaunchOptions{}},
        {"screen without sample mode", parse({"-SondrelScreen", "settings", "-SondrelColumnsKey", "k"}), LaunchOptions{}},
        {"unknown screen", parse({"-SondrelSampleData", "YES", "-SondrelScreen", "Settings"}),
         expected([](LaunchOptions& o) { o.useSampleData = true; })},
        {"screen without value", parse({"-SondrelSampleData", "YES", "-SondrelScreen"}),
         expected([](LaunchOptions& o) { o.useSampleData = true; })},
        {"key alone", parse({"-SondrelSampleData"}), LaunchOptions{}},
        {"first occurrence wins", parse({"-SondrelSampleData", "NO", "-SondrelSampleData", "YES"}), LaunchOptions{}},
        {"first occurrence wins, on", parse({"-SondrelSampleData", "YES", "-SondrelSampleData", "NO"}),
         expected([](LaunchOptions& o) { o.useSampleData = true; })},
        {"key as value", parse({"-SondrelSampleData", "-SondrelScreen", "overview"}), LaunchOptions{}},
        {"dark without sample mode", parse({"-SondrelAppearance", "dark"}),
         expected([](LaunchOptions& o) { o.appearance = LaunchOptions::Appearance::dark; })},
        {"light", parse({"-SondrelAppearance", "light"}),
         expected([](LaunchOptions& o) { o.appearance = LaunchOptions::Appearance::light; })},
        {"Dark", parse({"-SondrelAppearance", "Dark"}), LaunchOptions{}},
        {"flags in every mode", parse({"-SondrelTwoScans", "YES", "-SondrelFrameRecording", "YES", "-SondrelIncomplete", "YES"}),
         expected([](LaunchOptions& o) {
             // None of the three needs the sample mode, so useSampleData keeps its default here.
             o.frameRecording = true;
             o.sampleIncomplete = true;
             o.sampleTwoScans = true;
         })},
        {"flags need YES", parse({"-SondrelTwoScans", "yes", "-SondrelFrameRecording", "1", "-SondrelIncomplete", ""}),
         LaunchOptions{}},
        {"other letter case keys", parse({"-sondrelsampledata", "YES", "-SONDRELAPPEARANCE", "dark"}), LaunchOptions{}},
        {"path options not asked for", parse({"-SondrelScanFolder", "/srv", "-SondrelDataRoot", "/tmp/d"}), LaunchOptions{}},
    };
    // A failed check returns from the test, so the rows after the first failing one are not tried.
    for (const Row& row : rows) QVERIFY2(row.parsed == row.expected, row.name);
}

void LaunchOptionsTest::pathOptionsOnlyWhenAskedAndNotInTheSampleMode() {
    // The folder name contains a space and has to arrive whole. The columns key is there to show
    // that allowing path options does not open the sample options.
    const LaunchOptions live = parse({"-SondrelScanFolder", "/srv/a b", "-SondrelDataRoot", "/tmp/d", "-SondrelColumnsKey", "k"}, true);
    QCOMPARE(live.scanFolder, std::optional<std::string>("/srv/a b"));
    QCOMPARE(live.dataRoot, std::optional<std::string>("/tmp/d"));
    QCOMPARE(live.sampleColumnsKey, std::optional<std::string>());

    // Path options are allowed here too, but sample mode wins and both paths stay empty.
    const LaunchOptions sample = parse({"-SondrelSampleData", "YES", "-SondrelScanFolder", "/srv", "-SondrelDataRoot", "/d"}, true);
    QVERIFY(sample.useSampleData);
    QCOMPARE(sample.scanFolder, std::optional<std::string>());
    QCOMPARE(sample.dataRoot, std::optional<std::string>());
}

void LaunchOptionsTest::currentParsesTheProcessArgumentsOnce() {
    // This test program is run with its class name as the only argument, so every option is off.
    const LaunchOptions& first = LaunchOptions::current();
    // Comparing addresses shows that both calls give the same object, not two equal ones.
    QCOMPARE(&LaunchOptions::current(), &first);
    QVERIFY(first == LaunchOptions{});
}

void LaunchOptionsTest::screenIdsRoundTripTheirNames() {
    // A new screen changes this count, the count of names below and perhaps the ends of the list,
    // so they have to be updated together.
    QCOMPARE(allScreenIDs().size(), std::size_t(33));
    QCOMPARE(allScreenIDs().front(), ScreenID::onboardingWelcome);
    QCOMPARE(allScreenIDs().back(), ScreenID::stateAvailableAfterScan);
    std::set<std::string_view> names;
    // Going to the name and back must give the same screen. The set drops duplicates, so its final
    // size of 33 shows that no two screens share a name.
    for (ScreenID screen : allScreenIDs()) {
        names.insert(rawValue(screen));
        QCOMPARE(screenIDFromRaw(rawValue(screen)), std::optional<ScreenID>(screen));
    }
    QCOMPARE(names.size(), std::size_t(33));
    QCOMPARE(rawValue(ScreenID::exploreMap), std::string_view("exploreMap"));
    // The lookup takes the exact name: a capital first letter, an empty string or a prefixed form
    // gives no screen.
    QCOMPARE(screenIDFromRaw("ExploreMap"), std::optional<ScreenID>());
    QCOMPARE(screenIDFromRaw(""), std::optional<ScreenID>());
    QCOMPARE(screenIDFromRaw("screen-overview"), std::optional<ScreenID>());
}

void LaunchOptionsTest::stateScreensShowTheirEmptyState() {
    // The 15 screens that stand for an empty state. A screen missing from this table is expected
    // to show none, so a new state screen needs a row here.
    const std::vector<std::pair<ScreenID, EmptyStateKind>> states{
        {ScreenID::stateNoScanYet, Case::noScanYet},
        {ScreenID::stateFolderUnreadable, Case::folderUnreadable},
        {ScreenID::statePhotosDenied, Case::photosDenied},
        {ScreenID::stateVolumeEjected, Case::volumeEjected},
        {ScreenID::stateOfflineScan, Case::offlineScan},
        {ScreenID::stateNothingFound, EmptyStateKind::nothingFound(InsightKind::bigForgotten)},
        {ScreenID::stateItemChanged, Case::itemChanged},
        {ScreenID::stateScanningDisabled, Case::scanningDisabled},
        {ScreenID::stateCloudGuardFailed, Case::cloudGuardFailed},
        {ScreenID::stateScanFailed, Case::scanFailed},
        {ScreenID::stateDuplicatesNotChecked, Case::duplicatesNotChecked},
        {ScreenID::stateDuplicatesAfterScan, Case::duplicatesAfterScan},
        {ScreenID::stateDuplicatesFailed, Case::duplicatesFailed},
        {ScreenID::stateScanNotOpen, Case::scanNotOpen},
        {ScreenID::stateAvailableAfterScan, Case::availableAfterScan},
    };
    // Going through the full list of screens, not just the table, checks both directions: a listed
    // screen shows exactly its state, and the other 18 of the 33 show none.
    for (ScreenID screen : allScreenIDs()) {
        const auto found = std::ranges::find(states, screen, &std::pair<ScreenID, EmptyStateKind>::first);
        const std::optional<EmptyStateKind> shown = emptyStateKind(screen);
        if (found == states.end())
            QVERIFY2(!shown.has_value(), rawValue(screen).data());
        else
            QVERIFY2(shown.has_value() && *shown == found->second, rawValue(screen).data());
    }
    QVERIFY(!emptyStateKind(ScreenID::explore).has_value());
    // The nothing-found state also carries an insight kind, which has to survive the way through
    // the screen.
    QCOMPARE(emptyStateKind(ScreenID::stateNothingFound)->insightKind(), std::optional<InsightKind>(InsightKind::bigForgotten));
}

void LaunchOptionsTest::emptyStateEqualityComparesTheInsightKind() {
    QVERIFY(EmptyStateKind::nothingFound(InsightKind::duplicates) == EmptyStateKind::nothingFound(InsightKind::duplicates));
    // Same case but another insight kind: comparing the case alone would call these equal.
    QVERIFY(EmptyStateKind::nothingFound(InsightKind::duplicates) != EmptyStateKind::nothingFound(InsightKind::byType));
    QVERIFY(EmptyStateKind::nothingFound(InsightKind::developerClutter) != EmptyStateKind(Case::noScanYet));
    QVERIFY(EmptyStateKind(Case::scanFailed) == EmptyStateKind(Case::scanFailed));
    QVERIFY(EmptyStateKind(Case::scanFailed) != EmptyStateKind(Case::duplicatesFailed));
    // A state made from a plain case has no insight kind, so the optional is empty.
    QCOMPARE(EmptyStateKind(Case::scanFailed).insightKind(), std::optional<InsightKind>());
    // Pins the number behind this case; a change to the enum that shifts it fails here.
    QCOMPARE(int(Case::availableAfterScan), 14);
}

void LaunchOptionsTest::insightKindsAreTheirCaseNames() {
    // The order matters as well as the spelling, because the loop compares the names with
    // allInsightKinds by index.
    const std::vector<std::string_view> names{"developerClutter", "duplicates",    "bigForgotten", "largestFiles",
                                              "oldInstallers",    "byType",        "emptyFolders"};
    // The sizes are compared first because a failed check leaves the test; the loop can then index
    // both lists up to the same end.
    QCOMPARE(allInsightKinds.size(), names.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        QCOMPARE(rawValue(allInsightKinds[index]), names[index]);
        QCOMPARE(insightKindFromRaw(names[index]), std::optional<InsightKind>(allInsightKinds[index]));
    }
    // Two near misses of "bigForgotten": letter case has to match in both places.
    QCOMPARE(insightKindFromRaw("BigForgotten"), std::optional<InsightKind>());
    QCOMPARE(insightKindFromRaw("bigforgotten"), std::optional<InsightKind>());
}
