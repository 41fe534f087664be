#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Tarnwick/layout/LayoutRect.h"
#include "Tarnwick/layout/TreemapRect.h"
#include "Tarnwick/layout/TreemapTile.h"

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
// others exactly fill `rect`.
std::vector<TreemapRect> squarify(std::span<const Item> items, LayoutRect rect);

// The one-level layout used for the live map of a running scan; the same as squarify.
std::vector<TreemapRect> layout(std::span<const Item> items, LayoutRect rect);

} // namespace Tarnwick::SquarifiedLayout
