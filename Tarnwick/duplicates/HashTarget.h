#pragma once

#include <cstdint>
#include <string>

#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"

namespace Tarnwick {

class ScanTree;

// A file to digest, as the scan recorded it: reading checks that the file is still this one.
struct HashTarget {
    std::string path;
    FileIdentity identity;
    uint64_t dataLength = 0;
    FileTimestamp modified;

    HashTarget() = default;
    HashTarget(std::string path, FileIdentity identity, uint64_t dataLength, FileTimestamp modified)
        : path(std::move(path)), identity(identity), dataLength(dataLength), modified(modified) {}
    // The node must be a valid node of the tree.
    HashTarget(const ScanTree& tree, int32_t node);

    bool operator==(const HashTarget&) const = default;
};

} // namespace Tarnwick
