/*
 * Compares failed entries and splits a listing into its read and its failed items, copying them so
 * that the listing stays unchanged.
 */
#include "Tarnwick/scan/ListedEntry.h"

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

bool ListedEntry::Failed::operator==(const Failed& other) const {
    return error == other.error && text::canonicallyEqual(name, other.name);
}

std::vector<RawEntry> rawEntries(std::span<const ListedEntry> entries) {
    std::vector<RawEntry> result;
    // raw() is null for a failed item, so read, failed, read gives two values.
    for (const ListedEntry& entry : entries)
        if (const RawEntry* raw = entry.raw()) result.push_back(*raw);
    return result;
}

std::vector<ListedEntry::Failed> failedEntries(std::span<const ListedEntry> entries) {
    std::vector<ListedEntry::Failed> result;
    for (const ListedEntry& entry : entries)
        if (const ListedEntry::Failed* failed = entry.failure()) result.push_back(*failed);
    return result;
}

} // namespace Tarnwick
