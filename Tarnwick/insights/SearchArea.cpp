/*
 * Writes the set as a bare JSON integer and reads it back, handing a failed integer read on as the
 * error.
 */
#include "Tarnwick/insights/SearchArea.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json SearchArea::toJson() const { return rawValue; }

std::expected<SearchArea, JsonError> SearchArea::fromJson(const nlohmann::json& value) {
    auto raw = json::readInteger<int64_t>(value);
    if (!raw) return std::unexpected(raw.error());
    return SearchArea(*raw);
}

} // namespace Tarnwick
