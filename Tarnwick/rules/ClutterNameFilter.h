#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Tarnwick {

// A quick and certain "no" for most names that are not among a few keys, before any hashing: each
// key sets two bits of a small bitmap chosen from its length and its first and last two bytes.
// "Maybe" still needs the real lookup. Compares bytes, so it answers for names given in the form
// the keys were added in.
class ClutterNameFilter {
public:
    void add(std::string_view key) {
        const uint64_t mixed = mix(key);
        set(mixed >> 52);
        set((mixed >> 40) & (bitCount - 1));
    }

    bool mayContain(std::string_view name) const {
        const uint64_t mixed = mix(name);
        return isSet(mixed >> 52) && isSet((mixed >> 40) & (bitCount - 1));
    }

private:
    static constexpr size_t bitCount = 4096;

    static uint64_t mix(std::string_view name) {
        const size_t n = name.size();
        if (n == 0) return 0;
        const auto byte = [&](size_t i) { return uint64_t(static_cast<uint8_t>(name[i])); };
        const size_t second = n > 1 ? 1 : 0;
        const uint64_t features = (n < 255 ? n : 255) | byte(0) << 8 | byte(second) << 16 |
                                  byte(n - 1 - second) << 24 | byte(n - 1) << 32;
        return features * 0x9E3779B97F4A7C15ull;
    }

    void set(uint64_t bit) { bits_[bit / 64] |= uint64_t(1) << (bit % 64); }
    bool isSet(uint64_t bit) const { return (bits_[bit / 64] >> (bit % 64)) & 1; }

    std::array<uint64_t, bitCount / 64> bits_{};
};

} // namespace Tarnwick
