/*
 * Fixes the JSON form of a sort key, an object whose one case name holds an empty object, as in
 * {"size":{}}, and the typeMismatch error that malformed input gives.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/model/SortKey.h"

using Tarnwick::SortKey;

TEST(SortKeyJson, EveryKeyRoundTripsUnderItsCaseName) {
    const std::pair<SortKey, const char*> cases[] = {
        {SortKey::name, "name"},         {SortKey::size, "size"},   {SortKey::allocated, "allocated"},
        {SortKey::items, "items"},       {SortKey::modified, "modified"}, {SortKey::added, "added"},
        {SortKey::kind, "kind"}};
    for (const auto& [key, caseName] : cases) {
        const nlohmann::json written = Tarnwick::sortKeyToJson(key);
        EXPECT_EQ(written.dump(), std::string("{\"") + caseName + "\":{}}");
        EXPECT_EQ(Tarnwick::sortKeyFromJson(written), key);
    }
}

TEST(SortKeyJson, ReadsOnlyOneCaseKeyWithAnObject) {
    // Keys that name no case are passed over before counting, so "other" does not matter here,
    // while "Size" counts as no key at all and fails like {}.
    EXPECT_EQ(Tarnwick::sortKeyFromJson(nlohmann::json::parse(R"({"size":{},"other":1})")), SortKey::size);
    for (const char* text : {R"({})", R"({"size":{},"name":{}})", R"({"Size":{}})"}) {
        const auto read = Tarnwick::sortKeyFromJson(nlohmann::json::parse(text));
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().kind, Tarnwick::JsonError::Kind::typeMismatch);
        EXPECT_EQ(read.error().description, "Invalid number of keys found, expected one.");
    }
    // The case name's value must be an object, and so must the whole document.
    for (const char* text : {R"({"size":1})", R"("size")"}) {
        const auto read = Tarnwick::sortKeyFromJson(nlohmann::json::parse(text));
        ASSERT_FALSE(read.has_value()) << text;
        EXPECT_EQ(read.error().kind, Tarnwick::JsonError::Kind::typeMismatch);
    }
}
