#pragma once

#include <chrono>
#include <span>

#include <QFont>
#include <QImage>
#include <QSizeF>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/views/ColorMode.h"
#include "Tarnwick/layout/TreemapTile.h"
#include "Tarnwick/model/values/SizeMode.h"

namespace Tarnwick {
class ScanTree;
}

namespace Sondrel {

// Draws treemap tiles into one image: each tile a rounded rectangle in its colour class with a border
// in the window colour, stripes on everything but plain folders, a header strip with name and size on
// folders shown with their contents, and name and size on tiles large enough to read them. Paints only
// into a QImage, so it runs on any thread; the view draws the finished image and its overlays.
class TileRenderer {
public:
    // Everything the image depends on besides the tiles and the tree. Made on the GUI thread (the theme
    // and the font come from the widget) and copied to the thread that renders.
    struct Settings {
        ColorMode colorMode = ColorMode::type;
        Tarnwick::SizeMode sizeMode = Tarnwick::SizeMode::logical;
        bool useBinaryUnits = false;
        std::chrono::system_clock::time_point referenceDate;
        Theme theme{QPalette(Qt::white)};
        // The system font: the tile fonts are it at their own sizes and weights.
        QFont font;
        QSizeF size;
        qreal devicePixelRatio = 2;

        // Whether an image made with `other` shows what one made with these settings would.
        bool sameImageAs(const Settings& other) const;
    };

    // An image of settings.size at settings.devicePixelRatio, filled with the window colour, with the
    // tiles drawn in order (inner tiles over their folder). Without a tree only the background. Tiles
    // too small to show any colour inside their border are skipped.
    static QImage render(std::span<const Tarnwick::TreemapTile> tiles, const Tarnwick::ScanTree* tree,
                         const Settings& settings);
};

} // namespace Sondrel
