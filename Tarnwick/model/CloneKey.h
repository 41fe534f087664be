#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace Tarnwick {

// Clones of one file share a key; the same clone id on two devices names two different files.
struct CloneKey {
    int32_t device = 0;
    uint64_t id = 0;

    auto operator<=>(const CloneKey&) const = default;
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::CloneKey> {
    size_t operator()(const Tarnwick::CloneKey& key) const noexcept {
        const uint64_t mixed = key.id * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.device);
        return static_cast<size_t>(mixed ^ (mixed >> 29));
    }
};
