#pragma once

#include <cstdint>

namespace Ellesmoor {

// The user's decision about reading the photo library, with the platform's values. Passed on as it
// is; the estimator never reads it.
enum class PhotosAuthorizationStatus : int64_t {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
    limited = 4,
};

} // namespace Ellesmoor
