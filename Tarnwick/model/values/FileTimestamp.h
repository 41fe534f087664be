#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <functional>
#include <limits>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Seconds since 1970 plus the fraction in nanoseconds; ordered by seconds, then nanoseconds.
struct FileTimestamp {
    int64_t seconds = 0;
    int32_t nanoseconds = 0;

    // Stored in tree columns for a date added that is unknown.
    static constexpr int64_t unknownSeconds = std::numeric_limits<int64_t>::min();

    constexpr FileTimestamp() = default;
    constexpr FileTimestamp(int64_t seconds, int32_t nanoseconds) : seconds(seconds), nanoseconds(nanoseconds) {}
    // Narrows a full-width nanosecond count, as the system's own time values arrive.
    static constexpr FileTimestamp narrowing(int64_t seconds, int64_t nanoseconds) {
        return FileTimestamp(seconds, static_cast<int32_t>(nanoseconds));
    }
    // From seconds since 1970; a fraction that rounds up to a whole second is clamped, never carried.
    static FileTimestamp fromDate(double secondsSince1970);

    // Seconds since 1970 in double precision.
    double date() const;

    auto operator<=>(const FileTimestamp&) const = default;

    nlohmann::json toJson() const;
    static std::expected<FileTimestamp, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::FileTimestamp> {
    size_t operator()(const Tarnwick::FileTimestamp& t) const noexcept {
        return std::hash<int64_t>{}(t.seconds * 1000003 ^ t.nanoseconds);
    }
};
