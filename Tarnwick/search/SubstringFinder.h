#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

namespace Tarnwick {

// The first occurrence of `needle` in `haystack` at or after `from`, or `notFound`. Eight positions
// are tested at a time for the needle's first and last byte, and only those that pass are compared
// in full; the last positions, where a whole word no longer fits, are taken one at a time, so
// nothing past the buffer is ever read.
size_t findSubstring(std::span<const uint8_t> haystack, size_t from, std::span<const uint8_t> needle);

inline constexpr size_t notFound = std::numeric_limits<size_t>::max();

} // namespace Tarnwick
