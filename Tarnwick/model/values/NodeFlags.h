/*
 * Packs a node's yes-or-no facts into 16 bits and gives them set operations. The named flags are
 * themselves one-bit sets, so a single flag and a combination go through the same methods. Queries
 * and the combining methods return new values, while insert, remove, update and |= change the set
 * in place. publicBits drops the marks that matter only during building.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Per-node bit set. The bit values are stored in saved scans and must never change.
struct NodeFlags {
    uint16_t rawValue = 0;

    // Declared here and defined below the struct, because a constexpr member of the struct's own
    // type needs the complete type.
    static const NodeFlags directory;
    static const NodeFlags package;
    static const NodeFlags symlink;
    static const NodeFlags special;
    static const NodeFlags cloudOnly;
    static const NodeFlags residencyUnknown;
    static const NodeFlags contentsUnknown;
    static const NodeFlags multipleLinks;
    static const NodeFlags hardLink;
    static const NodeFlags unreadable;
    static const NodeFlags excluded;
    static const NodeFlags incomplete;
    static const NodeFlags mayShareStorage;
    static const NodeFlags clone;
    // Used only while a tree is built and finished.
    static const NodeFlags incompleteHere;
    static const NodeFlags listed;

    // Every bit but the two internal ones.
    static constexpr uint16_t publicMask = 0x9FFF;

    constexpr NodeFlags() = default;
    // Explicit, so that a plain integer never turns into flags unnoticed; any bit pattern is
    // accepted as it is.
    constexpr explicit NodeFlags(uint16_t raw) : rawValue(raw) {}
    constexpr NodeFlags(std::initializer_list<NodeFlags> members) {
        for (NodeFlags member : members) rawValue |= member.rawValue;
    }

    constexpr bool isEmpty() const { return rawValue == 0; }
    // Needs every bit of the argument, where intersects needs just one: 0x0003 does not contain
    // 0x0005 but intersects it through bit 0x0001. The empty set is contained in every set and
    // intersects none.
    constexpr bool contains(NodeFlags other) const { return (rawValue & other.rawValue) == other.rawValue; }
    constexpr bool intersects(NodeFlags other) const { return (rawValue & other.rawValue) != 0; }
    constexpr bool isSubset(NodeFlags other) const { return (rawValue & ~other.rawValue) == 0; }
    constexpr bool isDisjoint(NodeFlags other) const { return (rawValue & other.rawValue) == 0; }

    // The operands are promoted to int, so the result is cast back to 16 bits here and in the
    // methods below.
    constexpr NodeFlags unionWith(NodeFlags other) const { return NodeFlags(uint16_t(rawValue | other.rawValue)); }
    constexpr NodeFlags intersection(NodeFlags other) const { return NodeFlags(uint16_t(rawValue & other.rawValue)); }
    constexpr NodeFlags symmetricDifference(NodeFlags other) const {
        return NodeFlags(uint16_t(rawValue ^ other.rawValue));
    }
    constexpr NodeFlags subtracting(NodeFlags other) const { return NodeFlags(uint16_t(rawValue & ~other.rawValue)); }
    // For example, 0x6001 becomes 0x0001: listed and incompleteHere go, directory stays.
    constexpr NodeFlags publicBits() const { return NodeFlags(uint16_t(rawValue & publicMask)); }

    // Returns whether the member was new.
    constexpr bool insert(NodeFlags member) {
        // Must be asked before the bits are merged. For a combination, one missing bit is enough:
        // inserting 0x0003 into 0x0001 returns true.
        const bool wasNew = !contains(member);
        rawValue |= member.rawValue;
        return wasNew;
    }
    // Returns the removed members, or nothing when none of them was present.
    constexpr std::optional<NodeFlags> remove(NodeFlags members) {
        // Taken before the bits are cleared, since it is the result. Removing 0x0006 from 0x0003
        // leaves 0x0001 and returns 0x0002.
        const NodeFlags present = intersection(members);
        rawValue &= uint16_t(~members.rawValue);
        if (present.isEmpty()) return std::nullopt;
        return present;
    }
    constexpr void update(NodeFlags members) { rawValue |= members.rawValue; }

    constexpr NodeFlags operator|(NodeFlags other) const { return unionWith(other); }
    constexpr NodeFlags operator&(NodeFlags other) const { return intersection(other); }
    constexpr NodeFlags& operator|=(NodeFlags other) {
        rawValue |= other.rawValue;
        return *this;
    }
    constexpr bool operator==(const NodeFlags&) const = default;

    nlohmann::json toJson() const;
    static std::expected<NodeFlags, JsonError> fromJson(const nlohmann::json& value);
};

// One distinct bit each, and together they fill all 16, so another flag would need a wider
// rawValue as well as a wider read in fromJson.
inline constexpr NodeFlags NodeFlags::directory{uint16_t(0x0001)};
inline constexpr NodeFlags NodeFlags::package{uint16_t(0x0002)};
inline constexpr NodeFlags NodeFlags::symlink{uint16_t(0x0004)};
inline constexpr NodeFlags NodeFlags::special{uint16_t(0x0008)};
inline constexpr NodeFlags NodeFlags::cloudOnly{uint16_t(0x0010)};
inline constexpr NodeFlags NodeFlags::residencyUnknown{uint16_t(0x0020)};
inline constexpr NodeFlags NodeFlags::contentsUnknown{uint16_t(0x0040)};
inline constexpr NodeFlags NodeFlags::multipleLinks{uint16_t(0x0080)};
inline constexpr NodeFlags NodeFlags::hardLink{uint16_t(0x0100)};
inline constexpr NodeFlags NodeFlags::unreadable{uint16_t(0x0200)};
inline constexpr NodeFlags NodeFlags::excluded{uint16_t(0x0400)};
inline constexpr NodeFlags NodeFlags::incomplete{uint16_t(0x0800)};
inline constexpr NodeFlags NodeFlags::mayShareStorage{uint16_t(0x1000)};
inline constexpr NodeFlags NodeFlags::incompleteHere{uint16_t(0x2000)};
inline constexpr NodeFlags NodeFlags::listed{uint16_t(0x4000)};
inline constexpr NodeFlags NodeFlags::clone{uint16_t(0x8000)};

} // namespace Tarnwick
