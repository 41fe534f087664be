#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Names are bytes; these turn them into text for display and matching.
namespace Tarnwick::text {

// Eight bytes at a time: names are short, and this runs for every item of a scan.
inline bool isAscii(std::string_view bytes) {
    constexpr uint64_t highBits = 0x8080808080808080ull;
    const char* at = bytes.data();
    const size_t n = bytes.size();
    if (n >= 8) {
        uint64_t seen = 0, word = 0;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, at + i, 8);
            seen |= word;
        }
        std::memcpy(&word, at + n - 8, 8);
        return ((seen | word) & highBits) == 0;
    }
    if (n >= 4) {
        uint32_t first = 0, last = 0;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + n - 4, 4);
        return ((first | last) & uint32_t(highBits)) == 0;
    }
    uint8_t seen = 0;
    for (size_t i = 0; i < n; ++i) seen |= static_cast<uint8_t>(at[i]);
    return seen < 0x80;
}
bool isValidUtf8(std::string_view bytes);

// The scalar whose encoding begins at `at` (< bytes.size()), with `length` set to its byte count;
// or -1 with `length` the byte count of the maximal ill-formed subpart there (at least 1).
int32_t decodeScalar(std::string_view bytes, size_t at, size_t& length);

// The bytes with every invalid sequence (each maximal ill-formed subpart) replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

} // namespace Tarnwick::text
