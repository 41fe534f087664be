#pragma once

#include <cstdint>
#include <expected>

#include <nlohmann/json.hpp>

#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// The user's limits for the insight lists. Values are used as they stand, never clamped.
struct InsightSettings {
    uint64_t bigFileMinBytes = 500'000'000;
    int64_t notOpenedDays = 365;
    int64_t installerMinAgeDays = 30;
    uint64_t duplicateMinBytes = 1'000'000;
    SearchArea forgottenInclude;
    SearchArea emptyFoldersInclude;
    SearchArea largestInclude;

    bool operator==(const InsightSettings&) const = default;

    // Every key is always written, in field order.
    nlohmann::ordered_json toJson() const;
    // Absent or null keys take their defaults; a value of the wrong type or range fails the whole record.
    static std::expected<InsightSettings, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick
