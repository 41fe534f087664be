#pragma once

#include <optional>
#include <string>

namespace Tarnwick {

// A new version-4 UUID from the cryptographic random source, as 36 characters: upper-case
// hexadecimal digits in groups of 8, 4, 4, 4 and 12 joined by hyphens. Nothing when the random
// source fails.
std::optional<std::string> randomUuidText();

} // namespace Tarnwick
