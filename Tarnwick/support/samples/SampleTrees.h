#pragma once

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

#include "Tarnwick/cloud/CloudLocation.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/SampleFileCategory.h"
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

} // namespace Tarnwick::SampleTrees
