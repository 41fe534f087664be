#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Tarnwick/model/values/ItemCategory.h"

namespace Tarnwick {

// Allocated and logical bytes per category, indexed by the category's raw value. Sums wrap.
struct CategoryTotals {
    std::array<uint64_t, 8> allocated{};
    std::array<uint64_t, 8> logical{};

    void add(ItemCategory category, uint64_t logicalBytes, uint64_t allocatedBytes) {
        logical[rawValue(category)] += logicalBytes;
        allocated[rawValue(category)] += allocatedBytes;
    }

    CategoryTotals& operator+=(const CategoryTotals& other) {
        for (size_t i = 0; i < 8; ++i) {
            allocated[i] += other.allocated[i];
            logical[i] += other.logical[i];
        }
        return *this;
    }

    // Largest allocated total, then larger logical, then the lower raw value; nothing when all are zero.
    std::optional<ItemCategory> dominantCategory() const;

    bool operator==(const CategoryTotals&) const = default;
};

} // namespace Tarnwick
