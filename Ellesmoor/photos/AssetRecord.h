#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Ellesmoor/photos/PhotosAssetType.h"

namespace Ellesmoor {

// What an estimate learned of one asset.
struct AssetRecord {
    std::string id; // the asset's identifier in its library
    PhotosAssetType type = PhotosAssetType::other;
    std::optional<int64_t> year;       // of its creation, in local time; none without a creation date
    std::vector<std::string> albumIDs; // the albums holding it, in the order found
    // One per resource, in the library's order; none where a size could not be read.
    std::vector<std::optional<uint64_t>> resourceSizes;

    bool operator==(const AssetRecord&) const = default;
};

} // namespace Ellesmoor
