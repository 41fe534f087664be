/*
 * Checks the small value types that describe a node: timestamps, size pairs, identities, flags and
 * the enumerations. One part covers their arithmetic, ordering and set operations, the other their
 * JSON forms. Most JSON checks write a value and read it back, then feed in input that is just out
 * of range, incomplete or of the wrong type and expect a failed result.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Tarnwick/model/values/EntryKind.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/values/SizePair.h"

using namespace Tarnwick;
using nlohmann::json;

// The seconds are rounded down, so the nanoseconds never go negative in these cases: -0.5 becomes
// -1 second plus 500,000,000 nanoseconds. Code that reads a timestamp has to add the two parts,
// not apply the sign to both.
TEST(FileTimestamp, FromDateRoundsAndClamps) {
    struct Case {
        double date;
        int64_t seconds;
        int32_t nanoseconds;
    };
    const Case cases[] = {
        {1.9999999997, 1, 999'999'999}, // rounds up to a full second: clamped, never carried
        {-0.5, -1, 500'000'000},
        {0.0, 0, 0},
        {1.25, 1, 250'000'000},
        {1'700'000'000.000000001, 1'700'000'000, 0}, // below double resolution at this magnitude
    };
    for (const Case& c : cases) {
        const FileTimestamp t = FileTimestamp::fromDate(c.date);
        EXPECT_EQ(t.seconds, c.seconds) << c.date;
        EXPECT_EQ(t.nanoseconds, c.nanoseconds) << c.date;
    }
}

TEST(FileTimestamp, RoundTripsThroughDate) {
    for (double date : {0.123456789, 1'234'567.987654321, -42.75}) {
        const double back = FileTimestamp::fromDate(date).date();
        // The tolerance has two parts: half a nanosecond for the rounding in fromDate, and a share
        // of the date's size for the limited precision of a double.
        EXPECT_NEAR(back, date, 0.5e-9 + std::abs(date) * 1e-15);
    }
}

TEST(FileTimestamp, OrdersBySecondsThenNanoseconds) {
    EXPECT_LT(FileTimestamp(5, 10), FileTimestamp(5, 20));
    EXPECT_LT(FileTimestamp(5, 20), FileTimestamp(6, 0));
    EXPECT_EQ(FileTimestamp(5, 10), FileTimestamp(5, 10));
    EXPECT_EQ(FileTimestamp::narrowing(3, 7), FileTimestamp(3, 7));
}

// Each half wraps by itself: the logical sum goes from the maximum to 0 and carries nothing into
// the allocated sum, which is 7 + 1 = 8.
TEST(SizePair, AdditionWraps) {
    const SizePair sum = SizePair{std::numeric_limits<uint64_t>::max(), 7} + SizePair{1, 1};
    EXPECT_EQ(sum, (SizePair{0, 8}));
}

TEST(ItemCategory, RawValues) {
    EXPECT_EQ(itemCategoryFromRaw(7), ItemCategory::system);
    // The categories end at 7 and the entry kinds at 3, so the next raw value gives no result
    // instead of an enumerator that does not exist.
    EXPECT_EQ(itemCategoryFromRaw(8), std::nullopt);
    EXPECT_EQ(itemCategoryFromRaw(255), std::nullopt);
    EXPECT_EQ(allItemCategories.size(), 8u);
    EXPECT_EQ(allItemCategories.front(), ItemCategory::developer);
    EXPECT_EQ(allItemCategories.back(), ItemCategory::system);
    EXPECT_EQ(entryKindFromRaw(3), EntryKind::special);
    EXPECT_EQ(entryKindFromRaw(4), std::nullopt);
}

TEST(NodeFlags, SetOperations) {
    EXPECT_EQ((NodeFlags{NodeFlags::directory, NodeFlags::package}).rawValue, 3);
    EXPECT_EQ((NodeFlags{}).rawValue, 0);

    NodeFlags flags{NodeFlags::hardLink};
    // insert reports whether the set changed, so adding a flag that is already there returns
    // false.
    EXPECT_FALSE(flags.insert(NodeFlags::hardLink));
    EXPECT_TRUE(flags.insert(NodeFlags::clone));
    // remove returns the flags it really took out, or nothing if none was present. Of clone and
    // excluded only clone was set, so just clone comes back and hardLink stays.
    EXPECT_EQ(flags.remove(NodeFlags::excluded), std::nullopt);
    EXPECT_EQ(flags.remove(NodeFlags{NodeFlags::clone, NodeFlags::excluded}), NodeFlags::clone);
    EXPECT_EQ(flags, NodeFlags::hardLink);

    const NodeFlags a{NodeFlags::directory, NodeFlags::symlink};
    const NodeFlags b{NodeFlags::symlink, NodeFlags::special};
    // symlink is in both sets and drops out, which leaves one flag from each side.
    EXPECT_EQ(a.symmetricDifference(b), (NodeFlags{NodeFlags::directory, NodeFlags::special}));
    EXPECT_EQ(a.subtracting(b), NodeFlags::directory);
    EXPECT_TRUE(NodeFlags::symlink.isSubset(a));
    EXPECT_TRUE(NodeFlags::clone.isDisjoint(a));
}

TEST(NodeFlags, JsonKeepsInternalBits) {
    const auto flags = NodeFlags::fromJson(json(0x0001 | 0x2000 | 0x4000));
    ASSERT_TRUE(flags);
    // Reading from JSON keeps the bits 0x2000 and 0x4000, and publicBits() is what masks them out.
    // Anyone who shows or compares flags for callers has to apply that mask.
    EXPECT_EQ(flags->rawValue, 0x6001);
    EXPECT_EQ(flags->publicBits(), NodeFlags::directory);
    // 4097 is 0x1001: 0x0001 for the directory and 0x1000 for mayShareStorage.
    EXPECT_EQ((NodeFlags{NodeFlags::directory, NodeFlags::mayShareStorage}).toJson(), json(4097));
    // 65536 needs a seventeenth bit. It is refused, whereas a plain cast to 16 bits would turn it
    // into an empty set.
    EXPECT_FALSE(NodeFlags::fromJson(json(65536)));
    EXPECT_FALSE(NodeFlags::fromJson(json(-1)));
}

// A mode is an object with the mode's name as its key and an object as the value. What that inner
// object holds is ignored, and so are unknown keys beside it. No known key or two of them is an
// error with its own message; a value that is not an object, or a bare string, is a type mismatch
// as well.
TEST(JsonForms, SizeMode) {
    struct Case {
        const char* text;
        std::optional<SizeMode> mode;
        bool oneKeyError;
    };
    const Case cases[] = {
        {R"({"cloud":{}})", SizeMode::cloud, false},
        {R"({"cloud":{"x":1}})", SizeMode::cloud, false},
        {R"({"allocated":{},"note":1})", SizeMode::allocated, false},
        {R"({})", std::nullopt, true},
        {R"({"logical":{},"cloud":{}})", std::nullopt, true},
        {R"({"logical":1})", std::nullopt, false},
        {R"("logical")", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto read = sizeModeFromJson(json::parse(c.text));
        if (c.mode) {
            ASSERT_TRUE(read) << c.text;
            EXPECT_EQ(*read, *c.mode) << c.text;
            continue;
        }
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(read.error().kind, JsonError::Kind::typeMismatch) << c.text;
        if (c.oneKeyError) {
            EXPECT_EQ(read.error().description, "Invalid number of keys found, expected one.");
        }
    }
    // Writing a mode and reading it back gives the same mode.
    for (SizeMode mode : {SizeMode::logical, SizeMode::allocated, SizeMode::cloud})
        EXPECT_EQ(sizeModeFromJson(sizeModeToJson(mode)), mode);
    EXPECT_EQ(sizeModeToJson(SizeMode::cloud).dump(), R"({"cloud":{}})");
}

TEST(JsonForms, ValueRecords) {
    const auto pair = SizePair::fromJson(json::parse(R"({"logical":1,"allocated":4096})"));
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, (SizePair{1, 4096}));
    EXPECT_EQ(SizePair::fromJson(pair->toJson()), *pair);
    // A missing member fails the whole read and is not taken as 0. A negative size fails too,
    // where a conversion would make it a huge one.
    EXPECT_FALSE(SizePair::fromJson(json::parse(R"({"logical":1})")));
    EXPECT_FALSE(SizePair::fromJson(json::parse(R"({"logical":-1,"allocated":0})")));

    // The extremes of both fields: a negative device, and an inode that needs all 64 bits and
    // would lose digits if it passed through a double.
    const FileIdentity identity{-1, std::numeric_limits<uint64_t>::max()};
    EXPECT_EQ(FileIdentity::fromJson(identity.toJson()), identity);
    // 2147483648 is 2^31, one more than a signed 32-bit device number can hold.
    EXPECT_FALSE(FileIdentity::fromJson(json::parse(R"({"device":2147483648,"inode":1})")));

    // A time before the epoch keeps its negative seconds and its positive nanoseconds.
    const FileTimestamp stamp(-5, 999'999'999);
    EXPECT_EQ(FileTimestamp::fromJson(stamp.toJson()), stamp);
    EXPECT_FALSE(FileTimestamp::fromJson(json::parse(R"({"seconds":1,"nanoseconds":2147483648})")));
}

TEST(JsonForms, Enumerations) {
    EXPECT_EQ(itemCategoryFromJson(json(5)), ItemCategory::installersArchives);
    EXPECT_EQ(itemCategoryToJson(ItemCategory::installersArchives), json(5));
    const auto unknownCategory = itemCategoryFromJson(json(8));
    ASSERT_FALSE(unknownCategory);
    // 8 is a proper number without a category, so the error is corrupted data and not a type
    // mismatch.
    EXPECT_EQ(unknownCategory.error().kind, JsonError::Kind::dataCorrupted);
    // Cut down to a byte, 256 would become 0, so the range has to be checked before the number is
    // narrowed.
    EXPECT_FALSE(itemCategoryFromJson(json(256)));
    EXPECT_EQ(entryKindFromJson(json(2)), EntryKind::symlink);
    EXPECT_FALSE(entryKindFromJson(json(4)));
    // A digit inside a string is not converted to a number.
    EXPECT_FALSE(entryKindFromJson(json("1")));
}
