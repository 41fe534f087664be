#include "Tarnwick/search/SubstringFinder.h"

#include <bit>
#include <cstring>

namespace Tarnwick {

namespace {

constexpr uint64_t lowBits = 0x0101010101010101ull;
constexpr uint64_t highBits = 0x8080808080808080ull;

uint64_t loadLittleEndian(const uint8_t* at) {
    uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
    return word;
}

// The high bit of every zero byte is set; a byte above a zero one may be marked too, none is missed.
uint64_t zeroBytes(uint64_t word) { return (word - lowBits) & ~word & highBits; }

bool matchesAt(const uint8_t* at, std::span<const uint8_t> needle) {
    return std::memcmp(at, needle.data(), needle.size()) == 0;
}

} // namespace

size_t findSubstring(std::span<const uint8_t> haystack, size_t from, std::span<const uint8_t> needle) {
    const size_t n = haystack.size();
    const size_t m = needle.size();
    if (m == 0 || from > n || m > n - from) return notFound;
    const uint8_t* bytes = haystack.data();
    const uint64_t first = lowBits * needle.front();
    const uint64_t last = lowBits * needle.back();
    // A word can be read at the needle's last position while from + m - 1 + 8 <= n.
    for (; from + m + 7 <= n; from += 8) {
        uint64_t marked = zeroBytes(loadLittleEndian(bytes + from) ^ first) &
                          zeroBytes(loadLittleEndian(bytes + from + m - 1) ^ last);
        while (marked != 0) {
            const size_t at = from + size_t(std::countr_zero(marked)) / 8;
            if (matchesAt(bytes + at, needle)) return at;
            marked &= marked - 1;
        }
    }
    for (; from + m <= n; ++from) {
        if (matchesAt(bytes + from, needle)) return from;
    }
    return notFound;
}

} // namespace Tarnwick
