#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>

#include "Sondrel/views/ColorMode.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/values/SizeMode.h"

class QMenu;

namespace Sondrel {

// What the Explore screen shows in its treemap, described anew on every update and copied into the
// TreemapView by TreemapView::apply. Node ids belong to `tree`.
struct TreemapState {
    // The same tree is recognised by its generation, not by the pointer.
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    int32_t root = 0;
    Tarnwick::SizeMode sizeMode = Tarnwick::SizeMode::logical;
    ColorMode colorMode = ColorMode::type;
    std::optional<int32_t> highlighted;
    bool useBinaryUnits = false;
    // The scan's date, from which the age colours count back.
    std::chrono::system_clock::time_point referenceDate;
    std::function<void(std::optional<int32_t>)> onHover;
    std::function<void(int32_t)> onZoom;
    std::function<void(int32_t)> onSelect;
    std::function<void()> onQuickLook;
    bool takesFocus = false;
    // The menu of a tile; the view shows it and the caller owns it.
    std::function<QMenu*(int32_t)> onContextMenu;
    std::function<void(const std::unordered_set<int32_t>&)> onTiles;
    std::unordered_set<int32_t> duplicates;
};

} // namespace Sondrel
