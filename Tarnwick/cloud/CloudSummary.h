#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Tarnwick/cloud/CloudLocation.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Tarnwick {

class ScanTree;

// What a finished tree says about one cloud location.
struct CloudSummary {
    CloudLocation location;
    // The location folder's own rolled-up bytes.
    SizePair total;
    // The bytes of the items below it whose data is on this machine.
    SizePair onThisMac;
    // Items other than folders that are only in the cloud or of unknown residency.
    int64_t cloudOnlyFiles = 0;
    // Folders whose contents are unknown, the location's own folder included.
    int64_t contentsUnknownFolders = 0;

    bool operator==(const CloudSummary&) const = default;

    // Nothing when the location's folder is not in the tree. Walks the subtree with an explicit
    // stack, so any depth is fine.
    static std::optional<CloudSummary> summary(const CloudLocation& location, const ScanTree& tree);

    // The summaries of the locations that are in the tree, in the given order.
    static std::vector<CloudSummary> summaries(std::span<const CloudLocation> locations, const ScanTree& tree);
};

} // namespace Tarnwick
