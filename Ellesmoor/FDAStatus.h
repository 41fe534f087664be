#pragma once

#include <cstdint>

namespace Ellesmoor {

// Whether the application may read the folders the system guards until the user grants access.
enum class FDAStatus : uint8_t {
    granted,      // one of the guarded folders could be listed
    notGranted,   // none could, and at least one was refused for lack of permission
    undetermined, // none could, and no refusal was for lack of permission (the folders are missing)
};

} // namespace Ellesmoor
