#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tarnwick {

// Whether an item's data is on this machine, only in a cloud drive, or unknown.
enum class Residency : uint8_t { local, cloudOnly, unknown };

// The file flags of a path without following a final link, or nothing when the status call fails.
using FileFlagsReader = std::function<std::optional<uint32_t>(const std::string& path)>;

// Linux has no dataless files: the system reader answers 0 flags whenever lstat succeeds.
std::optional<uint32_t> systemFileFlags(const std::string& path);

inline constexpr uint32_t datalessFileFlag = 0x40000000;

Residency residencyOfPath(const std::string& path, const FileFlagsReader& readFlags = systemFileFlags);

} // namespace Tarnwick
