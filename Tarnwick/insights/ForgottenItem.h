#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace Tarnwick {

// A big file neither changed nor used for a long time.
struct ForgottenItem {
    int32_t node = 0;
    // The last-used date, or the modification date when no last-used date was known.
    std::optional<std::chrono::system_clock::time_point> lastUsed;
    bool usedModifiedFallback = false;

    bool operator==(const ForgottenItem&) const = default;
};

} // namespace Tarnwick
