/*
 * Turns one reading of a photo library into an estimate. The album pass comes first and builds a
 * map from asset to albums; the asset pass then takes each asset's albums from that map while
 * making its record. Sizes are reduced to whole byte counts or to none, and the finished records
 * go with the album titles to the aggregator. Authorisation calls pass straight to the source.
 */
#include "Ellesmoor/photos/PhotosLibraryEstimator.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <unordered_map>
#include <vector>

#include "Ellesmoor/photos/PhotosAggregator.h"
#include "Ellesmoor/photos/PicturesFolderSource.h"

namespace Ellesmoor {

namespace {

PhotosAssetType assetType(const SourceAsset& asset) {
    switch (asset.mediaType) {
    case PhotosMediaType::image:
        // The subtype is a bit mask, so other bits may be set beside the Live Photo one.
        return asset.mediaSubtypes & livePhotoSubtype ? PhotosAssetType::livePhoto : PhotosAssetType::photo;
    case PhotosMediaType::video: return PhotosAssetType::video;
    default: return PhotosAssetType::other;
    }
}

// The calendar year of a moment in the local time zone that was read when the estimate began.
std::optional<int64_t> localYear(std::optional<int64_t> seconds) {
    if (!seconds) return std::nullopt;
    // localtime_r need not read the zone settings itself, which is why estimate calls tzset before
    // any record is made.
    const time_t moment = static_cast<time_t>(*seconds);
    struct tm local {};
    if (!::localtime_r(&moment, &local)) return std::nullopt; // beyond what the calendar can hold
    // tm_year counts from 1900, so 124 gives 2024; widening first keeps the addition from
    // overflowing int.
    return int64_t(local.tm_year) + 1900;
}

struct AlbumPass {
    std::unordered_map<std::string, std::string> titles;
    std::unordered_map<std::string, std::vector<std::string>> membership; // asset → its albums
};

AlbumPass readAlbums(AssetFetch& fetch) {
    AlbumPass pass;
    pass.membership.reserve(size_t(std::max<int64_t>(fetch.assetCount(), 0)));
    fetch.forEachAlbum([&](const SourceAlbum& album) {
        std::string id(album.id);
        // An asset listed twice in one album gets the id twice here; the aggregator counts each
        // distinct album once. The id is copied in this loop because the next statement moves it
        // away.
        for (const std::string& asset : album.assetIDs) pass.membership[asset].push_back(id);
        pass.titles.insert_or_assign(std::move(id), std::string(album.title.value_or("")));
    });
    return pass;
}

// Each asset is met once, so its albums are moved out of the pass.
AssetRecord recordOf(const SourceAsset& asset, AlbumPass& albums) {
    AssetRecord record;
    record.resourceSizes.reserve(asset.resources.size());
    for (const AssetResource& resource : asset.resources)
        record.resourceSizes.push_back(PhotosLibraryEstimator::resourceSize(resource));
    record.id = asset.id;
    record.type = assetType(asset);
    record.year = localYear(asset.creationTime);
    if (const auto found = albums.membership.find(record.id); found != albums.membership.end())
        record.albumIDs = std::move(found->second);
    return record;
}

} // namespace

PhotosLibraryEstimator::PhotosLibraryEstimator() : PhotosLibraryEstimator(PicturesFolderSource::standard()) {}

PhotosLibraryEstimator::PhotosLibraryEstimator(std::shared_ptr<const AssetSource> source) : source_(std::move(source)) {}

PhotosAuthorizationStatus PhotosLibraryEstimator::authorizationStatus() const { return source_->authorizationStatus(); }

PhotosAuthorizationStatus PhotosLibraryEstimator::requestAuthorization() const {
    return source_->requestAuthorization();
}

std::expected<PhotosLibraryEstimate, PhotosEstimateError> PhotosLibraryEstimator::estimate(
    std::stop_token stop, const Progress& progress) const {
    ::tzset(); // the user's time zone, once for the whole estimate
    const std::unique_ptr<AssetFetch> fetch = source_->fetch(stop);
    AlbumPass albums = readAlbums(*fetch);
    // A source may cut its reading short on a stop request, so possibly partial albums are dropped
    // here.
    if (stop.stop_requested()) return std::unexpected(PhotosEstimateError::cancelled);

    const int64_t total = fetch->assetCount();
    std::vector<AssetRecord> records;
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    records.reserve(static_cast<size_t>(std::max<int64_t>(total, 0)));
    // The walk returns nothing, so this flag tells a cancelled walk from a finished one.
    bool cancelled = false;
    fetch->forEachAsset([&](const SourceAsset& asset, int64_t index) {
        // Index 0 passes too, so a stop is noticed and (0, total) reported before the first record
        // is made.
        if (index % progressStep == 0) {
            if (stop.stop_requested()) {
                cancelled = true;
                return false;
            }
            if (progress) progress(index, total);
        }
        records.push_back(recordOf(asset, albums));
        return true;
    });
    if (cancelled) return std::unexpected(PhotosEstimateError::cancelled);
    if (progress) progress(total, total);
    return PhotosAggregator::aggregate(records, albums.titles);
}

std::optional<uint64_t> PhotosLibraryEstimator::resourceSize(const AssetResource& resource) {
    // A dataSize of 0 counts as known and is returned; only an absent or rejected one falls
    // through to fileSize.
    if (const auto size = guardedNumber(resource.dataSize)) return size;
    return guardedNumber(resource.fileSize);
}

std::optional<uint64_t> PhotosLibraryEstimator::guardedNumber(const std::optional<ResourceNumber>& value) {
    if (!value) return std::nullopt;
    if (const auto* unsignedValue = std::get_if<uint64_t>(&*value)) return *unsignedValue;
    if (const auto* signedValue = std::get_if<int64_t>(&*value)) {
        if (*signedValue < 0) return std::nullopt;
        return static_cast<uint64_t>(*signedValue);
    }
    if (const auto* floating = std::get_if<double>(&*value)) {
        // 2^64 is exact as a double, while the largest uint64_t is not, hence the strict upper
        // bound. Converting a value outside the range would be undefined behaviour. 4096.0 gives
        // 4096; 4096.5, -1.0 and infinity give none.
        constexpr double twoTo64 = 18446744073709551616.0;
        const double number = *floating;
        if (std::isnan(number) || number < 0 || number >= twoTo64 || std::floor(number) != number) return std::nullopt;
        return static_cast<uint64_t>(number);
    }
    return std::nullopt; // booleans and values that are no number
}

} // namespace Ellesmoor
