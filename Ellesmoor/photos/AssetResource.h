#pragma once

#include <cstdint>
#include <optional>
#include <variant>

namespace Ellesmoor {

// A value a library object gives for a key, as its storage declares it: nothing numeric
// (std::monostate), a boolean, an unsigned or signed whole number, or a floating-point number.
using ResourceNumber = std::variant<std::monostate, bool, uint64_t, int64_t, double>;

// What one resource of an asset answers about its size. A key the resource does not answer is
// absent.
struct AssetResource {
    std::optional<ResourceNumber> dataSize;
    std::optional<ResourceNumber> fileSize;
};

} // namespace Ellesmoor
