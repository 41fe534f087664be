#pragma once

#include <string>

#include "Tarnwick/scan/MountTable.h"

namespace Tarnwick {

// The mounts of this process from the kernel's mountinfo table, read afresh at every call, in the
// kernel's order; an unreadable table gives none. No mount point is examined: one dead network
// mount anywhere would stall every caller.
struct SystemMountTable final : MountTable {
    std::string mountInfoPath = "/proc/self/mountinfo";

    SystemMountTable() = default;
    explicit SystemMountTable(std::string mountInfoPath) : mountInfoPath(std::move(mountInfoPath)) {}

    std::vector<MountEntry> mounts() const override;
};

} // namespace Tarnwick
