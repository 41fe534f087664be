/*
 * Derives residency from a path's file flags, which come from a replaceable reader.
 */
#include "Tarnwick/cloud/residency/Residency.h"

#include <sys/stat.h>

namespace Tarnwick {

std::optional<uint32_t> systemFileFlags(const std::string& path) {
    struct stat status{};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    return 0u;
}

Residency residencyOfPath(const std::string& path, const FileFlagsReader& readFlags) {
    const std::optional<uint32_t> flags = readFlags(path);
    // A failed read must be told apart first: it says nothing about where the data is.
    if (!flags) return Residency::unknown;
    if (*flags & datalessFileFlag) return Residency::cloudOnly;
    return Residency::local;
}

} // namespace Tarnwick
