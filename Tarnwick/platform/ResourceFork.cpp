/*
 * Answers zero for paths under 1000 bytes without looking at the file system.
 */
#include "Tarnwick/platform/ResourceFork.h"

namespace Tarnwick {

std::optional<uint64_t> resourceForkSize(const std::string& path) {
    constexpr size_t longPathBytes = 1000;
    if (path.size() >= longPathBytes) return std::nullopt;
    return 0;
}

} // namespace Tarnwick
