#pragma once

#include <span>
#include <string_view>

#include "Tarnwick/scan/VolumeInfo.h"

namespace Tarnwick {

// The volume whose mount holds `path`: the one mounted at the longest folder that is `path` or one
// of its parents, compared as exact bytes; nothing when none is. A path reached through a link is
// not resolved: pass the path the scan walked.
const VolumeInfo* volumeHolding(std::span<const VolumeInfo> volumes, std::string_view path);

} // namespace Tarnwick
