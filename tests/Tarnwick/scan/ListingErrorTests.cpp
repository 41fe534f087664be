/*
 * Pins how a listing failure is made from an errno value, compared, hashed and carried through
 * JSON. Tables of cases drive the errno mapping and the refusals, while the round trip feeds the
 * output of toJson straight into fromJson, so writer and reader have to change together. A refused
 * form comes back as an error value with a kind and a description.
 */
#include <cerrno>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/scan/ListingError.h"
#include "Tarnwick/support/JsonReading.h"

using Tarnwick::ListingError;
using nlohmann::json;

TEST(ListingError, MapsErrorNumbersBySymbol) {
    // Numbers without a case of their own, such as EINVAL, ENOTSUP and even 0, keep their value
    // inside other().
    const struct {
        int number;
        ListingError expected;
    } cases[] = {
        {EPERM, ListingError::permissionDenied()},   {EACCES, ListingError::permissionDenied()},
        {EDEADLK, ListingError::notAvailableOffline()}, {ENOENT, ListingError::vanished()},
        {EIO, ListingError::deviceGone()},           {ENXIO, ListingError::deviceGone()},
        {ENODEV, ListingError::deviceGone()},        {ENAMETOOLONG, ListingError::nameTooLong()},
        {EINVAL, ListingError::other(EINVAL)},       {ENOTSUP, ListingError::other(ENOTSUP)},
        {0, ListingError::other(0)},
    };
    for (const auto& c : cases) EXPECT_EQ(ListingError::fromErrno(c.number), c.expected) << c.number;
}

TEST(ListingError, EqualityAndHashingCoverThePayload) {
    EXPECT_NE(ListingError::other(5), ListingError::other(6));
    // other() is not folded into a named case: other(EACCES) stays different from
    // permissionDenied(), although fromErrno(EACCES) gives permissionDenied().
    EXPECT_NE(ListingError::other(EACCES), ListingError::permissionDenied());
    EXPECT_EQ(std::hash<ListingError>{}(ListingError::other(7)), std::hash<ListingError>{}(ListingError::other(7)));
}

TEST(ListingError, WritesOneCaseKey) {
    EXPECT_EQ(ListingError::vanished().toJson(), json::parse(R"({"vanished":{}})"));
    EXPECT_EQ(ListingError::unsupported().toJson(), json::parse(R"({"unsupported":{}})"));
    // A value keeps the case it was made with.
    EXPECT_EQ(ListingError::other(13).toJson(), json::parse(R"({"other":{"_0":13}})"));
}

TEST(ListingError, ReadsEveryCaseBack) {
    for (const ListingError& error :
         {ListingError::permissionDenied(), ListingError::notAvailableOffline(), ListingError::vanished(),
          ListingError::deviceGone(), ListingError::nameTooLong(), ListingError::unsupported(),
          ListingError::other(-5), ListingError::other(35)}) {
        EXPECT_EQ(ListingError::fromJson(error.toJson()), error);
    }
    // Unknown keys beside the one case key are skipped, and so is content inside a case that
    // carries no payload.
    EXPECT_EQ(ListingError::fromJson(json::parse(R"({"vanished":{},"note":1})")), ListingError::vanished());
    EXPECT_EQ(ListingError::fromJson(json::parse(R"({"nameTooLong":{"ignored":true}})")), ListingError::nameTooLong());
}

TEST(ListingError, RefusesMalformedForms) {
    // Two known keys, no key at all and only an unknown key break the same rule, so they share
    // this message.
    const std::string oneKey(Tarnwick::json::oneKeyMessage);
    // 2147483648 is one more than a signed 32-bit integer holds: the JSON type is right but the
    // value is refused as dataCorrupted, while the string "5" is a typeMismatch.
    const struct {
        const char* text;
        Tarnwick::JsonError::Kind kind;
        std::string description;
    } cases[] = {
        {R"({"vanished":{},"deviceGone":{}})", Tarnwick::JsonError::Kind::typeMismatch, oneKey},
        {R"({})", Tarnwick::JsonError::Kind::typeMismatch, oneKey},
        {R"({"note":1})", Tarnwick::JsonError::Kind::typeMismatch, oneKey},
        {R"({"other":{}})", Tarnwick::JsonError::Kind::keyNotFound, "No value associated with key _0"},
        {R"({"other":{"_0":2147483648}})", Tarnwick::JsonError::Kind::dataCorrupted, ""},
        {R"({"other":{"_0":"5"}})", Tarnwick::JsonError::Kind::typeMismatch, ""},
        {R"({"vanished":1})", Tarnwick::JsonError::Kind::typeMismatch, ""},
        {R"(["vanished"])", Tarnwick::JsonError::Kind::typeMismatch, ""},
    };
    for (const auto& c : cases) {
        const auto read = ListingError::fromJson(json::parse(c.text));
        // error() may be read only when there is no value, so a form that is wrongly accepted has
        // to end the test here.
        ASSERT_FALSE(read.has_value()) << c.text;
        EXPECT_EQ(read.error().kind, c.kind) << c.text;
        // An empty description in the table leaves the wording open and pins only the kind.
        if (!c.description.empty()) {
            EXPECT_EQ(read.error().description, c.description) << c.text;
        }
    }
}
