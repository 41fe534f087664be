/*
 * Checks how PhotosAggregator::aggregate folds asset records and a map of album titles into one
 * PhotosLibraryEstimate. Each record's sizes are summed first, and that sum then feeds the library
 * total, its type, its year if it has one, its distinct albums and the list of largest items. The
 * tests build records with record(), run the fold once per input and compare totals, counts and
 * sort order, including ties, repeated albums and sums past 64 bits.
 */
#include "Ellesmoor/photos/PhotosAggregator.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace Ellesmoor;

namespace {

using Sizes = std::vector<std::optional<uint64_t>>;

// A size of nullopt stands for a resource whose size could not be read, which differs from an
// empty list: that is a record with no resources at all.
AssetRecord record(std::string id, Sizes sizes, std::optional<int64_t> year = 2020, std::vector<std::string> albums = {},
                   PhotosAssetType type = PhotosAssetType::photo) {
    return AssetRecord{std::move(id), type, year, std::move(albums), std::move(sizes)};
}

const std::unordered_map<std::string, std::string> noTitles;

} // namespace

TEST(PhotosAggregator, NoRecordsGiveAnEmptyEstimate) {
    // A title without records must not create an album.
    EXPECT_EQ(PhotosAggregator::aggregate({}, {{"a", "Album"}}), PhotosLibraryEstimate{});
}

TEST(PhotosAggregator, FoldsRecordsIntoTypesYearsAlbumsAndTheLargest) {
    const std::vector<AssetRecord> records{
        record("p1", {100, std::nullopt, 50}, 2019, {"trip"}),
        record("v1", {1000}, 2020, {"trip", "family"}, PhotosAssetType::video),
        record("l1", {7, 3}, std::nullopt, {}, PhotosAssetType::livePhoto),
        record("p2", {}, 2019, {"family"}),
    };
    // The records sum to 150, 1000, 10 and 0 bytes, hence 1160. l1 has no year, so its 10 bytes
    // appear in no year and the years add up to 1150. "family" has no title and gets an empty one,
    // while "unused" has a title but no records and is left out.
    PhotosLibraryEstimate expected;
    expected.assetCount = 4;
    expected.knownBytes = 1160;
    expected.unknownSizeCount = 1;
    expected.byType = {{PhotosAssetType::photo, 150}, {PhotosAssetType::video, 1000}, {PhotosAssetType::livePhoto, 10}};
    expected.byYear = {{2019, 150}, {2020, 1000}};
    expected.albums = {{"trip", "Trip", 1150, 2}, {"family", "", 1000, 2}};
    expected.largest = {{"v1", 1000}, {"p1", 150}, {"l1", 10}, {"p2", 0}};
    EXPECT_EQ(PhotosAggregator::aggregate(records, {{"trip", "Trip"}, {"unused", "Nothing in it"}}), expected);
}

TEST(PhotosAggregator, ARecordOfUnreadableSizesCountsWithNoBytes) {
    const std::vector<AssetRecord> records{
        record("b", {std::nullopt, std::nullopt}, 2021, {}, PhotosAssetType::other),
        record("z", {5}),
        record("a", {}),
    };
    const PhotosLibraryEstimate estimate = PhotosAggregator::aggregate(records, noTitles);
    // Counts sizes, not records: both come from "b", and "a" with its empty list adds none.
    EXPECT_EQ(estimate.unknownSizeCount, 2);
    EXPECT_EQ(estimate.knownBytes, 5u);
    // at() throws when the key is missing, so this also requires an entry for a type that has no
    // known bytes.
    EXPECT_EQ(estimate.byType.at(PhotosAssetType::other), 0u);
    EXPECT_EQ(estimate.byYear.at(2021), 0u);
    EXPECT_EQ(estimate.largest, (std::vector<LargestPhotosItem>{{"z", 5}, {"a", 0}, {"b", 0}}));
}

TEST(PhotosAggregator, BreaksTiesByIdentifierInByteOrder) {
    // All sizes are equal, so only the identifiers decide. In bytes, B is 0x42, a is 0x61, b is
    // 0x62 and the last one starts with 0xc3; comparing them as signed chars would wrongly put
    // that one first.
    const std::vector<AssetRecord> records{record("b", {10}, 1, {"y"}), record("a", {10}, 1, {"x"}),
                                           record("\xc3\xa9", {10}, 1, {"\xc3\xa9"}), record("B", {10}, 1, {"Z"})};
    const PhotosLibraryEstimate estimate = PhotosAggregator::aggregate(records, noTitles);
    EXPECT_EQ(estimate.largest,
              (std::vector<LargestPhotosItem>{{"B", 10}, {"a", 10}, {"b", 10}, {"\xc3\xa9", 10}}));
    std::vector<std::string> albumOrder;
    for (const AlbumTotal& album : estimate.albums) albumOrder.push_back(album.id);
    EXPECT_EQ(albumOrder, (std::vector<std::string>{"Z", "x", "y", "\xc3\xa9"}));
}

TEST(PhotosAggregator, KeepsTheFiftyLargest) {
    // One count below the limit of fifty, one exactly on it and one above it.
    for (const size_t count : {30u, 50u, 60u}) {
        std::vector<AssetRecord> records;
        // 7 shares no factor with 30, 50 or 60, so i * 7 % count gives each size once but out of
        // order: for 30 it starts 0, 7, 14, 21, 28, 5.
        for (size_t i = 0; i < count; ++i) records.push_back(record("asset" + std::to_string(1000 + i), {i * 7 % count}));
        const PhotosLibraryEstimate estimate = PhotosAggregator::aggregate(records, noTitles);
        ASSERT_EQ(estimate.largest.size(), std::min<size_t>(count, 50)) << count;
        // For 60 records the kept sizes run from 59 down to 10.
        for (size_t i = 0; i < estimate.largest.size(); ++i)
            EXPECT_EQ(estimate.largest[i].bytes, count - 1 - i) << count; // the sizes are 0..count-1 once each
    }
}

TEST(PhotosAggregator, CountsAnAlbumListedTwiceOnceAndEachOfTwoAlbums) {
    // Twenty mentions each of "even" and "odd" in one record, which must still count as one asset
    // in each album.
    std::vector<std::string> manyRepeats;
    for (int i = 0; i < 40; ++i) manyRepeats.push_back(i % 2 ? "odd" : "even");
    const std::vector<AssetRecord> records{record("a", {100}, 2020, {"x", "x"}), record("b", {30}, 2020, {"x", "y"}),
                                           record("c", {1}, 2020, manyRepeats)};
    const PhotosLibraryEstimate estimate = PhotosAggregator::aggregate(records, {{"x", "X"}, {"y", "Y"}});
    // x gets 100 + 30 from two records, not 230 from the repeated mention in "a". The last two tie
    // at 1 byte and fall back to identifier order.
    EXPECT_EQ(estimate.albums, (std::vector<AlbumTotal>{{"x", "X", 130, 2}, {"y", "Y", 30, 1}, {"even", "", 1, 1},
                                                        {"odd", "", 1, 1}}));
}

TEST(PhotosAggregator, SumsWrapAtTwoToTheSixtyFour) {
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    // "a" wraps within itself to 1; then 1 + max + 10 wraps to 10.
    const std::vector<AssetRecord> records{record("a", {max, 2}, 2020, {"x"}), record("b", {max}, 2020, {"x"}),
                                           record("c", {10}, 2020, {"x"})};
    const PhotosLibraryEstimate estimate = PhotosAggregator::aggregate(records, noTitles);
    EXPECT_EQ(estimate.knownBytes, 10u);
    EXPECT_EQ(estimate.byType.at(PhotosAssetType::photo), 10u);
    EXPECT_EQ(estimate.byYear.at(2020), 10u);
    EXPECT_EQ(estimate.albums, (std::vector<AlbumTotal>{{"x", "", 10, 3}}));
    // The ranking uses the wrapped sum of each record, so "a" comes last with 1 although one of
    // its sizes is the maximum.
    EXPECT_EQ(estimate.largest, (std::vector<LargestPhotosItem>{{"b", max}, {"c", 10}, {"a", 1}}));
}

TEST(PhotosAggregator, AssetTypesReadBackTheirRawValues) {
    const std::vector<std::pair<PhotosAssetType, std::string_view>> table{{PhotosAssetType::photo, "photo"},
                                                                          {PhotosAssetType::video, "video"},
                                                                          {PhotosAssetType::livePhoto, "livePhoto"},
                                                                          {PhotosAssetType::other, "other"}};
    // Indexing by i also fixes the order of allPhotosAssetTypes, besides the conversion in both
    // directions.
    for (size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(allPhotosAssetTypes[i], table[i].first);
        EXPECT_EQ(rawValue(table[i].first), table[i].second);
        EXPECT_EQ(photosAssetTypeFromRaw(table[i].second), table[i].first);
    }
    // Matching is case-sensitive, and an unknown text gives nullopt instead of falling back to
    // other.
    EXPECT_EQ(photosAssetTypeFromRaw("Photo"), std::nullopt);
    EXPECT_EQ(photosAssetTypeFromRaw("livephoto"), std::nullopt);
    EXPECT_EQ(photosAssetTypeFromRaw(""), std::nullopt);
}
