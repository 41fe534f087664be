#pragma once

#include <memory>

#include "Ellesmoor/photos/AssetSource.h"
#include "Ellesmoor/photos/PhotosEstimating.h"

namespace Ellesmoor {

// Reads every album and asset of a library and folds them into an estimate. Keeps nothing between
// calls: several estimates may run at once, each reading the library afresh.
class PhotosLibraryEstimator final : public PhotosEstimating {
public:
    // The user's Pictures folder.
    PhotosLibraryEstimator();
    explicit PhotosLibraryEstimator(std::shared_ptr<const AssetSource> source);

    PhotosAuthorizationStatus authorizationStatus() const override;
    PhotosAuthorizationStatus requestAuthorization() const override;
    // Looks at `stop` after the album pass and before every 500th asset, and reports progress there
    // and once at the end.
    std::expected<PhotosLibraryEstimate, PhotosEstimateError> estimate(std::stop_token stop,
                                                                      const Progress& progress) const override;

    // A resource's size: "dataSize" when it gives a size (0 included), else "fileSize", else none.
    static std::optional<uint64_t> resourceSize(const AssetResource& resource);
    // A non-negative whole number that fits 64 bits; booleans, fractions and negatives are none.
    static std::optional<uint64_t> guardedNumber(const std::optional<ResourceNumber>& value);

    static constexpr int64_t progressStep = 500;

private:
    std::shared_ptr<const AssetSource> source_;
};

} // namespace Ellesmoor
