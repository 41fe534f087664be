#pragma once

#include <memory>
#include <stop_token>

#include "Ellesmoor/photos/AssetFetch.h"
#include "Ellesmoor/photos/PhotosAuthorizationStatus.h"

namespace Ellesmoor {

// Where a photo library's albums and assets come from. Safe to call from any thread; each fetch
// belongs to its caller.
class AssetSource {
public:
    virtual ~AssetSource() = default;

    // The current decision; never asks the user.
    virtual PhotosAuthorizationStatus authorizationStatus() const = 0;
    // Asks the user where the platform does, and answers the decision.
    virtual PhotosAuthorizationStatus requestAuthorization() const = 0;
    // A reading of the library. A source whose reading is slow may cut it short once `stop` is
    // requested; the estimate fails then anyway.
    virtual std::unique_ptr<AssetFetch> fetch(std::stop_token stop) const = 0;
};

} // namespace Ellesmoor
