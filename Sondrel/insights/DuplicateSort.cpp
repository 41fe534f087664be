/*
 * Decides which of two duplicate groups comes first under a chosen sort, and gives each sort its
 * stored text and its translated title. Values are compared first; where they tie, or the sort has
 * none, control falls out of the switch into one shared comparison of names and ids. Lookup from
 * stored text runs through rawValue, so each spelling is written once.
 */
#include "Sondrel/insights/DuplicateSort.h"

#include <string>

#include <QCoreApplication>

#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

std::strong_ordering compareNames(const std::string& a, const std::string& b) {
    std::string keyA;
    std::string keyB;
    Tarnwick::text::appendCollationKey(a, keyA);
    Tarnwick::text::appendCollationKey(b, keyB);
    return Tarnwick::text::byteCompare(keyA, keyB);
}

bool precedesByName(const DuplicateGroupRow& a, const DuplicateGroupRow& b) {
    const std::strong_ordering names = compareNames(a.name, b.name);
    if (names != 0)
        return names < 0;
    return Tarnwick::text::byteCompare(a.id, b.id) < 0;
}

// Larger first; equal values leave the decision to the next key.
std::optional<bool> largerFirst(uint64_t a, uint64_t b) {
    // No value means undecided, which differs from false: false already puts b first.
    if (a == b)
        return std::nullopt;
    return a > b;
}

} // namespace

std::string_view rawValue(DuplicateSort sort) {
    switch (sort) {
    case DuplicateSort::spaceFreed: return "spaceFreed";
    case DuplicateSort::sizePerCopy: return "sizePerCopy";
    case DuplicateSort::copies: return "copies";
    case DuplicateSort::name: return "name";
    case DuplicateSort::modified: return "modified";
    }
    return {};
}

std::optional<DuplicateSort> duplicateSortFromRawValue(std::string_view raw) {
    // A sort left out of allDuplicateSorts would never be found here, even with a case in
    // rawValue.
    for (DuplicateSort sort : allDuplicateSorts)
        if (rawValue(sort) == raw)
            return sort;
    return std::nullopt;
}

QString title(DuplicateSort sort) {
    switch (sort) {
    case DuplicateSort::spaceFreed: return QCoreApplication::translate("DuplicateSort", "Space freed");
    case DuplicateSort::sizePerCopy: return QCoreApplication::translate("DuplicateSort", "Size per copy");
    case DuplicateSort::copies: return QCoreApplication::translate("DuplicateSort", "Number of copies");
    case DuplicateSort::name: return QCoreApplication::translate("DuplicateSort", "Name");
    case DuplicateSort::modified: return QCoreApplication::translate("DuplicateSort", "Date modified");
    }
    return {};
}

bool precedes(DuplicateSort sort, const DuplicateGroupRow& a, const DuplicateGroupRow& b) {
    switch (sort) {
    case DuplicateSort::spaceFreed:
        // Two groups that both free 10 MB are split by copy size: 5 MB comes before 2 MB.
        if (auto first = largerFirst(a.estimatedFreed, b.estimatedFreed))
            return *first;
        if (auto first = largerFirst(a.sizePerCopy, b.sizePerCopy))
            return *first;
        break;
    case DuplicateSort::sizePerCopy:
        if (auto first = largerFirst(a.sizePerCopy, b.sizePerCopy))
            return *first;
        break;
    case DuplicateSort::copies:
        if (auto first = largerFirst(a.copies.size(), b.copies.size()))
            return *first;
        break;
    case DuplicateSort::name: break;
    case DuplicateSort::modified:
        // A dated group goes before an undated one; two undated groups go on to the names.
        if (a.modified.has_value() != b.modified.has_value())
            return a.modified.has_value();
        // Past the check above both dates are present or both are missing, so testing a alone
        // allows reading b.
        if (a.modified && *a.modified != *b.modified)
            return *a.modified > *b.modified;
        break;
    }
    return precedesByName(a, b);
}

} // namespace Sondrel
