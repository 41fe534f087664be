#pragma once

#include <cstdint>
#include <sys/types.h>

namespace Tarnwick {

// Device numbers are stored in the kernel's 32-bit encoding: 12 bits of major, 20 of minor.
// Every stored or compared device number is made here.
constexpr int32_t encodedDevice(uint32_t major, uint32_t minor) {
    return static_cast<int32_t>((major << 20) | (minor & 0xFFFFFu));
}

// The same encoding of a dev_t from stat.
int32_t encodedDevice(dev_t device);

} // namespace Tarnwick
