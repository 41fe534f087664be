#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Tarnwick {

// Where a saved scan is read from: bytes in memory or an open file. Readers ask for exact ranges
// so that each column lands straight in its own array, and a file is never held whole in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t size() const = 0;
    // Fills `into` from `offset` on. False when the bytes could not all be read (an I/O error, or
    // fewer bytes than the size promised): the caller refuses what it was reading. Several threads
    // may read at once.
    virtual bool readAt(uint64_t offset, std::span<std::byte> into) const = 0;
};

} // namespace Tarnwick
