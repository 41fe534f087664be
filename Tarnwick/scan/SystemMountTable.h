#pragma once

#include <string>

#include "Tarnwick/scan/MountTable.h"

namespace Tarnwick {

// The mounts of this process from the kernel's mountinfo table, read afresh at every call, in the
// kernel's order. A mount point that cannot be examined is left out; an unreadable table gives none.
struct SystemMountTable final : MountTable {
    std::string mountInfoPath = "/proc/self/mountinfo";

    SystemMountTable() = default;
    explicit SystemMountTable(std::string mountInfoPath) : mountInfoPath(std::move(mountInfoPath)) {}

    std::vector<MountEntry> mounts() const override;
};

} // namespace Tarnwick
