#pragma once

#include <cstdint>

#include <QString>

namespace Ellesmoor {
struct PhotosLibraryEstimate;
}

namespace Sondrel {

// The Photos library's size as the Overview shows it: the known bytes and a ready-made count line.
struct PhotosEstimate {
    uint64_t total = 0;
    QString detail;

    // `binary` changes nothing: neither text holds a size.
    static PhotosEstimate from(const Ellesmoor::PhotosLibraryEstimate& estimate, bool binary);

    bool operator==(const PhotosEstimate&) const = default;
};

} // namespace Sondrel
