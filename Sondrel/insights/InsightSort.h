#pragma once

#include <compare>
#include <cstdint>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// The order of an insight table: the column sorted by and its direction. No sort at all (an absent
// InsightSort) keeps the order the rows were mapped in.
struct InsightSort {
    enum class Key : uint8_t { name, location, size };

    Key key = Key::name;
    bool ascending = true;

    bool operator==(const InsightSort&) const = default;

    // Whether `a` goes before `b`. Ties on location or size fall to name-then-path ascending, whatever
    // the direction; a name sort reverses its path tie-break with it. `home` shortens the locations.
    static bool inOrder(const InsightSort& sort, const InsightRow& a, const InsightRow& b, std::string_view home);
    // Names as people order file names; names of the same text by their paths in canonical form.
    static std::strong_ordering compareNameThenPath(const InsightRow& a, const InsightRow& b);
};

} // namespace Sondrel
