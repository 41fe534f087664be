/*
 * Turns the insight limits into a JSON object and back. Reading starts from a default-constructed
 * record and overwrites a field only when its key holds a value, so the defaults come from the
 * struct's own initialisers. The first field that cannot be read ends the call with its error, and
 * the partly filled record is dropped. The key strings are spelled out once for writing and once
 * for reading, and the two must stay the same.
 */
#include "Tarnwick/insights/InsightSettings.h"

#include <string_view>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

namespace {

// Leaves `field` alone when the key is absent or null.
template <typename Int>
std::expected<void, JsonError> readField(const nlohmann::json& object, std::string_view key, Int& field) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    auto value = json::readInteger<Int>(*found);
    if (!value) return std::unexpected(value.error());
    // Assigned only after the read succeeded, so a failing value leaves the default in place.
    field = *value;
    return {};
}

} // namespace

nlohmann::ordered_json InsightSettings::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["bigFileMinBytes"] = bigFileMinBytes;
    object["notOpenedDays"] = notOpenedDays;
    object["installerMinAgeDays"] = installerMinAgeDays;
    object["duplicateMinBytes"] = duplicateMinBytes;
    // The area sets are stored as raw bits, so renumbering the SearchArea bits would change the
    // meaning of settings already saved.
    object["forgottenInclude"] = forgottenInclude.rawValue;
    object["emptyFoldersInclude"] = emptyFoldersInclude.rawValue;
    object["largestInclude"] = largestInclude.rawValue;
    return object;
}

std::expected<InsightSettings, JsonError> InsightSettings::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    // Keys not named below are ignored.
    InsightSettings settings;
    std::expected<void, JsonError> read;
    if (read = readField(value, "bigFileMinBytes", settings.bigFileMinBytes); !read) return std::unexpected(read.error());
    if (read = readField(value, "notOpenedDays", settings.notOpenedDays); !read) return std::unexpected(read.error());
    if (read = readField(value, "installerMinAgeDays", settings.installerMinAgeDays); !read)
        return std::unexpected(read.error());
    if (read = readField(value, "duplicateMinBytes", settings.duplicateMinBytes); !read)
        return std::unexpected(read.error());
    if (read = readField(value, "forgottenInclude", settings.forgottenInclude.rawValue); !read)
        return std::unexpected(read.error());
    if (read = readField(value, "emptyFoldersInclude", settings.emptyFoldersInclude.rawValue); !read)
        return std::unexpected(read.error());
    if (read = readField(value, "largestInclude", settings.largestInclude.rawValue); !read)
        return std::unexpected(read.error());
    return settings;
}

} // namespace Tarnwick
