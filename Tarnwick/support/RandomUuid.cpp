/*
 * Draws 16 random bytes, fixes the version and variant bits, and writes them as hyphenated
 * hexadecimal.
 */
#include "Tarnwick/support/RandomUuid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>

namespace Tarnwick {

std::optional<std::string> randomUuidText() {
    std::array<uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    // Keeps the low six bits: 0xFF becomes 0xBF, so this group starts with 8, 9, A or B.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // the RFC 4122 variant
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens before these bytes split the 32 digits 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace Tarnwick
