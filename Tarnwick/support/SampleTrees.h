#pragma once

#include <optional>

#include "Tarnwick/model/ItemCategory.h"
#include "Tarnwick/model/RawEntry.h"

// The made-up home folder of the sample-data mode.
namespace Tarnwick::SampleTrees {

// Sample files carry their category in the low three bits of their inode number; other kinds have none.
std::optional<ItemCategory> fileCategory(const RawEntry& entry);

} // namespace Tarnwick::SampleTrees
