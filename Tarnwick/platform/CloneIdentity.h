#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarnwick {

// The identifier an item shares with its clones, by name relative to a folder descriptor. Linux
// file systems expose no clone identity, so the answer is always absent.
std::optional<uint64_t> fullCloneIdentity(int32_t directory, const std::string& name);

} // namespace Tarnwick
