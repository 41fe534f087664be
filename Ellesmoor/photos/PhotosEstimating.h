#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <stop_token>

#include "Ellesmoor/photos/PhotosAuthorizationStatus.h"
#include "Ellesmoor/photos/PhotosLibraryEstimate.h"

namespace Ellesmoor {

// `failed`: the library could not be read at all. The folder-backed library never reports it (what
// it cannot read it leaves out), but another source may.
enum class PhotosEstimateError : uint8_t { cancelled, failed };

// How much space the user's photo library takes, and whether it may be read.
class PhotosEstimating {
public:
    // (done, total) in assets.
    using Progress = std::function<void(int64_t done, int64_t total)>;

    virtual ~PhotosEstimating() = default;

    virtual PhotosAuthorizationStatus authorizationStatus() const = 0;
    virtual PhotosAuthorizationStatus requestAuthorization() const = 0;
    // Runs on the calling thread and calls `progress` there. Does not check authorisation: callers
    // ask first. Fails when `stop` is requested, or with `failed`.
    virtual std::expected<PhotosLibraryEstimate, PhotosEstimateError> estimate(std::stop_token stop,
                                                                              const Progress& progress) const = 0;
};

} // namespace Ellesmoor
