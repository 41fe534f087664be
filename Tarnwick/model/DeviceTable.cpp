/*
 * Numbers distinct devices in order of first appearance, so 7, 7, 9 gives 7 index 0 and 9 index 1.
 */
#include "Tarnwick/model/DeviceTable.h"

namespace Tarnwick {

DeviceTable::DeviceTable(std::span<const int32_t> deviceList) {
    for (int32_t device : deviceList) {
        if (!index(device)) break;
    }
}

std::optional<uint16_t> DeviceTable::index(int32_t device) {
    if (const auto found = lookup.find(device); found != lookup.end()) return found->second;
    // Comes after the lookup, so a known device still gets its index from a full table.
    if (devices.size() >= maxDevices) return std::nullopt;
    const auto newIndex = static_cast<uint16_t>(devices.size());
    devices.push_back(device);
    lookup.emplace(device, newIndex);
    return newIndex;
}

} // namespace Tarnwick
