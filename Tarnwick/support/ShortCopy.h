#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tarnwick {

// Copies `count` bytes between buffers that do not overlap, where nearly every copy is short (file
// names): up to 32 bytes in registers, with two overlapping loads and stores of each width, and
// longer ones through memcpy. A scan copies every name a few times, and a library call costs more
// than such a copy.
inline void copyShort(void* to, const void* from, size_t count) {
    auto* out = static_cast<char*>(to);
    const auto* in = static_cast<const char*>(from);
    const auto copyEnds = [&]<typename Word>(Word) {
        Word first, last;
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&last, in + count - sizeof last, sizeof last);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + count - sizeof last, &last, sizeof last);
    };
    if (count > 32) {
        std::memcpy(out, in, count);
    } else if (count > 16) {
        copyEnds(uint64_t{});
        std::memcpy(out + 8, in + 8, 8);
        std::memcpy(out + count - 16, in + count - 16, 8);
    } else if (count >= 8) {
        copyEnds(uint64_t{});
    } else if (count >= 4) {
        copyEnds(uint32_t{});
    } else if (count >= 2) {
        copyEnds(uint16_t{});
    } else if (count == 1) {
        *out = *in;
    }
}

} // namespace Tarnwick
