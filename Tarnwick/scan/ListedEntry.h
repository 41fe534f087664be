#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/scan/ListingError.h"

namespace Tarnwick {

// What a lister returns for one item of a folder: the item as read, or its name and why it could
// not be read. A failed item keeps its place in the listing.
struct ListedEntry {
    struct Failed {
        std::string name; // exact bytes, or "?" when even the name could not be read
        ListingError error;

        // Names compare as text (canonically equivalent), errors by value.
        bool operator==(const Failed& other) const;
    };

    std::variant<RawEntry, Failed> value;

    static ListedEntry entry(RawEntry raw) { return ListedEntry{std::move(raw)}; }
    static ListedEntry failed(std::string name, ListingError error) {
        return ListedEntry{Failed{std::move(name), error}};
    }

    const RawEntry* raw() const { return std::get_if<RawEntry>(&value); }
    RawEntry* raw() { return std::get_if<RawEntry>(&value); }
    const Failed* failure() const { return std::get_if<Failed>(&value); }

    bool operator==(const ListedEntry&) const = default;
};

// The entries of one listing at a time, with room kept for the next: a scan's worker lists folder
// after folder into one of these, so that entries and the room of their names are made once
// rather than for every folder. Only the first size() entries belong to the current listing.
class ListedEntries {
public:
    ListedEntries() = default;
    explicit ListedEntries(std::vector<ListedEntry> entries) : slots_(std::move(entries)), size_(slots_.size()) {}

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<ListedEntry> entries() { return {slots_.data(), size_}; }
    std::span<const ListedEntry> entries() const { return {slots_.data(), size_}; }
    ListedEntry& operator[](size_t index) { return slots_[index]; }
    const ListedEntry& operator[](size_t index) const { return slots_[index]; }
    ListedEntry* begin() { return slots_.data(); }
    ListedEntry* end() { return slots_.data() + size_; }
    const ListedEntry* begin() const { return slots_.data(); }
    const ListedEntry* end() const { return slots_.data() + size_; }

    // A new last entry that may still hold what an earlier listing left in it: the caller
    // overwrites all of it.
    ListedEntry& appendSlot() {
        if (size_ == slots_.size()) slots_.emplace_back();
        return slots_[size_++];
    }
    void append(ListedEntry&& entry) {
        if (size_ == slots_.size()) {
            slots_.push_back(std::move(entry));
        } else {
            slots_[size_] = std::move(entry);
        }
        ++size_;
    }
    // Whether appendSlot would give an entry of an earlier listing rather than new room.
    bool hasSpareSlot() const { return size_ < slots_.size(); }

    // Room for `count` entries in all, made at once.
    void reserve(size_t count) { slots_.reserve(count); }
    size_t capacity() const { return slots_.capacity(); }

    // No entries; the room stays, unless it is for more than `keptRoom` entries.
    void clear(size_t keptRoom = SIZE_MAX) {
        size_ = 0;
        if (slots_.capacity() > keptRoom) slots_ = {};
    }

    // The entries as a vector of their own.
    std::vector<ListedEntry> take() {
        std::vector<ListedEntry> entries = std::move(slots_);
        entries.resize(size_);
        slots_ = {};
        size_ = 0;
        return entries;
    }

private:
    std::vector<ListedEntry> slots_; // in use up to size_, room after it
    size_t size_ = 0;
};

// The RawEntry values of all read items, in listing order.
std::vector<RawEntry> rawEntries(std::span<const ListedEntry> entries);

// The (name, error) pairs of all failed items, in listing order.
std::vector<ListedEntry::Failed> failedEntries(std::span<const ListedEntry> entries);

} // namespace Tarnwick
