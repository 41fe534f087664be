#pragma once

#include <cstdint>
#include <optional>

#include "Tarnwick/model/values/ItemCategory.h"

namespace Sondrel {

// One part of the storage bar; no category means the used space no category accounts for.
struct StorageSegment {
    std::optional<Tarnwick::ItemCategory> category;
    uint64_t bytes = 0;

    // The category's raw value, or -1 for the rest.
    int id() const { return category ? int(*category) : -1; }

    bool operator==(const StorageSegment&) const = default;
};

} // namespace Sondrel
