#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Ellesmoor/photos/AlbumTotal.h"
#include "Ellesmoor/photos/LargestPhotosItem.h"
#include "Ellesmoor/photos/PhotosAssetType.h"

namespace Ellesmoor {

// How much space a photo library takes. Byte sums wrap at 2^64.
struct PhotosLibraryEstimate {
    int64_t assetCount = 0;
    uint64_t knownBytes = 0;
    int64_t unknownSizeCount = 0; // resources, not assets, whose size could not be read
    std::unordered_map<PhotosAssetType, uint64_t> byType; // every type that occurs, even with 0 bytes
    std::unordered_map<int64_t, uint64_t> byYear;         // every year that occurs
    std::vector<AlbumTotal> albums;                       // bytes descending, then id ascending
    std::vector<LargestPhotosItem> largest;               // at most 50, in the same order

    bool operator==(const PhotosLibraryEstimate&) const = default;
};

} // namespace Ellesmoor
