/*
 * Pins down the small value types that carry settings into the insights pass and results out of
 * it. Values are built by hand or decoded from JSON, without a scan tree, then compared with
 * literal numbers and strings, so a change to a stored form or a default shows up here. The report
 * test also fixes how the needs recorded for a node decide whether it survives filtering, and the
 * last test covers container paths of macOS and Linux under one home.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/rules/ClutterCaution.h"
#include "Tarnwick/insights/ContainerFolders.h"
#include "Tarnwick/rules/ClutterMatch.h"
#include "Tarnwick/insights/ForgottenItem.h"
#include "Tarnwick/insights/InsightSettings.h"
#include "Tarnwick/insights/InsightsReport.h"
#include "Tarnwick/insights/SearchArea.h"

using Tarnwick::ClutterCaution;
using Tarnwick::ClutterLabel;
using Tarnwick::ClutterMatch;
using Tarnwick::ForgottenItem;
using Tarnwick::InsightSettings;
using Tarnwick::InsightsReport;
using Tarnwick::SearchArea;
using nlohmann::json;

namespace {

// The two named areas share the value 3 without overlapping, so 4 is the first bit with no name.
// Such a bit has to survive decoding and encoding.
TEST(SearchArea, IsABitSetThatKeepsUnknownBits) {
    const SearchArea both = SearchArea::clutter.unionWith(SearchArea::library);
    EXPECT_EQ(both.rawValue, 3);
    EXPECT_TRUE(both.contains(SearchArea::clutter) && both.contains(SearchArea::library));
    EXPECT_TRUE(SearchArea::clutter.isSubset(both));
    EXPECT_TRUE(both.isSuperset(SearchArea::library));
    EXPECT_TRUE(SearchArea::clutter.isDisjoint(SearchArea::library));
    EXPECT_EQ(both.subtracting(SearchArea::clutter), SearchArea::library);
    EXPECT_EQ(both.symmetricDifference(SearchArea::library), SearchArea::clutter);
    EXPECT_TRUE(SearchArea().isEmpty());
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ((SearchArea{SearchArea::clutter, SearchArea::library}), both);

    // Insert answers whether the set changed, so adding the same area again gives false.
    SearchArea area;
    EXPECT_TRUE(area.insert(SearchArea::library));
    EXPECT_FALSE(area.insert(SearchArea::library));
    area.remove(SearchArea::library);
    EXPECT_TRUE(area.isEmpty());

    // The stored form is a bare number, so a string is refused even when it spells one.
    EXPECT_EQ(SearchArea::fromJson(json(4))->rawValue, 4);
    EXPECT_EQ(SearchArea(4).toJson(), json(4));
    EXPECT_FALSE(SearchArea::fromJson(json("1")));
}

// An absent key takes its default and an unknown key is ignored, so an empty object still decodes
// to a complete record.
TEST(InsightSettings, DecodesKeyByKeyWithDefaults) {
    const InsightSettings defaults = *InsightSettings::fromJson(json::object());
    EXPECT_EQ(defaults, InsightSettings());
    // The defaults are also spelled out as numbers, since the comparison above would still hold if
    // a default changed on both sides.
    EXPECT_EQ(defaults.bigFileMinBytes, 500'000'000u);
    EXPECT_EQ(defaults.notOpenedDays, 365);
    EXPECT_EQ(defaults.installerMinAgeDays, 30);
    EXPECT_EQ(defaults.duplicateMinBytes, 1'000'000u);
    EXPECT_TRUE(defaults.forgottenInclude.isEmpty() && defaults.emptyFoldersInclude.isEmpty() &&
                defaults.largestInclude.isEmpty());

    const auto ninety = InsightSettings::fromJson(json{{"notOpenedDays", 90}, {"unknown", "x"}});
    InsightSettings expected;
    expected.notOpenedDays = 90;
    EXPECT_EQ(*ninety, expected);

    // Null counts as an absent key, 3 is both named areas together, and the unnamed bit 4 is kept
    // and written back.
    const auto sets = InsightSettings::fromJson(json{{"largestInclude", nullptr}, {"emptyFoldersInclude", 3},
                                                     {"forgottenInclude", 4}});
    EXPECT_TRUE(sets->largestInclude.isEmpty());
    EXPECT_EQ(sets->emptyFoldersInclude, SearchArea::clutter | SearchArea::library);
    EXPECT_EQ(sets->forgottenInclude.rawValue, 4);
    EXPECT_EQ(sets->toJson()["forgottenInclude"], 4);
}

// A key that is present but unusable fails the record as a whole instead of quietly falling back
// to its default.
TEST(InsightSettings, AValueOfTheWrongTypeOrRangeFailsTheWholeRecord) {
    // The double braces make a case an object with one key. The values fail in different ways:
    // negative for a byte count, a string, a fraction, a boolean, and 1e30, which no 64-bit day
    // count can hold.
    const std::vector<json> cases{
        {{"bigFileMinBytes", -1}},       {{"bigFileMinBytes", "1"}},  {{"duplicateMinBytes", 1.5}},
        {{"notOpenedDays", true}},       {{"largestInclude", "2"}},   {{"installerMinAgeDays", 1e30}},
    };
    for (const json& object : cases) EXPECT_FALSE(InsightSettings::fromJson(object)) << object.dump();
    EXPECT_FALSE(InsightSettings::fromJson(json::array()));
}

TEST(InsightSettings, EncodesEveryKeyInOrderAndRoundTrips) {
    InsightSettings settings;
    // The largest unsigned 64-bit number comes back unchanged only if the round trip never goes
    // through a signed or floating-point type.
    settings.duplicateMinBytes = 18'446'744'073'709'551'615u;
    settings.notOpenedDays = -2;
    settings.largestInclude = SearchArea::library;
    // The ordered type keeps the order of insertion; plain json would sort the keys and hide a
    // change of order.
    const nlohmann::ordered_json encoded = settings.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : encoded.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"bigFileMinBytes", "notOpenedDays", "installerMinAgeDays",
                                              "duplicateMinBytes", "forgottenInclude", "emptyFoldersInclude",
                                              "largestInclude"}));
    EXPECT_EQ(*InsightSettings::fromJson(json::parse(encoded.dump())), settings);

    InsightSettings other = settings;
    other.duplicateMinBytes = 1;
    EXPECT_NE(other, settings);
}

TEST(ClutterCaution, RawValues) {
    EXPECT_EQ(Tarnwick::rawValue(ClutterCaution::syncedFolder), "syncedFolder");
    EXPECT_EQ(Tarnwick::clutterCautionFromRaw("installedTool"), ClutterCaution::installedTool);
    // A mere beginning of a valid name must not match.
    EXPECT_EQ(Tarnwick::clutterCautionFromRaw("synced"), std::nullopt);
}

// The caution overrides the rule's own label: safeToRebuild becomes reviewFirst as soon as a
// caution is set.
TEST(ClutterMatch, ACautionMakesEveryMatchReviewFirst) {
    ClutterMatch match;
    match.rule.label = ClutterLabel::safeToRebuild;
    EXPECT_FALSE(match.caution);
    EXPECT_EQ(match.effectiveLabel(), ClutterLabel::safeToRebuild);
    match.caution = ClutterCaution::installedTool;
    EXPECT_EQ(match.effectiveLabel(), ClutterLabel::reviewFirst);

    ClutterMatch other = match;
    EXPECT_EQ(other, match);
    other.caution.reset();
    EXPECT_NE(other, match);
    // The copy is made afresh so that the explanation is the sole difference; the caution was
    // reset just before.
    other = match;
    other.rule.explanation = "different";
    EXPECT_NE(other, match);
}

TEST(InsightsReport, FilteringKeepsOnlyWhatTheIncludeSetsAllow) {
    InsightsReport report;
    report.generation = 7;
    report.largestFiles = {1, 2, 3};
    report.largestInSystem = {2};
    report.bigForgotten = {ForgottenItem{4, std::nullopt, false}, ForgottenItem{5, std::nullopt, true}};
    report.emptyFolders = {6, 7, 8};
    report.zeroByteFiles = {9, 10};
    report.oldInstallers = {11};
    // Node 5 needs clutter, 7 library, 8 both, and 10 a bit without a name. Nodes missing here,
    // such as 4, 6 and 9, need nothing.
    report.needs = {{5, SearchArea::clutter}, {7, SearchArea::library}, {8, SearchArea(3)}, {10, SearchArea(4)}};

    const InsightsReport none = report.filtered({}, {}, {});
    // Largest files are judged by largestInSystem instead of needs, which is why 2 goes.
    EXPECT_EQ(none.largestFiles, (std::vector<int32_t>{1, 3}));
    ASSERT_EQ(none.bigForgotten.size(), 1u);
    EXPECT_EQ(none.bigForgotten[0].node, 4);
    EXPECT_EQ(none.emptyFolders, (std::vector<int32_t>{6}));
    EXPECT_EQ(none.zeroByteFiles, (std::vector<int32_t>{9}));
    // Installers pass through unfiltered, and the two bookkeeping fields stay whole even for nodes
    // that were dropped.
    EXPECT_EQ(none.oldInstallers, report.oldInstallers);
    EXPECT_EQ(none.needs, report.needs);
    EXPECT_EQ(none.largestInSystem, report.largestInSystem);

    // The arguments are the areas for forgotten items, for empty folders and zero-byte files, and
    // for largest files. All needs of a node must be included, so folder 8 stays out when library
    // is given without clutter.
    const InsightsReport library = report.filtered(SearchArea::clutter, SearchArea::library, SearchArea::library);
    EXPECT_EQ(library.largestFiles, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(library.bigForgotten.size(), 2u);
    EXPECT_EQ(library.emptyFolders, (std::vector<int32_t>{6, 7}));

    // An unknown bit is never included by the known areas.
    EXPECT_EQ(report.filtered({}, SearchArea(3), {}).zeroByteFiles, (std::vector<int32_t>{9}));
    // 7 is 3 plus the bit 4, so node 10 is let in again.
    EXPECT_EQ(report.filtered({}, SearchArea(7), {}).zeroByteFiles, (std::vector<int32_t>{9, 10}));
}

} // namespace

// The home is passed with a trailing slash, which must not spoil the match. Both the macOS folders
// and .var/app are recognised below the same home, whatever the platform.
TEST(ContainerFolders, PathsInOrBelowTheContainerFolders) {
    struct Case {
        const char* path;
        bool expected;
    };
    const Case cases[] = {
        {"/Users/ann/Library/Containers", true},
        {"/Users/ann/Library/Containers/app/Data", true},
        {"/Users/ann/Library/Group Containers/x", true},
        {"/Users/ann/Library/Containers2", false},
        {"/Users/ann/Library", false},
        {"/Users/bob/Library/Containers/x", false},
        {"/Users/ann/.var/app", true},
        {"/Users/ann/.var/app/org.example.Editor/cache/x", true},
        {"/Users/ann/.var/apps", false},
        {"/Users/ann/.var", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Tarnwick::isInsideContainers(c.path, "/Users/ann/"), c.expected) << c.path;
}
