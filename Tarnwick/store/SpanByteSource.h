/*
 * Serves reads from a block of memory by copying out of it, refusing a read that would pass the
 * end.
 */
#pragma once

#include <cstring>
#include <span>
#include <string_view>

#include "Tarnwick/store/ByteSource.h"

namespace Tarnwick {

// Bytes already in memory; they must outlive the source.
class SpanByteSource final : public ByteSource {
public:
    explicit SpanByteSource(std::span<const std::byte> bytes) : bytes_(bytes) {}
    explicit SpanByteSource(std::string_view bytes)
        : bytes_(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()) {}

    uint64_t size() const override { return bytes_.size(); }
    bool readAt(uint64_t offset, std::span<std::byte> into) const override {
        // Subtracting after the offset test cannot wrap. With 10 bytes, offset 8 and 4 wanted, 4 >
        // 2 refuses the read whole.
        if (offset > bytes_.size() || into.size() > bytes_.size() - offset) return false;
        if (!into.empty()) std::memcpy(into.data(), bytes_.data() + offset, into.size());
        return true;
    }

private:
    std::span<const std::byte> bytes_;
};

} // namespace Tarnwick
