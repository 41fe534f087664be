/*
 * Converts a sort key to and from a JSON object with a single case key, by enum value when writing
 * and by name position when reading.
 */
#include "Tarnwick/model/SortKey.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

namespace {

// Must keep the order of the SortKey enumerators, because indexes are cast both ways: allocated is
// 2 and so is its name.
constexpr std::array<std::string_view, 7> caseNames{"name", "size", "allocated", "items", "modified", "added", "kind"};

} // namespace

nlohmann::json sortKeyToJson(SortKey key) { return json::oneKeyCase(caseNames[static_cast<size_t>(key)]); }

std::expected<SortKey, JsonError> sortKeyFromJson(const nlohmann::json& value) {
    auto found = json::readOneKeyCase(value, {"name", "size", "allocated", "items", "modified", "added", "kind"});
    if (!found) return std::unexpected(found.error());
    for (size_t i = 0; i < caseNames.size(); ++i)
        if (found->name == caseNames[i]) return static_cast<SortKey>(i);
    return std::unexpected(JsonError::typeMismatch(std::string(json::oneKeyMessage)));
}

} // namespace Tarnwick
