/*
 * Names what a directory entry is in one byte and converts it to and from that byte and JSON.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

enum class EntryKind : uint8_t {
    directory = 0,
    file = 1,
    symlink = 2,
    special = 3,
};

constexpr std::optional<EntryKind> entryKindFromRaw(uint8_t raw) {
    // 3 still gives special, 4 gives nothing; a new kind needs this bound raised with it.
    if (raw > 3) return std::nullopt;
    return static_cast<EntryKind>(raw);
}

constexpr uint8_t rawValue(EntryKind kind) { return static_cast<uint8_t>(kind); }

nlohmann::json entryKindToJson(EntryKind kind);
std::expected<EntryKind, JsonError> entryKindFromJson(const nlohmann::json& value);

} // namespace Tarnwick
