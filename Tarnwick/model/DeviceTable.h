#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace Tarnwick {

// The distinct device numbers of one scan, each with a 16-bit index into `devices`.
struct DeviceTable {
    std::vector<int32_t> devices;
    std::unordered_map<int32_t, uint16_t> lookup;

    static constexpr size_t maxDevices = 65'535;

    DeviceTable() = default;
    // Repeats are dropped, the first occurrence fixing the index. Distinct numbers past maxDevices
    // are dropped too; saved-scan readers refuse such lists before they get here.
    explicit DeviceTable(std::span<const int32_t> deviceList);

    // The index of `device`, appended when new; nothing when the table is full.
    std::optional<uint16_t> index(int32_t device);

    size_t count() const { return devices.size(); }
    int32_t device(uint16_t index) const { return devices[index]; }

    bool operator==(const DeviceTable& other) const { return devices == other.devices; }
};

} // namespace Tarnwick
