/*
 * Stores a size pair as a JSON object of two unsigned 64-bit integers. Reading takes logical first
 * and returns the first failure, so a pair is never half filled.
 */
#include "Tarnwick/model/values/SizePair.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json SizePair::toJson() const { return {{"logical", logical}, {"allocated", allocated}}; }

std::expected<SizePair, JsonError> SizePair::fromJson(const nlohmann::json& value) {
    auto logical = json::readInteger<uint64_t>(value, "logical");
    if (!logical) return std::unexpected(logical.error());
    auto allocated = json::readInteger<uint64_t>(value, "allocated");
    if (!allocated) return std::unexpected(allocated.error());
    return SizePair{*logical, *allocated};
}

} // namespace Tarnwick
