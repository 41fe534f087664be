/*
 * Runs PhotosLibraryEstimator over a photo library held in memory and checks its estimate,
 * progress calls, cancellation and reading of resource sizes. An estimate fetches from the source,
 * walks the albums, then reads the asset count and walks the assets, so album membership is known
 * before the first asset arrives. FakeLibrary plays the source: it can request a stop at a chosen
 * point of that sequence and logs which assets were handed over and which were accepted. The tests
 * read those logs after estimate() returns.
 */
#include "Ellesmoor/photos/PhotosLibraryEstimator.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace Ellesmoor;

namespace {

// assets holds the identifiers of the members, which the estimator has to match against
// FakeAsset::id.
struct FakeAlbum {
    std::string id;
    std::optional<std::string> title;
    std::vector<std::string> assets;
};

// created is in seconds since the Unix epoch, with nullopt for an asset without a date; subtypes
// is a set of bit flags.
struct FakeAsset {
    std::string id;
    PhotosMediaType mediaType = PhotosMediaType::image;
    uint64_t subtypes = 0;
    std::optional<int64_t> created;
    std::vector<AssetResource> resources;
};

// Fills only the data size and leaves the file size empty, so there is no second number to fall
// back on.
AssetResource sized(uint64_t bytes) { return AssetResource{ResourceNumber(std::in_place_type<uint64_t>, bytes), {}}; }

// A library held in memory. It can request a stop when the album pass ends or when it hands over a
// given asset, and it records what it handed over and whether the estimator took it.
struct FakeLibrary final : AssetSource {
    std::vector<FakeAlbum> albums;
    std::vector<FakeAsset> assets;
    PhotosAuthorizationStatus status = PhotosAuthorizationStatus::authorized;
    // Both stop sources are borrowed from the test and must outlive the estimate; null means no
    // stop is requested at that point.
    std::stop_source* stopAfterAlbums = nullptr;
    std::stop_source* stopAtAsset = nullptr;
    int64_t stopIndex = -1;
    // Mutable because fetch() is const and its Fetch sees the library through a const reference.
    mutable std::vector<int64_t> handed;
    mutable std::vector<int64_t> taken;

    PhotosAuthorizationStatus authorizationStatus() const override { return status; }
    PhotosAuthorizationStatus requestAuthorization() const override { return status; }

    // The stop token is ignored on purpose of the tests: the walks here never end by themselves on
    // a stop, so the estimator has to notice it.
    std::unique_ptr<AssetFetch> fetch(std::stop_token) const override {
        struct Fetch final : AssetFetch {
            // A plain reference, so the library must outlive every fetch made from it.
            const FakeLibrary& library;
            explicit Fetch(const FakeLibrary& library) : library(library) {}
            void forEachAlbum(const std::function<void(const SourceAlbum&)>& each) override {
                for (const FakeAlbum& album : library.albums) {
                    // The view points into the album's own string, so it stays valid only while
                    // the library is unchanged.
                    std::optional<std::string_view> title;
                    if (album.title) title = *album.title;
                    each(SourceAlbum{album.id, title, album.assets});
                }
                // The stop comes after the last album was handed over, so it takes effect between
                // the album pass and the asset pass.
                if (library.stopAfterAlbums) library.stopAfterAlbums->request_stop();
            }
            int64_t assetCount() override { return int64_t(library.assets.size()); }
            void forEachAsset(const std::function<bool(const SourceAsset&, int64_t)>& each) override {
                for (size_t i = 0; i < library.assets.size(); ++i) {
                    const FakeAsset& asset = library.assets[i];
                    // Requested before the asset is handed over, so the callback for this very
                    // asset can already see the stop.
                    if (library.stopAtAsset && int64_t(i) == library.stopIndex) library.stopAtAsset->request_stop();
                    library.handed.push_back(int64_t(i));
                    // A false answer ends the walk and leaves this asset in handed but not in
                    // taken.
                    if (!each(SourceAsset{asset.id, asset.mediaType, asset.subtypes, asset.created, asset.resources},
                              int64_t(i)))
                        return;
                    library.taken.push_back(int64_t(i));
                }
            }
        };
        return std::make_unique<Fetch>(*this);
    }
};

// Every asset has one resource of 1 byte, so the known bytes of an estimate must equal its asset
// count.
std::shared_ptr<FakeLibrary> libraryOf(size_t assetCount) {
    auto library = std::make_shared<FakeLibrary>();
    for (size_t i = 0; i < assetCount; ++i)
        library->assets.push_back(FakeAsset{"asset" + std::to_string(i), PhotosMediaType::image, 0, 0, {sized(1)}});
    return library;
}

using Calls = std::vector<std::pair<int64_t, int64_t>>;

} // namespace

TEST(PhotosLibraryEstimator, AnEmptyLibraryReportsProgressOnce) {
    const PhotosLibraryEstimator estimator(libraryOf(0));
    Calls calls;
    const auto estimate = estimator.estimate({}, [&](int64_t done, int64_t total) { calls.emplace_back(done, total); });
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->assetCount, 0);
    // The report at the start and the one at the end coincide for zero assets and must not appear
    // twice.
    EXPECT_EQ(calls, (Calls{{0, 0}}));
}

TEST(PhotosLibraryEstimator, ReportsProgressEveryFiveHundredAssetsAndAtTheEnd) {
    const PhotosLibraryEstimator estimator(libraryOf(1200));
    Calls calls;
    const auto estimate = estimator.estimate({}, [&](int64_t done, int64_t total) { calls.emplace_back(done, total); });
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->assetCount, 1200);
    EXPECT_EQ(estimate->knownBytes, 1200u);
    // One report before the first asset, one at each multiple of 500 and one at the end, here at
    // 1200, which is no multiple.
    EXPECT_EQ(calls, (Calls{{0, 1200}, {500, 1200}, {1000, 1200}, {1200, 1200}}));
}

TEST(PhotosLibraryEstimator, CancelledBeforeTheAssetPassFailsWithoutProgress) {
    const auto library = libraryOf(10);
    std::stop_source stop;
    library->stopAfterAlbums = &stop;
    Calls calls;
    const auto estimate = PhotosLibraryEstimator(library).estimate(
        stop.get_token(), [&](int64_t done, int64_t total) { calls.emplace_back(done, total); });
    ASSERT_FALSE(estimate);
    EXPECT_EQ(estimate.error(), PhotosEstimateError::cancelled);
    // Not even the opening report with zero done may appear once the stop was requested during the
    // album pass.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(library->handed.empty());
}

TEST(PhotosLibraryEstimator, CancelledWhileReadingStopsAtTheNextBlockOfFiveHundred) {
    const auto library = libraryOf(1200);
    std::stop_source stop;
    library->stopAtAsset = &stop;
    // Falls in the middle of a block: the stop is pending from asset 742 on, but assets up to 999
    // are still accepted, and the one at index 1000 is refused.
    library->stopIndex = 742;
    Calls calls;
    const auto estimate = PhotosLibraryEstimator(library).estimate(
        stop.get_token(), [&](int64_t done, int64_t total) { calls.emplace_back(done, total); });
    ASSERT_FALSE(estimate);
    EXPECT_EQ(estimate.error(), PhotosEstimateError::cancelled);
    // The check for a stop comes before the report at 1000, so that report is missing.
    EXPECT_EQ(calls, (Calls{{0, 1200}, {500, 1200}}));
    ASSERT_FALSE(library->taken.empty());
    EXPECT_EQ(library->taken.back(), 999);
    EXPECT_EQ(library->taken.size(), 1000u);
    EXPECT_EQ(library->handed.back(), 1000); // handed over, left unread, and the walk stopped
}

TEST(PhotosLibraryEstimator, ReadsTypesYearsAlbumsAndSizes) {
    ::setenv("TZ", "XYZ-3", 1); // three hours east of UTC, without a time-zone database; read by the estimate
    auto library = std::make_shared<FakeLibrary>();
    const int64_t newYearsEveUtc = 1'609'453'800; // 2020-12-31 22:30 UTC, 2021 three hours east
    // "trip" appears twice: the later title replaces the earlier one, and the second, empty member
    // list does not remove the first one's members. "empty" has no members and must not show up in
    // the result.
    library->albums = {{"trip", "Trip", {"live", "video"}},
                       {"untitled", std::nullopt, {"live"}},
                       {"trip", "Trip again", {}},
                       {"empty", "Nobody", {}}};
    // "live" carries a further flag beside livePhotoSubtype, so the flag must be tested as a bit
    // and not by equality. "odd" has an unknown media type and counts as other in spite of its
    // live flag, as does the audio asset. The empty resource of "photo" is the one unknown size.
    library->assets = {
        {"photo", PhotosMediaType::image, 0, 1'577'836'800, {sized(100), AssetResource{}}},
        {"live", PhotosMediaType::image, livePhotoSubtype | 0x1, newYearsEveUtc, {sized(10), sized(20)}},
        {"video", PhotosMediaType::video, 0, std::nullopt, {sized(1000)}},
        {"audio", PhotosMediaType::audio, 0, 0, {sized(5)}},
        {"odd", PhotosMediaType(77), livePhotoSubtype, 0, {}},
    };
    // Neither a stop token with a source nor a progress callback is given, so the estimate has to
    // work without both.
    const auto estimate = PhotosLibraryEstimator(library).estimate({}, {});
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->assetCount, 5);
    EXPECT_EQ(estimate->knownBytes, 1135u);
    EXPECT_EQ(estimate->unknownSizeCount, 1);
    EXPECT_EQ(estimate->byType, (std::unordered_map<PhotosAssetType, uint64_t>{{PhotosAssetType::photo, 100},
                                                                               {PhotosAssetType::livePhoto, 30},
                                                                               {PhotosAssetType::video, 1000},
                                                                               {PhotosAssetType::other, 5}}));
    // "live" falls at 01:30 on New Year's Day in local time, hence 2021. "video" has no date, so
    // its 1000 bytes belong to no year. A creation time of 0 is a real date and lands in 1970.
    EXPECT_EQ(estimate->byYear, (std::unordered_map<int64_t, uint64_t>{{2020, 100}, {2021, 30}, {1970, 5}}));
    // "trip" sums 30 for "live" and 1000 for "video"; "live" counts again in "untitled", whose
    // missing title becomes an empty one.
    EXPECT_EQ(estimate->albums,
              (std::vector<AlbumTotal>{{"trip", "Trip again", 1030, 2}, {"untitled", "", 30, 1}}));
    ::setenv("TZ", "UTC0", 1);
}

TEST(PhotosLibraryEstimator, AnswersTheSourcesAuthorization) {
    const auto library = libraryOf(0);
    // Differs from the fake's default of authorized, so a fixed answer would not pass.
    library->status = PhotosAuthorizationStatus::limited;
    const PhotosLibraryEstimator estimator(library);
    EXPECT_EQ(estimator.authorizationStatus(), PhotosAuthorizationStatus::limited);
    EXPECT_EQ(estimator.requestAuthorization(), PhotosAuthorizationStatus::limited);
}

TEST(PhotosLibraryEstimator, ReadsAResourceSizeFromDataSizeThenFileSize) {
    using N = ResourceNumber;
    // These helpers name the stored type outright, so each row reaches the intended branch and no
    // literal is converted on the way.
    const auto u = [](uint64_t v) { return N(std::in_place_type<uint64_t>, v); };
    const auto s = [](int64_t v) { return N(std::in_place_type<int64_t>, v); };
    const auto d = [](double v) { return N(std::in_place_type<double>, v); };
    const auto b = [](bool v) { return N(std::in_place_type<bool>, v); };
    struct Case {
        const char* what;
        AssetResource resource;
        std::optional<uint64_t> expected;
    };
    // A number is a size only if it is whole, not negative and below two to the 64; a boolean
    // never is. The data size is tried first, and the file size is used when the data size is
    // absent or is no size. Zero is a valid size, so {0, 5000} gives 0, whereas {true, 12.0} falls
    // through to 12. The largest accepted double is two to the 64 minus 2048, as doubles just
    // below that power are 2048 apart.
    const std::vector<Case> cases{
        {"unsigned", {u(42), {}}, 42},
        {"largest unsigned", {u(std::numeric_limits<uint64_t>::max()), {}}, std::numeric_limits<uint64_t>::max()},
        {"signed", {s(7), {}}, 7},
        {"negative", {s(-1), {}}, std::nullopt},
        {"whole double", {d(3.0), {}}, 3},
        {"fractional double", {d(3.5), {}}, std::nullopt},
        {"negative double", {d(-1.0), {}}, std::nullopt},
        {"not a number", {d(std::nan("")), {}}, std::nullopt},
        {"two to the 64", {d(18446744073709551616.0), {}}, std::nullopt},
        {"largest double below two to the 64", {d(18446744073709549568.0), {}}, 18446744073709549568ull},
        {"boolean true", {b(true), {}}, std::nullopt},
        {"no number", {N(), {}}, std::nullopt},
        {"zero data size wins", {u(0), u(5000)}, 0},
        {"file size when data size is absent", {std::nullopt, s(5000)}, 5000},
        {"file size when data size is no size", {b(true), d(12.0)}, 12},
        {"neither", {std::nullopt, std::nullopt}, std::nullopt},
        {"neither gives a size", {d(0.5), s(-3)}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PhotosLibraryEstimator::resourceSize(c.resource), c.expected) << c.what;
}
