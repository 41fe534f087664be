#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Ellesmoor/photos/PhotosLibraryEstimate.h"

namespace Sondrel {

// The texts and table rows of the Photos screen, worked out from a finished estimate.
struct PhotosScreenModel {
    struct Row {
        QString title;
        QString value;
        bool operator==(const Row&) const = default;
    };

    Ellesmoor::PhotosLibraryEstimate estimate;
    bool binary = false;

    QString itemCountText() const;
    std::optional<QString> unknownSizeText() const;
    // Kinds in their fixed order (photo, video, live photo, other), empty kinds left out.
    std::vector<Row> kindRows() const;
    // Newest year first, every year, titles in plain digits.
    std::vector<Row> yearRows() const;
    // The ten largest albums; titles repeat freely, an empty one reads "Untitled album".
    std::vector<Row> albumRows() const;
};

} // namespace Sondrel
