#pragma once

#include <optional>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/values/ItemCategory.h"

namespace Tarnwick::SampleTrees {

// Sample files carry their category in the low three bits of their inode number; other kinds have none.
// This describes the listings of a sample scan driver, not the tree of sampleResult(), whose inodes
// are numbered one after another: a driver that replays that tree passes the tree's own categories.
// Kept beside the tree builder, which files the entries of sample listings by it.
std::optional<ItemCategory> fileCategory(const RawEntry& entry);

} // namespace Tarnwick::SampleTrees
