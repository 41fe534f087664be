#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Tarnwick/layout/LayoutRect.h"
#include "Tarnwick/layout/TreemapRect.h"
#include "Tarnwick/layout/TreemapTile.h"
#include "Tarnwick/model/values/SizeMode.h"

namespace Tarnwick {
class ScanTree;
}

// Squarified treemap layout: rows of rectangles, each row grown while its worst aspect ratio does not
// get worse. Pure functions; safe on any thread.
namespace Tarnwick::SquarifiedLayout {

// One thing to lay out: its identifier and its size in bytes.
struct Item {
    int32_t id = 0;
    uint64_t size = 0;

    bool operator==(const Item&) const = default;
};

// Largest first; equal sizes by identifier, smallest first.
void orderItems(std::span<Item> items);

// The one-level layout of `items` in `rect`. Items of size 0 get no rectangle; the rectangles of the
// others exactly fill `rect`, unless rounding uses up the area first (sizes many orders of magnitude
// apart): the items still to place then get none.
std::vector<TreemapRect> squarify(std::span<const Item> items, LayoutRect rect);

// The one-level layout used for the live map of a running scan; the same as squarify.
std::vector<TreemapRect> layout(std::span<const Item> items, LayoutRect rect);

// The items of `folder`'s children that count in `mode`, in child order. A further hard link takes no
// area; nor does a clone in allocated mode.
std::vector<Item> childSizes(const ScanTree& tree, int32_t folder, SizeMode mode);

// The two-level layout of `folder` in `rect`: a tile per child large enough to see and, inside each
// ordinary folder tile wider than minHeaderWidth and taller than minHeaderHeight, a header strip
// `headerHeight` high above tiles of that folder's own children (depth 1), right after its tile.
std::vector<TreemapTile> tiles(const ScanTree& tree, int32_t folder, SizeMode mode, LayoutRect rect,
                               double headerHeight, double minHeaderWidth, double minHeaderHeight);

} // namespace Tarnwick::SquarifiedLayout
