#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

// One folder of `count` files as a scan would find it: log-normal sizes (median about 30 KB), names
// "item<i>" with extensions drawn from a mix of common types (some without one), modification times
// spread over ten years. The same seed gives the same folder.
namespace SyntheticFolder {

inline std::shared_ptr<const Tarnwick::ScanTree> make(int64_t count, uint32_t seed = 20261216) {
    static constexpr std::array<std::string_view, 16> extensions{
        ".jpg", ".png", ".txt", ".pdf", ".mp4", ".mov", ".zip", ".json", ".cpp", ".h", ".log", "", ".JPG", ".docx",
        ".mp3", ".dmg"};
    std::mt19937_64 random(seed);
    std::lognormal_distribution<double> sizes(std::log(30'000.0), 2.0);
    std::uniform_int_distribution<size_t> pick(0, extensions.size() - 1);
    std::uniform_int_distribution<int64_t> seconds(1'480'000'000, 1'795'000'000);
    std::vector<Tarnwick::RawEntry> entries;
    entries.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        Tarnwick::RawEntry entry;
        entry.name = "item" + std::to_string(i);
        entry.name += extensions[pick(random)];
        entry.logicalSize = uint64_t(std::min(sizes(random), 1e12));
        entry.dataLength = entry.logicalSize;
        entry.allocatedSize = (entry.logicalSize + 4095) / 4096 * 4096;
        entry.identity = {1, uint64_t(i + 2)};
        entry.modified = {seconds(random), 0};
        entries.push_back(std::move(entry));
    }
    Tarnwick::ScanTreeBuilder builder("/synthetic", 1, 1, {});
    builder.appendEntries(0, entries);
    entries = {};
    return std::make_shared<const Tarnwick::ScanTree>(std::move(builder));
}

} // namespace SyntheticFolder
