/*
 * Sorts treemap nodes into colour classes and turns those classes into brushes. A node's category,
 * modification time or storage flags select the class, depending on the mode; the class then leads
 * separately to a fill from the theme and to a table index. The category and bucket counts here
 * have to agree with the slot count in the header, or indexes would collide or run past the table.
 */
#include "Sondrel/views/TileColor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

using Tarnwick::NodeFlags;

namespace {

constexpr double secondsPerDay = 86400;
constexpr int categoryCount = 8;
constexpr int ageBuckets = 5;

// The order matters: unknown residency or contents outranks the cloud flag, and that flag outranks
// the byte comparison, which is made for directories alone. An empty directory counts as local.
TileColor cloudColor(const NodeFlags flags, const Tarnwick::SizePair size) {
    if (flags.intersects(NodeFlags::residencyUnknown | NodeFlags::contentsUnknown)) return TileColor::unknown();
    if (flags.contains(NodeFlags::cloudOnly)) return TileColor::cloudOnly();
    if (flags.contains(NodeFlags::directory)) {
        if (size.logical == 0) return TileColor::onThisMac();
        // Less than half of the bytes stored here; written without doubling, which could overflow.
        const bool mostlyInCloud = size.allocated < size.logical && size.allocated < size.logical - size.allocated;
        // Of 100 logical bytes, 40 allocated gives cloud (40 < 60) and 50 gives local (50 < 50
        // fails). The first comparison keeps the subtraction from going below zero when more is
        // allocated than the logical size.
        return mostlyInCloud ? TileColor::cloudOnly() : TileColor::onThisMac();
    }
    return TileColor::onThisMac();
}

QBrush hatchedBrush(const Theme& theme, qreal devicePixelRatio) {
    constexpr int side = 8;
    // Rounds to whole pixels and then derives the ratio back from them, so the tile stays exactly
    // 8 logical units wide: at 1.3, 10.4 becomes 10 pixels and the image's ratio 1.25.
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(static_cast<qreal>(pixels) / side);
    image.fill(theme.named("tileUnknown"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor stroke = theme.named("tileCloud");
    stroke.setAlphaF(0.6f);
    painter.setPen(QPen(stroke, 2));
    // Drawn with y growing upwards, so that each stripe rises from the lower left to the upper right;
    // the three segments meet their neighbours' across the edges when the image repeats.
    QPainterPath path;
    for (const int x : {-side, 0, side}) {
        path.moveTo(x, side);
        path.lineTo(x + side, 0);
    }
    painter.drawPath(path);
    painter.end();
    return QBrush(image);
}

} // namespace

TileColor TileColor::category(Tarnwick::ItemCategory category) {
    return {Kind::category, Tarnwick::rawValue(category)};
}

TileColor TileColor::age(int bucket) { return {Kind::age, static_cast<uint8_t>(std::clamp(bucket, 0, ageBuckets - 1))}; }

int TileColor::ageBucket(int64_t modifiedSeconds, std::chrono::system_clock::time_point referenceDate) {
    const double reference = std::chrono::duration<double>(referenceDate.time_since_epoch()).count();
    // Computed in fractional days, so 6.9 days is still bucket 0 and exactly 7 is bucket 1. A
    // future time gives a negative count and lands in bucket 0.
    const double days = (reference - static_cast<double>(modifiedSeconds)) / secondsPerDay;
    if (days < 7) return 0;
    if (days < 30) return 1;
    if (days < 182) return 2;
    if (days < 365) return 3;
    return 4;
}

TileColor TileColor::of(int32_t node, const Tarnwick::ScanTree& tree, ColorMode mode,
                        std::chrono::system_clock::time_point referenceDate) {
    switch (mode) {
    case ColorMode::type:
        return category(tree.category(node));
    case ColorMode::age:
        return age(ageBucket(tree.modified(node).seconds, referenceDate));
    case ColorMode::cloud:
        return cloudColor(tree.flags(node), tree.size(node));
    }
    return unknown();
}

QBrush TileColor::brush(TileColor color, const Theme& theme, qreal devicePixelRatio) {
    switch (color.kind) {
    case Kind::category:
        return Sondrel::color(static_cast<Tarnwick::ItemCategory>(color.value), theme);
    case Kind::age:
        // The value is capped again because the struct's fields are public and can be set without
        // going through age().
        return theme.named("age" + std::to_string(std::min<int>(color.value, ageBuckets - 1)));
    case Kind::cloudOnly:
        return theme.named("tileCloud");
    case Kind::onThisMac:
        return theme.named("tileLocal");
    case Kind::unknown:
        // The one fill that depends on the pixel ratio; the other kinds are plain colours.
        return hatchedBrush(theme, devicePixelRatio);
    }
    return {};
}

// Categories take slots 0–7, ages 8–12, then cloud 13, local 14 and unknown 15. Bucket 2, for
// example, is 8 + 2 = 10. Capping the value keeps one kind from spilling into the next kind's
// slots.
std::size_t TileColor::slot() const {
    switch (kind) {
    case Kind::category:
        return std::min<std::size_t>(value, categoryCount - 1);
    case Kind::age:
        return categoryCount + std::min<std::size_t>(value, ageBuckets - 1);
    case Kind::cloudOnly:
        return categoryCount + ageBuckets;
    case Kind::onThisMac:
        return categoryCount + ageBuckets + 1;
    case Kind::unknown:
        return categoryCount + ageBuckets + 2;
    }
    return 0;
}

} // namespace Sondrel
