/*
 * Pins down the values that name what a scan covers and what went wrong in it: identity keys,
 * equality, hashing and JSON forms. Values are built through their factories, written with toJson,
 * read back with fromJson and compared with literal text, so a change to the stored form fails
 * here. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "Tarnwick/scan/ScanFailure.h"
#include "Tarnwick/scan/ScanIssue.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/support/JsonReading.h"

using nlohmann::json;
using Tarnwick::ListingError;
using Tarnwick::ScanFailure;
using Tarnwick::ScanIssue;
using Tarnwick::ScanRoot;

TEST(ScanRoot, IdentityKeysAndPaths) {
    EXPECT_EQ(ScanRoot::startupDisk().identityKey(), "startup");
    EXPECT_EQ(ScanRoot::startupDisk().path(), "/");
    // The key is built from the normalised path: "me/.." cancels out and "." and the last slash
    // go. path() keeps the text as given, as "/data/x/" shows below.
    EXPECT_EQ(ScanRoot::folder("/Users/me/../shared/./Music/").identityKey(), "folder:/Users/shared/Music");
    EXPECT_EQ(ScanRoot::folder("").identityKey(), "folder:.");
    EXPECT_EQ(ScanRoot::folder("/data/x/").path(), "/data/x/");
    EXPECT_EQ(ScanRoot::volume("/media/a", "U-1").identityKey(), "volume:U-1");
}

TEST(ScanRoot, VolumesWithOneUuidShareTheKeyButAreNotEqual) {
    const ScanRoot a = ScanRoot::volume("/media/a", "U-1");
    const ScanRoot b = ScanRoot::volume("/media/b", "U-1");
    // The key rests on the UUID, while equality also takes in the path: one volume mounted at two
    // places has one key but two unequal roots.
    EXPECT_EQ(a.identityKey(), b.identityKey());
    EXPECT_NE(a, b);
    EXPECT_NE(ScanRoot::folder("/x"), ScanRoot::volume("/x", ""));
}

// On Linux a composed and a decomposed accent name two different folders: roots and issues
// compare and hash their exact bytes, as the identity key does.
TEST(ScanRoot, PayloadTextComparesExactBytes) {
    // The first spelling ends in the two bytes of U+00E9, the second in a plain "e" and the two
    // bytes of the combining accent U+0301.
    const ScanRoot composed = ScanRoot::folder("/caf\xC3\xA9");
    const ScanRoot decomposed = ScanRoot::folder("/cafe\xCC\x81");
    EXPECT_NE(composed, decomposed);
    EXPECT_NE(composed.identityKey(), decomposed.identityKey());
    std::unordered_set<ScanRoot> roots{composed};
    EXPECT_FALSE(roots.contains(decomposed));
    EXPECT_TRUE(roots.contains(ScanRoot::folder("/caf\xC3\xA9")));
    EXPECT_NE(ScanRoot::volume("/m", "caf\xC3\xA9"), ScanRoot::volume("/m", "cafe\xCC\x81"));

    const ScanIssue composedIssue{"/caf\xC3\xA9", ListingError::vanished()};
    const ScanIssue decomposedIssue{"/cafe\xCC\x81", ListingError::vanished()};
    EXPECT_NE(composedIssue, decomposedIssue);
    EXPECT_FALSE(std::unordered_set<ScanIssue>{composedIssue}.contains(decomposedIssue));
}

TEST(ScanRoot, JsonRoundTripsEveryCase) {
    for (const ScanRoot& root : {ScanRoot::startupDisk(), ScanRoot::volume("/media/a", "U-1"), ScanRoot::folder("/x")}) {
        // Holds only when fromJson yields a value, so a refused document fails here too.
        EXPECT_EQ(ScanRoot::fromJson(root.toJson()), root);
    }
    EXPECT_EQ(ScanRoot::startupDisk().toJson().dump(), R"({"startupDisk":{}})");
    // nlohmann::json sorts object keys, so "path" comes before "uuid" whatever the order of
    // insertion.
    EXPECT_EQ(ScanRoot::volume("/m", "u").toJson().dump(), R"({"volume":{"path":"/m","uuid":"u"}})");
    EXPECT_EQ(ScanRoot::folder("/x").toJson().dump(), R"({"folder":{"path":"/x"}})");
}

TEST(ScanRoot, MalformedJsonIsRefused) {
    // Every row expects a refusal. A second key spoils a good document even when it is unknown or
    // its value is null.
    const struct {
        const char* text;
        bool decodes;
    } cases[] = {
        {R"({"startupDisk":{},"folder":{"path":"/x"}})", false},
        {R"({})", false},
        {R"({"startupDisk":{},"note":1})", false},
        {R"({"folder":{"path":"/x"},"volume":null})", false},
        {R"({"startupDisk":3})", false},
        {R"({"startupDisk":"x"})", false},
        {R"({"startupDisk":true})", false},
        {R"({"folder":{}})", false},
        {R"({"folder":{"path":7}})", false},
        {R"({"volume":{"path":"/m"}})", false},
        {R"([])", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanRoot::fromJson(json::parse(c.text)).has_value(), c.decodes) << c.text;
    }
    // Too many keys and no key at all give the same message.
    const auto twoKeys = ScanRoot::fromJson(json::parse(R"({"startupDisk":{},"folder":{"path":"/x"}})"));
    EXPECT_EQ(twoKeys.error().description, Tarnwick::json::oneKeyMessage);
    EXPECT_EQ(ScanRoot::fromJson(json::object()).error().description, Tarnwick::json::oneKeyMessage);
}

TEST(ScanIssue, JsonFormAndRefusals) {
    const ScanIssue issue{"/a/b", ListingError::other(35)};
    EXPECT_EQ(issue.toJson().dump(), R"({"path":"/a/b","reason":{"other":{"_0":35}}})");
    EXPECT_EQ(ScanIssue::fromJson(issue.toJson()), issue);
    EXPECT_FALSE(ScanIssue::fromJson(json::parse(R"({"path":"/a"})")));
    EXPECT_FALSE(ScanIssue::fromJson(json::parse(R"({"reason":{"vanished":{}}})")));
}

TEST(ScanFailure, EqualityByCaseAndPayload) {
    EXPECT_EQ(ScanFailure::rootUnavailable(ListingError::vanished()),
              ScanFailure::rootUnavailable(ListingError::vanished()));
    EXPECT_NE(ScanFailure::rootUnavailable(ListingError::vanished()),
              ScanFailure::rootUnavailable(ListingError::permissionDenied()));
    EXPECT_NE(ScanFailure::materializationGuard(1), ScanFailure::materializationGuard(2));
    // Both carry the number 1, one directly and one inside a listing error, and must still differ
    // by case.
    EXPECT_NE(ScanFailure::materializationGuard(1), ScanFailure::rootUnavailable(ListingError::other(1)));
}
