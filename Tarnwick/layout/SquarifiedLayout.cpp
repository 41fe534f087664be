#include "Tarnwick/layout/SquarifiedLayout.h"

#include <algorithm>

#include "Tarnwick/model/values/NodeFlags.h"
#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick::SquarifiedLayout {

namespace {

// Lays out items with reusable buffers, so a two-level layout allocates per level, not per
// folder.
class Squarifier {
public:
    // The items to lay out next, filled by the caller; items of size 0 may be among them.
    std::vector<Item>& items() { return ordered_; }

    // Lays out items() in `rect`, calling emit(id, rect) for every placed item in layout order.
    template <typename Emit>
    void run(LayoutRect rect, Emit&& emit);

private:
    std::vector<Item> ordered_;
    std::vector<double> sizes_;
    // remaining_[i]: the sum of sizes i..n-1. Summed from the small end, so that what is left to
    // place is never lost to the rounding of much larger items placed before it.
    std::vector<double> remaining_;
};

double worstRatio(double sum, double largest, double smallest, double scale, double shortSide) {
    const double area = sum * scale;
    const double areaSquared = area * area;
    const double sideSquared = shortSide * shortSide;
    return std::max(areaSquared / (sideSquared * smallest * scale), sideSquared * largest * scale / areaSquared);
}

template <typename Emit>
void Squarifier::run(LayoutRect rect, Emit&& emit) {
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    std::erase_if(ordered_, [](const Item& item) { return item.size == 0; });
    orderItems(ordered_);
    const size_t count = ordered_.size();
    if (count == 0) return;

    sizes_.resize(count);
    remaining_.resize(count + 1);
    for (size_t i = 0; i < count; ++i) sizes_[i] = static_cast<double>(ordered_[i].size);
    remaining_[count] = 0;
    for (size_t i = count; i-- > 0;) remaining_[i] = remaining_[i + 1] + sizes_[i];

    double x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    size_t current = 0;
    while (current < count) {
        if (current == count - 1) {
            emit(ordered_[current].id, LayoutRect{x, y, width, height});
            return;
        }
        const double scale = width * height / remaining_[current];
        const bool columns = height <= width;
        const double shortSide = columns ? height : width;

        double rowSum = sizes_[current];
        const double largest = sizes_[current];
        double smallest = sizes_[current];
        double worst = worstRatio(rowSum, largest, smallest, scale, shortSide);
        size_t end = current + 1;
        for (; end < count; ++end) {
            const double candidateSmallest = std::min(smallest, sizes_[end]);
            const double candidate = worstRatio(rowSum + sizes_[end], largest, candidateSmallest, scale, shortSide);
            if (candidate > worst) break;
            rowSum += sizes_[end];
            smallest = candidateSmallest;
            worst = candidate;
        }

        const double thickness = end == count ? (columns ? width : height) : scale * rowSum / shortSide;
        double offset = 0;
        for (size_t i = current; i < end; ++i) {
            const double length = i + 1 == end ? shortSide - offset : sizes_[i] / rowSum * shortSide;
            emit(ordered_[i].id, columns ? LayoutRect{x, y + offset, thickness, length}
                                        : LayoutRect{x + offset, y, length, thickness});
            offset += length;
        }
        if (columns) {
            x += thickness;
            width -= thickness;
        } else {
            y += thickness;
            height -= thickness;
        }
        if (!(width > 0) || !(height > 0)) return;
        current = end;
    }
}

// Smaller tiles could not be seen or hit; they are left out with anything they would contain.
bool isDrawable(const LayoutRect& r) { return r.width >= 2 && r.height >= 2 && r.width * r.height >= 12; }

} // namespace

void orderItems(std::span<Item> items) {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.size != b.size) return a.size > b.size;
        return a.id < b.id;
    });
}

std::vector<TreemapRect> squarify(std::span<const Item> items, LayoutRect rect) {
    std::vector<TreemapRect> result;
    if (!(rect.width > 0) || !(rect.height > 0)) return result;
    Squarifier squarifier;
    squarifier.items().assign(items.begin(), items.end());
    result.reserve(items.size());
    squarifier.run(rect, [&](int32_t id, LayoutRect placed) { result.push_back({id, placed}); });
    return result;
}

void appendChildSizes(const ScanTree& tree, int32_t folder, SizeMode mode, std::vector<Item>& items) {
    for (int32_t child : tree.childIDs(folder)) {
        if (!tree.isVisibleInMode(child, mode)) continue;
        const NodeFlags flags = tree.storedFlags(child);
        uint64_t size = 0;
        // A further link of a file, or a clone's shared blocks, would count the same bytes twice.
        if (!flags.contains(NodeFlags::hardLink) && !(mode == SizeMode::allocated && flags.contains(NodeFlags::clone)))
            size = tree.sizeInMode(child, mode);
        items.push_back({child, size});
    }
}

std::vector<Item> childSizes(const ScanTree& tree, int32_t folder, SizeMode mode) {
    std::vector<Item> items;
    appendChildSizes(tree, folder, mode, items);
    return items;
}

std::vector<TreemapTile> tiles(const ScanTree& tree, int32_t folder, SizeMode mode, LayoutRect rect,
                               double headerHeight, double minHeaderWidth, double minHeaderHeight) {
    std::vector<TreemapTile> result;
    if (!(rect.width > 0) || !(rect.height > 0)) return result;

    Squarifier children;
    appendChildSizes(tree, folder, mode, children.items());
    std::vector<TreemapRect> placed;
    placed.reserve(children.items().size());
    children.run(rect, [&](int32_t id, LayoutRect r) { placed.push_back({id, r}); });

    const auto hasHeader = [&](int32_t child, const LayoutRect& r) {
        const NodeFlags flags = tree.storedFlags(child);
        return flags.contains(NodeFlags::directory) && !flags.contains(NodeFlags::package) &&
               tree.childCount(child) != 0 && r.width > minHeaderWidth && r.height > minHeaderHeight;
    };
    // Room for every tile at once: a large map holds hundreds of thousands.
    size_t capacity = placed.size();
    for (const auto& [child, r] : placed)
        if (isDrawable(r) && hasHeader(child, r)) capacity += tree.childCount(child);
    result.reserve(capacity);

    Squarifier grandchildren;
    for (const auto& [child, r] : placed) {
        if (!isDrawable(r)) continue;
        const bool withHeader = hasHeader(child, r);
        result.push_back({child, r, 0, withHeader});
        if (!withHeader) continue;
        grandchildren.items().clear();
        appendChildSizes(tree, child, mode, grandchildren.items());
        const LayoutRect inner{r.x + 4, r.y + headerHeight + 2, r.width - 8, r.height - headerHeight - 6};
        grandchildren.run(inner, [&](int32_t id, LayoutRect g) {
            if (isDrawable(g)) result.push_back({id, g, 1, false});
        });
    }
    return result;
}

std::vector<TreemapRect> layout(std::span<const Item> items, LayoutRect rect) { return squarify(items, rect); }

} // namespace Tarnwick::SquarifiedLayout
