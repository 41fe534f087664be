/*
 * Turns asset types into their text names and back; the reverse lookup compares against rawValue,
 * so both directions share one spelling.
 */
#include "Ellesmoor/photos/PhotosAssetType.h"

namespace Ellesmoor {

std::string_view rawValue(PhotosAssetType type) {
    switch (type) {
    case PhotosAssetType::photo: return "photo";
    case PhotosAssetType::video: return "video";
    case PhotosAssetType::livePhoto: return "livePhoto";
    case PhotosAssetType::other: return "other";
    }
    // Reached only by a value outside the enumerators.
    return "other";
}

std::optional<PhotosAssetType> photosAssetTypeFromRaw(std::string_view raw) {
    for (const PhotosAssetType type : allPhotosAssetTypes)
        if (rawValue(type) == raw) return type;
    return std::nullopt;
}

} // namespace Ellesmoor
