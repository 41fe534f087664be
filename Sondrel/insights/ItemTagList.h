#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "Sondrel/insights/ItemTag.h"

namespace Sondrel {

// The tags of one listed item, in display order, four bits a tag in one word. Lists hold millions of rows
// and most rows have no tag: a vector would cost three words a row to hold nothing.
class ItemTagList {
public:
    // Every tag once, and room to spare.
    static constexpr size_t capacity = 15;

    class Iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = ItemTag;
        using difference_type = std::ptrdiff_t;
        using reference = ItemTag;
        using pointer = void;

        Iterator() = default;
        ItemTag operator*() const { return tagAt(bits_, index_); }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        friend class ItemTagList;
        Iterator(uint64_t bits, size_t index) : bits_(bits), index_(index) {}
        uint64_t bits_ = 0;
        size_t index_ = 0;
    };

    ItemTagList() = default;
    ItemTagList(std::initializer_list<ItemTag> tags);
    // Implicit: the tag functions give vectors, and rows take them as they come.
    ItemTagList(const std::vector<ItemTag>& tags); // NOLINT(google-explicit-constructor)

    size_t size() const { return size_t(bits_ >> countShift); }
    bool empty() const { return size() == 0; }
    ItemTag operator[](size_t index) const { return tagAt(bits_, index); }
    ItemTag front() const { return (*this)[0]; }
    Iterator begin() const { return {bits_, 0}; }
    Iterator end() const { return {bits_, size()}; }

    // Both throw std::length_error when the list is full.
    void push_back(ItemTag tag);
    void push_front(ItemTag tag);
    void clear() { bits_ = 0; }

    std::vector<ItemTag> toVector() const;

    bool operator==(const ItemTagList&) const = default;

private:
    static constexpr unsigned countShift = 60;
    static constexpr uint64_t tagMask = 0xF;

    static ItemTag tagAt(uint64_t bits, size_t index) { return ItemTag((bits >> (4 * index)) & tagMask); }
    void setSize(size_t count);

    uint64_t bits_ = 0; // tag i in bits 4i to 4i + 3, the count in the top four bits
};

} // namespace Sondrel
