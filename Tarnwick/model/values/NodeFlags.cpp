/*
 * Stores a flag set in JSON as its plain 16-bit number; the two internal bits are neither masked
 * on writing nor on reading.
 */
#include "Tarnwick/model/values/NodeFlags.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json NodeFlags::toJson() const { return rawValue; }

std::expected<NodeFlags, JsonError> NodeFlags::fromJson(const nlohmann::json& value) {
    auto raw = json::readInteger<uint16_t>(value);
    if (!raw) return std::unexpected(raw.error());
    return NodeFlags(*raw);
}

} // namespace Tarnwick
