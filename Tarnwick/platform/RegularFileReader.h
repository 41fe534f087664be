#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace Tarnwick {

// Reads an outside file without trusting it: a final symbolic link is not followed, anything but
// a regular file is refused (EINVAL), and a file larger than maxBytes is refused (EFBIG).
// The error is an errno value.
std::expected<std::string, int> readRegularFile(const std::string& path, size_t maxBytes);

} // namespace Tarnwick
