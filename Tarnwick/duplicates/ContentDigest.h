#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarnwick {

// The digest of a file's content, or of its sampled ends; 32 bytes for SHA-256.
struct ContentDigest {
    std::vector<uint8_t> bytes;

    // Lower-case hexadecimal.
    std::string hex() const;

    bool operator==(const ContentDigest&) const = default;
    auto operator<=>(const ContentDigest&) const = default;
};

} // namespace Tarnwick

// The length first, then every byte in order.
template <>
struct std::hash<Tarnwick::ContentDigest> {
    size_t operator()(const Tarnwick::ContentDigest& digest) const noexcept {
        size_t value = std::hash<size_t>{}(digest.bytes.size());
        for (const uint8_t byte : digest.bytes) value = value * 1099511628211ull ^ byte;
        return value;
    }
};
