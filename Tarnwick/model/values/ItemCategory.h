#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Every item's bytes count in exactly one category. Raw values are stored in saved scans.
enum class ItemCategory : uint8_t {
    developer = 0,
    apps = 1,
    videoAudio = 2,
    photosImages = 3,
    documents = 4,
    installersArchives = 5,
    other = 6,
    system = 7,
};

inline constexpr std::array<ItemCategory, 8> allItemCategories{
    ItemCategory::developer, ItemCategory::apps,  ItemCategory::videoAudio, ItemCategory::photosImages,
    ItemCategory::documents, ItemCategory::installersArchives, ItemCategory::other, ItemCategory::system,
};

// Byte columns that may hold no category use this value.
inline constexpr uint8_t noCategoryRawValue = 255;

constexpr std::optional<ItemCategory> itemCategoryFromRaw(uint8_t raw) {
    if (raw > 7) return std::nullopt;
    return static_cast<ItemCategory>(raw);
}

constexpr uint8_t rawValue(ItemCategory category) { return static_cast<uint8_t>(category); }

nlohmann::json itemCategoryToJson(ItemCategory category);
std::expected<ItemCategory, JsonError> itemCategoryFromJson(const nlohmann::json& value);

} // namespace Tarnwick
