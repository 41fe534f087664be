#pragma once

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

// The RawEntry values of all read items, in listing order.
std::vector<RawEntry> rawEntries(std::span<const ListedEntry> entries);

// The (name, error) pairs of all failed items, in listing order.
std::vector<ListedEntry::Failed> failedEntries(std::span<const ListedEntry> entries);

} // namespace Tarnwick
