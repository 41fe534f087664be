#pragma once

#include <span>
#include <string>
#include <unordered_map>

#include "Ellesmoor/photos/AssetRecord.h"
#include "Ellesmoor/photos/PhotosLibraryEstimate.h"

// Folds the records of a photo library into its estimate. Pure arithmetic over values.
namespace Ellesmoor::PhotosAggregator {

inline constexpr int64_t largestLimit = 50;

// `records` in the order they were read; `albumTitles` for every album seen, whether or not it
// holds any of the records.
PhotosLibraryEstimate aggregate(std::span<const AssetRecord> records,
                                const std::unordered_map<std::string, std::string>& albumTitles);

} // namespace Ellesmoor::PhotosAggregator
