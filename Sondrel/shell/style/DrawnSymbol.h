#pragma once

#include <optional>
#include <string_view>

#include <QPainterPath>

namespace Sondrel {

// The few symbols that no icon theme draws as they are meant (an hourglass, a cloud struck through,
// two arrows chasing round a circle, a minus in a circle), drawn here instead: one filled outline on a
// 16 × 16 grid, to be scaled and painted in any colour like a theme's symbolic icon.
class DrawnSymbol {
public:
    static constexpr double grid = 16.0;

    // The outline of `symbol`; none for a symbol the icon theme draws.
    static std::optional<QPainterPath> outline(std::string_view symbol);
};

} // namespace Sondrel
