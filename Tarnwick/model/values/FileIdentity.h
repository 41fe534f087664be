/*
 * Identifies a file by device and inode together, usable as a key in ordered and hashed
 * containers.
 */
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// One file, however many paths lead to it.
struct FileIdentity {
    int32_t device = 0;
    uint64_t inode = 0;

    auto operator<=>(const FileIdentity&) const = default;

    nlohmann::json toJson() const;
    static std::expected<FileIdentity, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::FileIdentity> {
    size_t operator()(const Tarnwick::FileIdentity& identity) const noexcept {
        // The cast keeps a negative device from spreading its sign: -1 alters just the low 32
        // bits.
        const uint64_t mixed = identity.inode * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(identity.device);
        // Folds high bits into the low ones, which hash tables often pick buckets by.
        return static_cast<size_t>(mixed ^ (mixed >> 29));
    }
};
