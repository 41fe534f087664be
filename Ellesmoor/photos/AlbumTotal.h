#pragma once

#include <cstdint>
#include <string>

namespace Ellesmoor {

// One album's share of a photo library.
struct AlbumTotal {
    std::string id;
    std::string title;  // "" when the album has none
    uint64_t bytes = 0; // the known bytes of its assets
    int64_t items = 0;  // its assets

    bool operator==(const AlbumTotal&) const = default;
};

} // namespace Ellesmoor
