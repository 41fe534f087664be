#pragma once

#include <string_view>

namespace Tarnwick {

// Names the calling thread. The kernel keeps at most 15 bytes, so longer names are cut.
void nameCurrentThread(std::string_view name);

} // namespace Tarnwick
