#pragma once

#include <cstdint>
#include <string>

namespace Ellesmoor {

// One of the largest assets of a photo library.
struct LargestPhotosItem {
    std::string id;
    uint64_t bytes = 0; // its known bytes

    bool operator==(const LargestPhotosItem&) const = default;
};

} // namespace Ellesmoor
