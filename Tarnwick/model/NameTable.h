#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/ColumnVector.h"

namespace Tarnwick {

// All names of a tree in two flat arrays: the bytes, and the start of each name plus one end offset.
// Names are kept as the exact bytes they were given; reading one for display repairs invalid UTF-8.
struct NameTable {
    ColumnVector<uint8_t> bytes;
    ColumnVector<uint32_t> offsets{0};

    static constexpr uint64_t maxBytes = std::numeric_limits<uint32_t>::max();

    int64_t count() const { return static_cast<int64_t>(offsets.size()) - 1; }

    // Whether `length` more bytes still fit the 32-bit offsets.
    bool canAppend(size_t length) const { return bytes.size() + length <= maxBytes; }

    // Appends the name's bytes unchanged and returns its index, or -1 (nothing appended) when the
    // table would pass maxBytes.
    int64_t append(std::string_view name);

    // Appends name `index` of `other` byte for byte. Returns false when it does not fit.
    bool appendCopy(int64_t index, const NameTable& other);

    // The exact bytes of name `index`.
    std::string_view rawName(int64_t index) const {
        return {reinterpret_cast<const char*>(bytes.data()) + offsets[index], offsets[index + 1] - offsets[index]};
    }

    // Name `index` as text: invalid UTF-8 replaced by U+FFFD.
    std::string name(int64_t index) const;

    void reserve(size_t names, size_t nameBytes) {
        offsets.reserve(names + 1);
        bytes.reserve(nameBytes);
    }

    bool operator==(const NameTable&) const = default;
};

} // namespace Tarnwick
