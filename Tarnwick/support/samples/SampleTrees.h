#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "Tarnwick/cloud/CloudLocation.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/VolumeInfo.h"

// The made-up home folder of the sample-data mode: the same tree, volumes and cloud folder on every
// run, so that every screen can be shown and compared without a real scan.
namespace Tarnwick::SampleTrees {

// "/Users/sample".
std::string_view rootPath();

// 2026-10-26 07:33:20 UTC: the sample scan's date, and the point from which its items' ages count back.
std::chrono::system_clock::time_point sampleDate();

// The sample scan of rootPath(), built anew on every call and always equal in content.
ScanResult sampleResult();

// The startup disk and a backup drive.
const std::vector<VolumeInfo>& volumes();

// One cloud drive inside the sample home folder.
const std::vector<CloudLocation>& cloudLocations();

// Sample files carry their category in the low three bits of their inode number; other kinds have none.
// This describes the listings of a sample scan driver, not the tree of sampleResult(), whose inodes
// are numbered one after another: a driver that replays that tree passes the tree's own categories.
std::optional<ItemCategory> fileCategory(const RawEntry& entry);

} // namespace Tarnwick::SampleTrees
