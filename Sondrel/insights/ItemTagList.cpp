/*
 * Packs tags into one word, with the first tag in the lowest four bits.
 */
#include "Sondrel/insights/ItemTagList.h"

#include <stdexcept>

namespace Sondrel {

// This checks only synced, the last and highest tag; a tag added after it must take its place
// here.
static_assert(uint8_t(ItemTag::synced) < 16, "a tag no longer fits in four bits");

ItemTagList::ItemTagList(std::initializer_list<ItemTag> tags) {
    for (const ItemTag tag : tags) push_back(tag);
}

ItemTagList::ItemTagList(const std::vector<ItemTag>& tags) {
    for (const ItemTag tag : tags) push_back(tag);
}

void ItemTagList::setSize(size_t count) {
    // The old count is cleared first: going from 1 to 2 by OR alone would give 3.
    bits_ = (bits_ & ~(tagMask << countShift)) | (uint64_t(count) << countShift);
}

void ItemTagList::push_back(ItemTag tag) {
    const size_t count = size();
    if (count == capacity) throw std::length_error("ItemTagList is full");
    // Slots past the count are zero, so OR is enough: clone (5) after cloudOnly (2) turns 0x2 into
    // 0x52.
    bits_ |= uint64_t(tag) << (4 * count);
    setSize(count + 1);
}

void ItemTagList::push_front(ItemTag tag) {
    const size_t count = size();
    if (count == capacity) throw std::length_error("ItemTagList is full");
    const uint64_t tags = bits_ & ~(tagMask << countShift);
    bits_ = (tags << 4) | uint64_t(tag);
    setSize(count + 1);
}

std::vector<ItemTag> ItemTagList::toVector() const { return {begin(), end()}; }

} // namespace Sondrel
