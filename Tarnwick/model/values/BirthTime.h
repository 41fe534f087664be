#pragma once

#include <cstdint>
#include <optional>

#include "Tarnwick/model/values/FileTimestamp.h"

namespace Tarnwick {

// A birth time as a file system gives it, or as a scan recorded it. Several file systems
// (overlayfs among them) give exactly 0 for one they do not keep, and scans saved before that was
// known hold it: that is no date at all, not the first second of 1970.
inline std::optional<FileTimestamp> knownBirthTime(int64_t seconds, int64_t nanoseconds) {
    if (seconds == 0 && nanoseconds == 0) return std::nullopt;
    return FileTimestamp::narrowing(seconds, nanoseconds);
}

inline std::optional<FileTimestamp> knownBirthTime(std::optional<FileTimestamp> recorded) {
    if (!recorded) return std::nullopt;
    return knownBirthTime(recorded->seconds, recorded->nanoseconds);
}

} // namespace Tarnwick
