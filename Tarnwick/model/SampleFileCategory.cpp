/*
 * Takes a file's category from its inode modulo 8, so inode 21 gives raw value 5.
 */
#include "Tarnwick/model/SampleFileCategory.h"

namespace Tarnwick::SampleTrees {

std::optional<ItemCategory> fileCategory(const RawEntry& entry) {
    if (entry.kind != EntryKind::file) return std::nullopt;
    return itemCategoryFromRaw(static_cast<uint8_t>(entry.identity.inode % 8));
}

} // namespace Tarnwick::SampleTrees
