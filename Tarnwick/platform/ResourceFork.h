#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarnwick {

// The size of an item's resource fork, or nothing when it cannot be read. Linux items have no
// resource fork (0); a path of 1000 bytes or more is refused as it is on systems that have one.
std::optional<uint64_t> resourceForkSize(const std::string& path);

} // namespace Tarnwick
