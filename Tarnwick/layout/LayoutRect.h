#pragma once

namespace Tarnwick {

// An axis-aligned rectangle in layout units: origin at the minimum corner, y growing downwards in
// the views that draw it. Plain doubles, never rounded.
struct LayoutRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double area() const { return width * height; }

    bool operator==(const LayoutRect&) const = default;
};

} // namespace Tarnwick
