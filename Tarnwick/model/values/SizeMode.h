#pragma once

#include <cstdint>
#include <expected>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Which of a node's sizes a screen shows: logical bytes, bytes allocated here, or cloud-only bytes.
enum class SizeMode : uint8_t { logical, allocated, cloud };

nlohmann::json sizeModeToJson(SizeMode mode);
std::expected<SizeMode, JsonError> sizeModeFromJson(const nlohmann::json& value);

} // namespace Tarnwick
