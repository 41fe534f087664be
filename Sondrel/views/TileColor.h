#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include <QBrush>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/views/ColorMode.h"
#include "Tarnwick/model/values/ItemCategory.h"

namespace Tarnwick {
class ScanTree;
}

namespace Sondrel {

// The colour class of one treemap tile. A small value: the tile renderer resolves each class once per
// drawing and keeps the brushes in a table indexed by slot().
struct TileColor {
    enum class Kind : uint8_t { category, age, cloudOnly, onThisMac, unknown };

    Kind kind = Kind::unknown;
    // The category's raw value or the age bucket (0 newest … 4 oldest); 0 for the other kinds.
    uint8_t value = 0;

    static TileColor category(Tarnwick::ItemCategory category);
    static TileColor age(int bucket);
    static TileColor cloudOnly() { return {Kind::cloudOnly, 0}; }
    static TileColor onThisMac() { return {Kind::onThisMac, 0}; }
    static TileColor unknown() { return {Kind::unknown, 0}; }

    // The class of `node` in `mode`; ages count back from `referenceDate` in whole seconds of the
    // node's modification time.
    static TileColor of(int32_t node, const Tarnwick::ScanTree& tree, ColorMode mode,
                        std::chrono::system_clock::time_point referenceDate);
    // The age bucket of an item modified `modifiedSeconds` after 1970: under 7 days 0, under 30 days 1,
    // under 182 days 2, under a year 3, else 4. A time after the reference date is 0.
    static int ageBucket(int64_t modifiedSeconds, std::chrono::system_clock::time_point referenceDate);

    // The fill of the class in `theme`'s appearance. `unknown` is a hatched texture: "tileCloud" stripes
    // on "tileUnknown", 8 logical pixels apart, made at `devicePixelRatio`. Any thread.
    static QBrush brush(TileColor color, const Theme& theme, qreal devicePixelRatio);

    // Distinct for every class: 0 … slotCount - 1.
    std::size_t slot() const;
    static constexpr std::size_t slotCount = 8 + 5 + 3;

    bool operator==(const TileColor&) const = default;
};

} // namespace Sondrel
