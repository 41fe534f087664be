/*
 * Checks how clutter rules are read from JSON, written back and compared. Most tests start from
 * one complete rule, change a key or two and pass it either to ClutterRule::fromJson alone or,
 * through decodeRules, to ClutterRuleSet::File::decode as text. Both return an expected, so each
 * test settles whether there is a value before it reads fields or the error. The last test feeds
 * thousands of damaged files through the same decoder and builds a rule set from whatever is
 * accepted.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/rules/ClutterRule.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

using Tarnwick::ClutterLabel;
using Tarnwick::ClutterRule;
using Tarnwick::ClutterRuleSet;
using Tarnwick::JsonError;
using Tarnwick::RuleTarget;
using Tarnwick::VersionSource;
using nlohmann::json;

namespace {

// Sets every optional key as well as the required ones, so a test can drop or replace one key and
// know that nothing else is absent. The unknown key "extra" must be ignored on reading.
json fullRule() {
    return json::parse(R"({"id": "runtimes", "name": "Runtimes", "target": "directory", "pattern": "~/Runtimes/*",
        "requiresSibling": "index.json", "keepNewest": 2, "versionFrom": "simulatorRuntimeInfo",
        "label": "reviewFirst", "explanation": "Old runtimes.", "extra": true})");
}

// Dumps to text first, so the rules pass through the file decoder's own parsing and not just
// through fromJson.
std::expected<ClutterRuleSet::File, JsonError> decodeRules(const json& rules) {
    return ClutterRuleSet::File::decode(json{{"rules", rules}}.dump());
}

TEST(ClutterRule, ReadsEveryField) {
    const auto rule = ClutterRule::fromJson(fullRule());
    ASSERT_TRUE(rule) << rule.error().description;
    EXPECT_EQ(rule->id, "runtimes");
    EXPECT_EQ(rule->name, "Runtimes");
    EXPECT_EQ(rule->target, RuleTarget::directory);
    EXPECT_EQ(rule->pattern, "~/Runtimes/*");
    EXPECT_EQ(rule->requiresSibling, "index.json");
    EXPECT_EQ(rule->keepNewest, 2);
    EXPECT_EQ(rule->versionFrom, VersionSource::simulatorRuntimeInfo);
    EXPECT_EQ(rule->label, ClutterLabel::reviewFirst);
    EXPECT_EQ(rule->explanation, "Old runtimes.");

    // Unknown keys are not carried along, so "extra" has to go before the written form can equal
    // the input.
    json written = fullRule();
    written.erase("extra");
    // Converting to plain json makes this comparison independent of key order.
    EXPECT_EQ(json(rule->toJson()), written);
    // Plain json sorts its keys and would put "explanation" first, so "id" in front shows that
    // toJson keeps an order of its own.
    EXPECT_EQ(rule->toJson().begin().key(), "id");
}

TEST(ClutterRule, AbsentAndNullOptionalKeysReadAsAbsentAndAreNotWritten) {
    for (bool asNull : {false, true}) {
        json object = fullRule();
        for (const char* key : {"requiresSibling", "keepNewest", "versionFrom"}) {
            // An explicit null and a missing key must give the same result, so the loop runs once
            // for each form.
            if (asNull) object[key] = nullptr;
            else object.erase(key);
        }
        const auto rule = ClutterRule::fromJson(object);
        ASSERT_TRUE(rule) << rule.error().description;
        EXPECT_FALSE(rule->requiresSibling);
        EXPECT_FALSE(rule->keepNewest);
        EXPECT_FALSE(rule->versionFrom);
        const json written = rule->toJson();
        EXPECT_FALSE(written.contains("requiresSibling") || written.contains("keepNewest") ||
                     written.contains("versionFrom"));
    }
}

TEST(ClutterRule, KeepNewestZeroIsPresent) {
    json object = fullRule();
    object["keepNewest"] = 0;
    // Zero must not be mistaken for an absent count: an empty optional would compare unequal to 0.
    EXPECT_EQ(ClutterRule::fromJson(object)->keepNewest, 0);
}

// One way to spoil a rule, with the kind of error it must give. The text in what identifies the
// case when a check fails.
struct RefusedRule {
    const char* what;
    json change; // merged into a full rule; null values remove the key
    JsonError::Kind kind;
};

TEST(ClutterRule, RefusesRulesOutsideTheShape) {
    // The kinds divide by cause: a required key that is gone is keyNotFound, a value of the wrong
    // JSON type is typeMismatch, and a value of the right type but outside the allowed set or
    // range is dataCorrupted. So "2" is a type mismatch, while 1.5 and -1 are numbers and count as
    // corrupted data.
    const std::vector<RefusedRule> cases{
        {"missing id", {{"id", nullptr}}, JsonError::Kind::keyNotFound},
        {"missing name", {{"name", nullptr}}, JsonError::Kind::keyNotFound},
        {"missing target", {{"target", nullptr}}, JsonError::Kind::keyNotFound},
        {"missing pattern", {{"pattern", nullptr}}, JsonError::Kind::keyNotFound},
        {"missing label", {{"label", nullptr}}, JsonError::Kind::keyNotFound},
        {"missing explanation", {{"explanation", nullptr}}, JsonError::Kind::keyNotFound},
        {"unknown target", {{"target", "folder"}}, JsonError::Kind::dataCorrupted},
        {"unknown label", {{"label", "safe"}}, JsonError::Kind::dataCorrupted},
        {"unknown version source", {{"versionFrom", "plist"}}, JsonError::Kind::dataCorrupted},
        {"number as text", {{"keepNewest", "2"}}, JsonError::Kind::typeMismatch},
        {"fractional count", {{"keepNewest", 1.5}}, JsonError::Kind::dataCorrupted},
        {"negative count", {{"keepNewest", -1}}, JsonError::Kind::dataCorrupted},
        {"pattern as array", {{"pattern", json::array()}}, JsonError::Kind::typeMismatch},
        {"sibling as number", {{"requiresSibling", 3}}, JsonError::Kind::typeMismatch},
    };
    for (const RefusedRule& c : cases) {
        json object = fullRule();
        object.merge_patch(c.change);
        const auto rule = ClutterRule::fromJson(object);
        ASSERT_FALSE(rule) << c.what;
        EXPECT_EQ(rule.error().kind, c.kind) << c.what << ": " << rule.error().description;
    }
}

// Goes through the file decoder because the expected message ends with the id of the offending
// rule, which tells the user which entry to mend.
TEST(ClutterRule, NegativeKeepNewestIsRefusedWithTheRuleNamed) {
    json object = fullRule();
    object["keepNewest"] = -3;
    const auto file = decodeRules(json::array({object}));
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().description, "keepNewest must be 0 or more, found -3 (rule \"runtimes\")");
}

TEST(ClutterRule, EqualityComparesEveryFieldAsText) {
    const ClutterRule rule = *ClutterRule::fromJson(fullRule());
    ClutterRule other = rule;
    EXPECT_EQ(rule, other);
    other.explanation = "Other runtimes.";
    EXPECT_NE(rule, other);
    other = rule;
    other.keepNewest.reset();
    EXPECT_NE(rule, other);
    other = rule;
    other.requiresSibling.reset();
    EXPECT_NE(rule, other);

    // The first name holds é as one code point, the second as e followed by a combining accent.
    // The bytes differ but the text is canonically equal, so the rules must be equal too.
    ClutterRule composed = rule, decomposed = rule;
    composed.name = "Caf\xC3\xA9";
    decomposed.name = "Cafe\xCC\x81";
    EXPECT_EQ(composed, decomposed);
}

// A count without a version source, a source without a count and a sibling on a file rule are all
// accepted, and the list keeps its order.
TEST(ClutterRuleSetFile, KeepsTheOrderAndAcceptsOddButWellFormedRules) {
    json withoutSource = fullRule();
    withoutSource.erase("versionFrom");
    json withoutCount = fullRule();
    withoutCount.erase("keepNewest");
    json fileRule = fullRule();
    fileRule["target"] = "file";
    fileRule["name"] = "Third";
    const auto file = decodeRules(json::array({withoutSource, withoutCount, fileRule}));
    ASSERT_TRUE(file) << file.error().description;
    ASSERT_EQ(file->rules.size(), 3u);
    EXPECT_EQ(file->rules[0].id, file->rules[1].id); // duplicate ids are accepted
    EXPECT_FALSE(file->rules[0].versionFrom);
    EXPECT_FALSE(file->rules[1].keepNewest);
    EXPECT_EQ(file->rules[2].name, "Third");
    EXPECT_EQ(file->rules[2].requiresSibling, "index.json");
}

TEST(ClutterRuleSetFile, RejectsTheWholeFileOnAnyFault) {
    json badTarget = fullRule();
    badTarget["target"] = "folder";
    // From the top: no text, cut-off JSON, a wrong top-level type, a missing "rules" key, "rules"
    // of the wrong type, an element that is not an object, and a good rule followed by a bad one,
    // which must not be returned on its own.
    const std::vector<std::string> cases{
        "",
        "{",
        "[]",
        R"({"rule": []})",
        R"({"rules": {}})",
        R"({"rules": [1]})",
        json{{"rules", json::array({fullRule(), badTarget})}}.dump(),
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(ClutterRuleSet::File::decode(bytes)) << bytes;
    // An empty list is valid, and unknown keys beside "rules" are ignored.
    EXPECT_TRUE(ClutterRuleSet::File::decode(R"({"rules": [], "version": 2})"));
}

} // namespace

namespace {

// The data file is read like any outside file: damaged copies are refused or read, never a crash.
TEST(ClutterRuleSetFile, SurvivesMutatedFiles) {
    const std::string valid = R"({"rules": [{"id": "a", "name": "A", "target": "directory", "pattern": "**/a{,b}",
        "requiresSibling": "m", "keepNewest": 1, "versionFrom": "name", "label": "safeToRebuild",
        "explanation": "x"}]})";
    // Mostly JSON punctuation, digits and a minus sign, so that a replacement often alters
    // structure or numbers and not just the text inside a string.
    const std::string alphabet = "{}[]\":,-01 nult";
    uint32_t seed = 11;
    // A fixed seed repeats the same damage on every run. The low eight bits are dropped because
    // they repeat quickly in this kind of generator. The bound must not be zero.
    const auto next = [&](size_t bound) {
        seed = seed * 1664525 + 1013904223;
        return size_t(seed >> 8) % bound;
    };
    for (int round = 0; round < 5000; ++round) {
        std::string bytes = valid;
        const size_t at = next(bytes.size());
        // Either one byte is replaced or one to six are removed; erase stops at the end of the
        // string by itself.
        if (next(2) == 0) bytes[at] = alphabet[next(alphabet.size())];
        else bytes.erase(at, 1 + next(6));
        const auto file = ClutterRuleSet::File::decode(bytes);
        if (file) {
            // Damage can yield a negative count: a minus in place of the space before the 1 gives
            // -1, which the decoder has to refuse.
            for (const ClutterRule& rule : file->rules) EXPECT_TRUE(!rule.keepNewest || *rule.keepNewest >= 0);
            // Accepted rules may hold damaged patterns, so they also go through building a set and
            // a sibling lookup.
            ClutterRuleSet set(file->rules);
            (void)set.needsSiblingNames("a");
        }
    }
}

} // namespace
