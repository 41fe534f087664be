#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Ellesmoor/photos/AssetResource.h"

namespace Ellesmoor {

// The media type of an asset, with the platform's values; any other value is possible.
enum class PhotosMediaType : int64_t { unknown = 0, image = 1, video = 2, audio = 3 };

// The subtype bit of a Live Photo.
inline constexpr uint64_t livePhotoSubtype = 0x8;

// One album of a library, seen during the album pass. The views last for the call only.
struct SourceAlbum {
    std::string_view id;
    std::optional<std::string_view> title;
    std::span<const std::string> assetIDs; // in the library's order
};

// One asset, seen during the asset pass. The views last for the call only.
struct SourceAsset {
    std::string_view id;
    PhotosMediaType mediaType = PhotosMediaType::unknown;
    uint64_t mediaSubtypes = 0;
    std::optional<int64_t> creationTime; // seconds since 1970
    std::span<const AssetResource> resources;
};

// One reading of a library, for one estimate: its albums, then its assets. Used from one thread.
class AssetFetch {
public:
    virtual ~AssetFetch() = default;

    // Every album with the assets it holds, in the library's order.
    virtual void forEachAlbum(const std::function<void(const SourceAlbum&)>& each) = 0;
    // How many assets forEachAsset walks.
    virtual int64_t assetCount() = 0;
    // The assets in order with their index from 0, until `each` answers false.
    virtual void forEachAsset(const std::function<bool(const SourceAsset&, int64_t index)>& each) = 0;
};

} // namespace Ellesmoor
