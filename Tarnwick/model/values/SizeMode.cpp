/*
 * Stores a size mode in JSON by name through the one-key case helpers, not by number, so the order
 * of the enumerators does not affect saved data.
 */
#include "Tarnwick/model/values/SizeMode.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json sizeModeToJson(SizeMode mode) {
    switch (mode) {
    case SizeMode::logical: return json::oneKeyCase("logical");
    case SizeMode::allocated: return json::oneKeyCase("allocated");
    case SizeMode::cloud: return json::oneKeyCase("cloud");
    }
    // Reached only by a value that is none of the enumerators.
    return json::oneKeyCase("logical");
}

std::expected<SizeMode, JsonError> sizeModeFromJson(const nlohmann::json& value) {
    auto found = json::readOneKeyCase(value, {"logical", "allocated", "cloud"});
    if (!found) return std::unexpected(found.error());
    if (found->name == "allocated") return SizeMode::allocated;
    if (found->name == "cloud") return SizeMode::cloud;
    // The remaining name is logical; one added to the list above needs its own test, or it would
    // read as logical.
    return SizeMode::logical;
}

} // namespace Tarnwick
