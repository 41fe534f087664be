#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace Ellesmoor {

// The kind of one asset of a photo library.
enum class PhotosAssetType : uint8_t {
    photo,     // "photo": a still image that is not a Live Photo
    video,     // "video"
    livePhoto, // "livePhoto": an image with the Live Photo subtype
    other,     // "other": audio, or media of any other kind
};

inline constexpr std::array<PhotosAssetType, 4> allPhotosAssetTypes{PhotosAssetType::photo, PhotosAssetType::video,
                                                                    PhotosAssetType::livePhoto, PhotosAssetType::other};

std::string_view rawValue(PhotosAssetType type);
// Exactly the four raw values, case-sensitive.
std::optional<PhotosAssetType> photosAssetTypeFromRaw(std::string_view raw);

} // namespace Ellesmoor

template <>
struct std::hash<Ellesmoor::PhotosAssetType> {
    size_t operator()(Ellesmoor::PhotosAssetType type) const noexcept {
        return std::hash<std::string_view>{}(Ellesmoor::rawValue(type));
    }
};
