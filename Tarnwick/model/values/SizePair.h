/*
 * Carries a logical and an allocated byte count together, so that both are added up in one step,
 * starting from zero.
 */
#pragma once

#include <cstdint>
#include <expected>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Logical and allocated bytes. Sums wrap modulo 2^64, never fail.
struct SizePair {
    uint64_t logical = 0;
    uint64_t allocated = 0;

    static constexpr SizePair zero() { return {}; }

    constexpr SizePair operator+(SizePair other) const {
        // Each count wraps by itself: 2^64 - 1 plus 1 gives 0 in logical and carries nothing into
        // allocated.
        return {logical + other.logical, allocated + other.allocated};
    }
    constexpr SizePair& operator+=(SizePair other) {
        logical += other.logical;
        allocated += other.allocated;
        return *this;
    }
    constexpr bool operator==(const SizePair&) const = default;

    nlohmann::json toJson() const;
    static std::expected<SizePair, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick
