#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonError.h"

// Strict readers shared by every JSON form of the core library: integers never truncate, and
// enumerations with payloads are objects with exactly one case key.
namespace Tarnwick::json {

inline constexpr std::string_view oneKeyMessage = "Invalid number of keys found, expected one.";

// The member `key` of an object, or keyNotFound / typeMismatch.
std::expected<const nlohmann::json*, JsonError> member(const nlohmann::json& object, std::string_view key);

// A JSON integer that fits Int exactly; anything else is an error.
template <std::integral Int>
std::expected<Int, JsonError> readInteger(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto raw = value.get<uint64_t>();
        if (raw > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
            return std::unexpected(JsonError::dataCorrupted("Number " + std::to_string(raw) + " does not fit."));
        return static_cast<Int>(raw);
    }
    if (value.is_number_integer()) {
        const auto raw = value.get<int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (raw < 0) return std::unexpected(JsonError::dataCorrupted("Number " + std::to_string(raw) + " does not fit."));
            if (static_cast<uint64_t>(raw) > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
                return std::unexpected(JsonError::dataCorrupted("Number " + std::to_string(raw) + " does not fit."));
        } else {
            if (raw < static_cast<int64_t>(std::numeric_limits<Int>::min()) ||
                raw > static_cast<int64_t>(std::numeric_limits<Int>::max()))
                return std::unexpected(JsonError::dataCorrupted("Number " + std::to_string(raw) + " does not fit."));
        }
        return static_cast<Int>(raw);
    }
    if (value.is_number_float()) {
        // Only a float that holds an exact, safely representable integer of the field's range.
        const double raw = value.get<double>();
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        if (std::trunc(raw) == raw && raw >= -exactLimit && raw <= exactLimit)
            return readInteger<Int>(nlohmann::json(static_cast<int64_t>(raw)));
        return std::unexpected(JsonError::dataCorrupted("Parsed JSON number does not fit."));
    }
    return std::unexpected(JsonError::typeMismatch("Expected to decode an integer but found another type."));
}

template <std::integral Int>
std::expected<Int, JsonError> readInteger(const nlohmann::json& object, std::string_view key) {
    auto found = member(object, key);
    if (!found) return std::unexpected(found.error());
    return readInteger<Int>(**found);
}

std::expected<bool, JsonError> readBool(const nlohmann::json& object, std::string_view key);
std::expected<std::string, JsonError> readString(const nlohmann::json& object, std::string_view key);
std::expected<double, JsonError> readDouble(const nlohmann::json& object, std::string_view key);

// The case of a one-key enumeration object: the only key that names a case (other keys are
// ignored), whose value must be an object. Returns the case name and its payload object.
struct OneKeyCase {
    std::string name;
    const nlohmann::json* payload = nullptr;
};
std::expected<OneKeyCase, JsonError> readOneKeyCase(const nlohmann::json& value,
                                                    std::initializer_list<std::string_view> caseNames);

// {"name": payload}; payload defaults to an empty object.
nlohmann::json oneKeyCase(std::string_view name, nlohmann::json payload = nlohmann::json::object());

} // namespace Tarnwick::json
