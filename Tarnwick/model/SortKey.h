#pragma once

#include <cstdint>
#include <expected>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// The column a folder's children are ordered by.
enum class SortKey : uint8_t { name, size, allocated, items, modified, added, kind };

// {"size":{}} and so on; reading needs exactly one case key.
nlohmann::json sortKeyToJson(SortKey key);
std::expected<SortKey, JsonError> sortKeyFromJson(const nlohmann::json& value);

} // namespace Tarnwick
