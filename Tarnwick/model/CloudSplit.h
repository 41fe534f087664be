#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Tarnwick/model/values/NodeFlags.h"

namespace Tarnwick {

// What of a finished tree is only in a cloud drive and what is on this machine, one element per node.
struct CloudSplit {
    // A file's logical bytes when it is in the cloud and not a further hard link; a folder's sum.
    std::vector<uint64_t> cloudBytes;
    // Nodes below the node that are in the cloud / on this machine (a folder can be both).
    std::vector<uint32_t> cloudItems;
    std::vector<uint32_t> localItems;
    // Booleans as bytes.
    std::vector<uint8_t> inCloud;
    std::vector<uint8_t> onThisMac;

    // Nothing when no node is cloud-only, of unknown residency or of unknown contents. `parents` must
    // give every node a smaller parent id (the root's is -1).
    static std::optional<CloudSplit> compute(std::span<const int32_t> parents, std::span<const NodeFlags> flags,
                                             std::span<const uint64_t> logical);

    uint64_t footprintBytes() const;

    bool operator==(const CloudSplit&) const = default;
};

} // namespace Tarnwick
