/*
 * A set of options held as the bits of one 64-bit integer, so set algebra, equality, hashing and
 * JSON all work on rawValue alone. Insert, remove and |= change the set in place; the other
 * operations leave it unchanged.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <initializer_list>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Optional areas an insight list may include. Unknown bits are kept as they are and have no effect.
struct SearchArea {
    int64_t rawValue = 0;

    // Defined after the struct, since a constexpr object needs its type to be complete.
    static const SearchArea clutter;
    static const SearchArea library;

    constexpr SearchArea() = default;
    constexpr explicit SearchArea(int64_t raw) : rawValue(raw) {}
    constexpr SearchArea(std::initializer_list<SearchArea> members) {
        for (SearchArea member : members) rawValue |= member.rawValue;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Needs every bit of other, so the empty set is contained in any set; 1 does not contain 3, as
    // 1 & 3 is 1.
    constexpr bool contains(SearchArea other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool isSubset(SearchArea other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isSuperset(SearchArea other) const { return other.isSubset(*this); }
    constexpr bool isDisjoint(SearchArea other) const { return (rawValue & other.rawValue) == 0; }

    constexpr SearchArea unionWith(SearchArea other) const { return SearchArea(rawValue | other.rawValue); }
    constexpr SearchArea intersection(SearchArea other) const { return SearchArea(rawValue & other.rawValue); }
    constexpr SearchArea subtracting(SearchArea other) const { return SearchArea(rawValue & ~other.rawValue); }
    constexpr SearchArea symmetricDifference(SearchArea other) const { return SearchArea(rawValue ^ other.rawValue); }

    // Returns whether the member was new.
    constexpr bool insert(SearchArea member) {
        // Taken before the merge, which would hide the answer. A member of several bits is new if
        // any bit was missing: inserting 3 into 1 returns true.
        const bool wasNew = !contains(member);
        rawValue |= member.rawValue;
        return wasNew;
    }
    constexpr void remove(SearchArea members) { rawValue &= ~members.rawValue; }

    constexpr SearchArea operator|(SearchArea other) const { return unionWith(other); }
    constexpr SearchArea operator&(SearchArea other) const { return intersection(other); }
    constexpr SearchArea& operator|=(SearchArea other) {
        rawValue |= other.rawValue;
        return *this;
    }
    constexpr bool operator==(const SearchArea&) const = default;

    // A bare integer, the raw value.
    nlohmann::json toJson() const;
    static std::expected<SearchArea, JsonError> fromJson(const nlohmann::json& value);
};

// An int64_t converts to SearchArea only explicitly, so these braces pick the raw-value
// constructor, not the list one.
inline constexpr SearchArea SearchArea::clutter{int64_t(1)};
inline constexpr SearchArea SearchArea::library{int64_t(2)};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::SearchArea> {
    // Hashes the one field that == compares, so equal sets hash alike.
    size_t operator()(const Tarnwick::SearchArea& area) const noexcept { return std::hash<int64_t>{}(area.rawValue); }
};
