/*
 * Reads typed values out of a parsed JSON object, reporting a missing key or wrong type as a
 * JsonError instead of throwing. The typed readers go through member(), pass its error on
 * unchanged, and test the type before get() converts. readOneKeyCase() and oneKeyCase() are the
 * two directions of one form: an object whose single case key holds the payload.
 */
#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick::json {

std::expected<const nlohmann::json*, JsonError> member(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    const auto found = object.find(key);
    if (found == object.end()) return std::unexpected(JsonError::keyNotFound(std::string(key)));
    // Points into the caller's document, so it is valid only while that document lives and keeps
    // this member.
    return &*found;
}

std::expected<bool, JsonError> readBool(const nlohmann::json& object, std::string_view key) {
    auto found = member(object, key);
    if (!found) return std::unexpected(found.error());
    if (!(*found)->is_boolean()) return std::unexpected(JsonError::typeMismatch("Expected to decode a Bool but found another type."));
    return (*found)->get<bool>();
}

std::expected<std::string, JsonError> readString(const nlohmann::json& object, std::string_view key) {
    auto found = member(object, key);
    if (!found) return std::unexpected(found.error());
    if (!(*found)->is_string()) return std::unexpected(JsonError::typeMismatch("Expected to decode a String but found another type."));
    return (*found)->get<std::string>();
}

std::expected<double, JsonError> readDouble(const nlohmann::json& object, std::string_view key) {
    auto found = member(object, key);
    if (!found) return std::unexpected(found.error());
    // Integers pass too: 3 reads as 3.0.
    if (!(*found)->is_number()) return std::unexpected(JsonError::typeMismatch("Expected to decode a Double but found another type."));
    return (*found)->get<double>();
}

std::expected<OneKeyCase, JsonError> readOneKeyCase(const nlohmann::json& value,
                                                    std::initializer_list<std::string_view> caseNames) {
    if (!value.is_object()) return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    const nlohmann::json* payload = nullptr;
    std::string_view chosen;
    int found = 0;
    // Looks up the case names rather than walking the object's keys. With cases a and b, {"a": {},
    // "x": 1} finds one; {"a": {}, "b": {}} finds two and is refused, as is an object with
    // neither.
    for (std::string_view name : caseNames) {
        const auto it = value.find(name);
        if (it == value.end()) continue;
        ++found;
        chosen = name;
        payload = &*it;
    }
    if (found != 1) return std::unexpected(JsonError::typeMismatch(std::string(oneKeyMessage)));
    // Exactly one match guarantees that payload is set here.
    if (!payload->is_object()) return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    return OneKeyCase{std::string(chosen), payload};
}

nlohmann::json oneKeyCase(std::string_view name, nlohmann::json payload) {
    nlohmann::json object = nlohmann::json::object();
    object[std::string(name)] = std::move(payload);
    return object;
}

} // namespace Tarnwick::json
