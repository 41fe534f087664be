/*
 * Checks the JSON readers, which return either a value or an error and never a value bent to fit
 * the requested type. Each test feeds small documents to one group of readers: bare integers,
 * fields of an object, and objects whose single known key names a case.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

using namespace Tarnwick;
using nlohmann::json;

// Values at the edge of each type are accepted and those just past it refused, as 255 and 256 for
// uint8_t. A floating-point 3.0 is taken as 3, but 3.5 has a fraction and 1e300 is out of range.
TEST(JsonReading, IntegersNeverTruncate) {
    EXPECT_EQ(json::readInteger<uint8_t>(nlohmann::json(255)), 255);
    EXPECT_FALSE(json::readInteger<uint8_t>(nlohmann::json(256)));
    EXPECT_FALSE(json::readInteger<uint8_t>(nlohmann::json(-1)));
    EXPECT_EQ(json::readInteger<int32_t>(nlohmann::json(-2147483648LL)), INT32_MIN);
    EXPECT_FALSE(json::readInteger<int32_t>(nlohmann::json(2147483648LL)));
    EXPECT_EQ(json::readInteger<uint64_t>(nlohmann::json(UINT64_MAX)), UINT64_MAX);
    EXPECT_FALSE(json::readInteger<int64_t>(nlohmann::json(UINT64_MAX)));
    EXPECT_EQ(json::readInteger<int64_t>(nlohmann::json::parse("3.0")), 3);
    EXPECT_FALSE(json::readInteger<int64_t>(nlohmann::json::parse("3.5")));
    EXPECT_FALSE(json::readInteger<int64_t>(nlohmann::json::parse("1e300")));
    const auto text = json::readInteger<int64_t>(nlohmann::json("3"));
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().kind, JsonError::Kind::typeMismatch);
}

TEST(JsonReading, FieldsReportMissingKeys) {
    const auto object = nlohmann::json::parse(R"({"a":1,"b":true,"s":"x"})");
    EXPECT_EQ(json::readInteger<int>(object, "a"), 1);
    EXPECT_EQ(json::readBool(object, "b"), true);
    EXPECT_EQ(json::readString(object, "s"), "x");
    const auto missing = json::readInteger<int>(object, "z");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, JsonError::Kind::keyNotFound);
    // A present key of the wrong type fails too: the number 1 is not read as true.
    EXPECT_FALSE(json::readBool(object, "a"));
    EXPECT_FALSE(json::readInteger<int>(nlohmann::json::array(), "a"));
}

TEST(JsonReading, OneKeyCases) {
    // Keys outside the list are ignored, so "b" beside "other" still counts as one key, while
    // "other" alone counts as none.
    const auto read = [](const char* text) { return json::readOneKeyCase(nlohmann::json::parse(text), {"a", "b"}); };
    EXPECT_EQ(read(R"({"a":{}})")->name, "a");
    EXPECT_EQ(read(R"({"b":{"_0":1},"other":2})")->name, "b");
    for (const char* text : {R"({})", R"({"a":{},"b":{}})", R"({"other":{}})"}) {
        const auto failed = read(text);
        ASSERT_FALSE(failed) << text;
        EXPECT_EQ(failed.error().description, "Invalid number of keys found, expected one.");
    }
    // The key's value must itself be an object.
    EXPECT_FALSE(read(R"({"a":[]})"));
    EXPECT_FALSE(read(R"([])"));
    EXPECT_EQ(json::oneKeyCase("a").dump(), R"({"a":{}})");
}
