#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/model/values/EntryKind.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/FileTimestamp.h"

namespace Tarnwick {

// Everything a scan needs to know about one listed item. `name` holds the exact bytes of the
// file-system name; it is repaired only where it is shown.
struct RawEntry {
    std::string name;
    EntryKind kind = EntryKind::file;
    uint64_t logicalSize = 0;
    uint64_t dataLength = 0;
    uint64_t allocatedSize = 0;
    FileIdentity identity;
    uint32_t linkCount = 1;
    FileTimestamp modified;
    std::optional<FileTimestamp> added;
    Residency residency = Residency::local;
    std::optional<bool> mayShareStorage;
    bool isMountPoint = false;
    bool isFirmlink = false;
    std::optional<uint64_t> fullCloneID;

    // Names compare by canonical equivalence; every other field by value.
    bool operator==(const RawEntry& other) const;
};

} // namespace Tarnwick
