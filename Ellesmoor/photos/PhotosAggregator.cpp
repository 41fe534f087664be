#include "Ellesmoor/photos/PhotosAggregator.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace Ellesmoor::PhotosAggregator {

namespace {

struct AlbumStatistics {
    uint64_t bytes = 0;
    int64_t items = 0;
};

// Views into the records, which outlive the aggregation: no name is copied until it is kept.
struct SizedItem {
    uint64_t bytes;
    std::string_view id;
};

// Largest first; equal sizes by identifier in byte order.
bool isBefore(uint64_t bytes, std::string_view id, uint64_t otherBytes, std::string_view otherID) {
    return bytes != otherBytes ? bytes > otherBytes : id < otherID;
}

uint64_t knownBytesOf(const AssetRecord& record, int64_t& unknownSizeCount) {
    uint64_t bytes = 0; // wraps, as every byte sum here
    for (const std::optional<uint64_t>& size : record.resourceSizes) {
        if (size) {
            bytes += *size;
        } else {
            ++unknownSizeCount;
        }
    }
    return bytes;
}

// Each distinct album of the record once. Assets sit in a handful of albums, where comparing with
// the earlier ones is cheaper than a set.
template <typename Each>
void forEachDistinctAlbum(const std::vector<std::string>& albumIDs, Each&& each) {
    constexpr size_t fewAlbums = 16;
    if (albumIDs.size() <= fewAlbums) {
        for (size_t i = 0; i < albumIDs.size(); ++i)
            if (std::find(albumIDs.begin(), albumIDs.begin() + i, albumIDs[i]) == albumIDs.begin() + i) each(albumIDs[i]);
        return;
    }
    std::unordered_set<std::string_view> seen;
    for (const std::string& id : albumIDs)
        if (seen.insert(id).second) each(id);
}

} // namespace

PhotosLibraryEstimate aggregate(std::span<const AssetRecord> records,
                                const std::unordered_map<std::string, std::string>& albumTitles) {
    PhotosLibraryEstimate estimate;
    std::array<std::optional<uint64_t>, allPhotosAssetTypes.size()> byType;
    std::unordered_map<std::string_view, AlbumStatistics> albums;
    std::vector<SizedItem> largest;
    largest.reserve(records.size());

    for (const AssetRecord& record : records) {
        const uint64_t bytes = knownBytesOf(record, estimate.unknownSizeCount);
        std::optional<uint64_t>& typeBytes = byType[static_cast<size_t>(record.type)];
        typeBytes = typeBytes.value_or(0) + bytes;
        if (record.year) estimate.byYear[*record.year] += bytes;
        estimate.knownBytes += bytes;
        forEachDistinctAlbum(record.albumIDs, [&](std::string_view album) {
            AlbumStatistics& statistics = albums[album];
            statistics.bytes += bytes;
            statistics.items += 1;
        });
        largest.push_back({bytes, record.id});
    }

    estimate.assetCount = static_cast<int64_t>(records.size());
    for (const PhotosAssetType type : allPhotosAssetTypes)
        if (const auto bytes = byType[static_cast<size_t>(type)]) estimate.byType.emplace(type, *bytes);

    estimate.albums.reserve(albums.size());
    for (const auto& [id, statistics] : albums) {
        const auto title = albumTitles.find(std::string(id));
        estimate.albums.push_back(AlbumTotal{std::string(id), title != albumTitles.end() ? title->second : std::string(),
                                             statistics.bytes, statistics.items});
    }
    std::ranges::sort(estimate.albums, [](const AlbumTotal& a, const AlbumTotal& b) {
        return isBefore(a.bytes, a.id, b.bytes, b.id);
    });

    // Only the first few of the whole order are kept, so only they are put in order.
    const auto kept = static_cast<ptrdiff_t>(std::min<size_t>(largest.size(), largestLimit));
    std::partial_sort(largest.begin(), largest.begin() + kept, largest.end(), [](const SizedItem& a, const SizedItem& b) {
        return isBefore(a.bytes, a.id, b.bytes, b.id);
    });
    estimate.largest.reserve(size_t(kept));
    for (const SizedItem& item : std::span(largest).first(size_t(kept)))
        estimate.largest.push_back(LargestPhotosItem{std::string(item.id), item.bytes});
    return estimate;
}

} // namespace Ellesmoor::PhotosAggregator
