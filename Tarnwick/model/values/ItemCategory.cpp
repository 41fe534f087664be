/*
 * Stores a category in JSON as its raw number and reads it back, passing on a failed integer read
 * unchanged.
 */
#include "Tarnwick/model/values/ItemCategory.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json itemCategoryToJson(ItemCategory category) { return rawValue(category); }

std::expected<ItemCategory, JsonError> itemCategoryFromJson(const nlohmann::json& value) {
    auto raw = json::readInteger<uint8_t>(value);
    if (!raw) return std::unexpected(raw.error());
    const auto category = itemCategoryFromRaw(*raw);
    // Anything above 7 fails here, including the 255 that byte columns use for no category.
    if (!category)
        return std::unexpected(JsonError::dataCorrupted("Cannot initialize ItemCategory from invalid UInt8 value " +
                                                        std::to_string(*raw)));
    return *category;
}

} // namespace Tarnwick
