/*
 * Stores an entry kind in JSON as its bare raw number. Reading takes two steps, an integer of byte
 * width and then a number that names a kind, and either failure comes back as an error value.
 */
#include "Tarnwick/model/values/EntryKind.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json entryKindToJson(EntryKind kind) { return rawValue(kind); }

std::expected<EntryKind, JsonError> entryKindFromJson(const nlohmann::json& value) {
    auto raw = json::readInteger<uint8_t>(value);
    if (!raw) return std::unexpected(raw.error());
    const auto kind = entryKindFromRaw(*raw);
    if (!kind)
        return std::unexpected(JsonError::dataCorrupted("Cannot initialize EntryKind from invalid UInt8 value " +
                                                        std::to_string(*raw)));
    return *kind;
}

} // namespace Tarnwick
