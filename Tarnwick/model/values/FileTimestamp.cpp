/*
 * Converts timestamps to and from floating-point seconds and a two-member JSON object.
 */
#include "Tarnwick/model/values/FileTimestamp.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

FileTimestamp FileTimestamp::fromDate(double secondsSince1970) {
    // Rounding down, not toward zero, keeps the fraction positive before 1970: -0.25 becomes -1
    // second and 750,000,000 nanoseconds.
    const double whole = std::floor(secondsSince1970);
    const double fraction = std::round((secondsSince1970 - whole) * 1'000'000'000.0);
    const double clamped = std::clamp(fraction, 0.0, 999'999'999.0);
    return FileTimestamp(static_cast<int64_t>(whole), static_cast<int32_t>(clamped));
}

// Present-day dates have steps of about 240 nanoseconds in a double, so a trip through here and
// fromDate can change the nanoseconds.
double FileTimestamp::date() const {
    return static_cast<double>(nanoseconds) / 1e9 + static_cast<double>(seconds);
}

nlohmann::json FileTimestamp::toJson() const { return {{"seconds", seconds}, {"nanoseconds", nanoseconds}}; }

std::expected<FileTimestamp, JsonError> FileTimestamp::fromJson(const nlohmann::json& value) {
    auto seconds = json::readInteger<int64_t>(value, "seconds");
    if (!seconds) return std::unexpected(seconds.error());
    auto nanoseconds = json::readInteger<int32_t>(value, "nanoseconds");
    if (!nanoseconds) return std::unexpected(nanoseconds.error());
    return FileTimestamp(*seconds, *nanoseconds);
}

} // namespace Tarnwick
