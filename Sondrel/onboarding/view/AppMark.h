#pragma once

#include <array>

#include <QRectF>
#include <QWidget>

#include "Tarnwick/model/values/ItemCategory.h"

namespace Sondrel {

// The application's mark: six rounded tiles in the category colours, laid out like a small treemap on
// a rounded card with a soft shadow. Decoration only: hidden from accessibility.
class AppMark : public QWidget {
    Q_OBJECT

public:
    struct Tile {
        Tarnwick::ItemCategory category;
        QRectF rect; // in the 86-point square, origin at the top left
    };

    static constexpr int side = 86;
    static constexpr double tileRadius = 5;
    static constexpr double cardRadius = 20;

    // The six tiles; together they cover the square exactly.
    static const std::array<Tile, 6>& tiles();
    // Where a tile is drawn: 1 point in from each side of its rectangle.
    static QRectF drawnRect(const Tile& tile);

    explicit AppMark(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Sondrel
