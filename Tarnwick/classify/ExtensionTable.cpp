/*
 * Builds a lookup from extension to category: extensions of up to packedBytes go into an
 * open-addressed slot array with linear probing, longer ones into a separate map that findLong()
 * reads.
 */
#include "Tarnwick/classify/ExtensionTable.h"

#include <bit>

namespace Tarnwick {

ExtensionTable::ExtensionTable(const std::vector<std::pair<std::string, ItemCategory>>& entries) {
    // At most half full, so probes stay short and always end at an empty slot.
    const size_t capacity = std::bit_ceil(std::max<size_t>(16, entries.size() * 2));
    slots_.resize(capacity);
    // The capacity is a power of two, so masking wraps an index: 20 entries give 64 slots and mask
    // 63.
    mask_ = capacity - 1;
    for (const auto& [extension, category] : entries) {
        ++count_;
        if (extension.size() > packedBytes) {
            long_.emplace(extension, category);
            continue;
        }
        const Key key = Key::of(extension);
        size_t index = slotOf(key);
        while (slots_[index].used) index = (index + 1) & mask_;
        slots_[index] = {key, category, true};
    }
}

std::optional<ItemCategory> ExtensionTable::findLong(std::string_view extension) const {
    const auto found = long_.find(extension);
    if (found == long_.end()) return std::nullopt;
    return found->second;
}

} // namespace Tarnwick
