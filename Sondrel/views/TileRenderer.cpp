/*
 * Renders laid-out tiles into a QImage in one pass. The render function sizes and fills the image,
 * then a short-lived painter object draws the tiles in the order given, so a folder must come
 * before the tiles inside it or it would cover them. Brushes are built on first use and kept per
 * colour slot, while fonts and their measurements are prepared once for the run. Each tile gets
 * its border, its fill and then either a header strip or plain texts, and painter state changed
 * for one step is put back for the next.
 */
#include "Sondrel/views/TileRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/views/TileColor.h"
#include "Sondrel/views/TileTextGeometry.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

using Tarnwick::NodeFlags;
using Tarnwick::TreemapTile;

namespace {

// Sizes in the design's points, which are logical pixels: the image is given 96 dots per inch, and fonts
// are sized to the pixel sizes asked for.
constexpr int dotsPerMeterAt96Dpi = 3780;
constexpr double stripeSpacing = 7;
constexpr qreal stripeAlpha = 0.18;
constexpr qreal sizeTextAlpha = 0.7;

// Layout runs away from the GUI thread: the font handed over is sized here, touching nothing global.
QFont fontOf(const QFont& system, double pixels, QFont::Weight weight, const QPaintDevice* device) {
    // The point size depends on the device's dots per inch, so the image must have its resolution
    // set before any font is made for it.
    QFont font = Typography::sized(system, pixels, device->logicalDpiY());
    font.setWeight(weight);
    return font;
}

// One font with its measurements.
struct TextStyle {
    // Declared before the metrics because members are initialised in declaration order and the
    // metrics are measured from this font.
    QFont font;
    QFontMetricsF metrics;

    TextStyle(const QFont& system, double pixels, QFont::Weight weight, const QPaintDevice* device)
        : font(fontOf(system, pixels, weight, device)), metrics(font, device) {}
};

// Diagonal white lines x + y = 7k in tile coordinates over `ground`, as a texture placed at each
// tile's corner. A solid ground is drawn into the texture, so that a striped tile takes one fill.
QBrush stripeBrush(qreal devicePixelRatio, const QColor& ground = Qt::transparent) {
    // The texture is a whole number of device pixels, at least one, or its repeats would show
    // seams. At ratio 1.25 the 7 points make 8.75 pixels, rounded to 9.
    const int pixels = std::max(1, static_cast<int>(std::lround(stripeSpacing * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set from the rounded pixel count, not the requested ratio, so that the texture still spans
    // exactly 7 logical units: 9 pixels at 9/7 pixels per unit.
    image.setDevicePixelRatio(pixels / stripeSpacing);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor white(Qt::white);
    white.setAlphaF(stripeAlpha);
    painter.setPen(QPen(white, 1));
    // The line for 7 is the visible diagonal. Those for 0 and 14 touch just the top left and
    // bottom right corners, supplying the part of the pen's width that spills over from the
    // neighbouring repeats. The ends reach one unit outside the texture so that no line cap shows.
    for (const double k : {0.0, stripeSpacing, 2 * stripeSpacing})
        painter.drawLine(QPointF(k + 1, -1), QPointF(k - stripeSpacing - 1, stripeSpacing + 1));
    painter.end();
    // An opaque texture is copied rather than blended, which makes large striped tiles much cheaper.
    if (ground.alpha() == 255) image.convertTo(QImage::Format_RGB32);
    return QBrush(image);
}

class Drawing {
public:
    Drawing(QImage& image, const Tarnwick::ScanTree& tree, const TileRenderer::Settings& settings)
        : painter_(&image), tree_(tree), settings_(settings), background_(settings.theme.windowBackground()),
          text_(settings.theme.named("tileText")), header_(settings.theme.named("tileHeader")),
          stripes_(stripeBrush(settings.devicePixelRatio)),
          headerName_(settings.font, 11.5, QFont::Bold, &image), headerSize_(settings.font, 11, QFont::Medium, &image),
          name_(settings.font, 12, QFont::DemiBold, &image), size_(settings.font, 11, QFont::Normal, &image),
          innerName_(settings.font, 10.5, QFont::DemiBold, &image), innerSize_(settings.font, 10, QFont::Normal, &image) {
        painter_.setRenderHint(QPainter::Antialiasing);
        // Shapes are filled without an outline. This is the resting state of the painter, which
        // drawText restores after using a pen.
        painter_.setPen(Qt::NoPen);
        dimText_ = text_;
        dimText_.setAlphaF(sizeTextAlpha);
    }

    void draw(const TreemapTile& tile);

private:
    const QBrush& brushOf(TileColor color);
    const QBrush& stripedBrushOf(TileColor color);
    void fillShape(const QRectF& rect, double radius, const QBrush& brush);
    void drawHeader(const TreemapTile& tile, const QRectF& outer, const QRectF& inner, double innerRadius);
    void drawTexts(const TreemapTile& tile, const QRectF& outer);
    void drawText(const TextStyle& style, const QColor& color, const QRectF& frame, const QString& text);

    QPainter painter_;
    const Tarnwick::ScanTree& tree_;
    const TileRenderer::Settings& settings_;
    QColor background_;
    QColor text_;
    QColor dimText_;
    QColor header_;
    QBrush stripes_;
    // One entry per colour slot, empty until a tile needs it. The settings stay the same for the
    // life of the object, so an entry never has to be rebuilt.
    std::array<std::optional<QBrush>, TileColor::slotCount> brushes_;
    std::array<std::optional<QBrush>, TileColor::slotCount> stripedBrushes_;
    TextStyle headerName_;
    TextStyle headerSize_;
    TextStyle name_;
    TextStyle size_;
    TextStyle innerName_;
    TextStyle innerSize_;
};

const QBrush& Drawing::brushOf(TileColor color) {
    std::optional<QBrush>& brush = brushes_[color.slot()];
    if (!brush) brush = TileColor::brush(color, settings_.theme, settings_.devicePixelRatio);
    return *brush;
}

const QBrush& Drawing::stripedBrushOf(TileColor color) {
    std::optional<QBrush>& brush = stripedBrushes_[color.slot()];
    // Takes just the colour of the plain brush, so it suits solid brushes alone; draw sends
    // patterned ones another way.
    if (!brush) brush = stripeBrush(settings_.devicePixelRatio, brushOf(color).color());
    return *brush;
}

void Drawing::fillShape(const QRectF& rect, double radius, const QBrush& brush) {
    // Below a few pixels the corners cannot be seen: a fill on whole device pixels, without the
    // antialiasing rasteriser, is several times cheaper, and a large folder has thousands of such tiles.
    if (rect.width() < 2 * radius || rect.height() < 2 * radius) {
        const qreal ratio = settings_.devicePixelRatio;
        // Rounds to the device pixel grid: at ratio 2, 10.3 becomes 20.6, then 21, then 10.5.
        // Edges are snapped rather than sizes, so two tiles sharing an edge still meet after
        // rounding.
        const auto snap = [ratio](double value) { return std::round(value * ratio) / ratio; };
        const QRectF pixels(QPointF(snap(rect.left()), snap(rect.top())), QPointF(snap(rect.right()), snap(rect.bottom())));
        // A sliver can vanish when both edges round to the same pixel, as 10.0 and 10.2 do at
        // ratio 2.
        if (pixels.isEmpty()) return;
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.fillRect(pixels, brush);
        painter_.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    painter_.setBrush(brush);
    painter_.drawRoundedRect(rect, radius, radius);
}

// Paints from the outside in: border, fill, stripes, then text. The fill is inset by the border,
// so what is left of the first shape becomes the frame.
void Drawing::draw(const TreemapTile& tile) {
    const bool top = tile.depth == 0;
    const double border = top ? 2 : 1.5;
    const double radius = top ? 7 : 5;
    const QRectF outer(tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height);
    // The window colour under an inner tile is its border; under a top tile it is the background already.
    if (!top) fillShape(outer, radius, background_);
    const QRectF inner = outer.adjusted(border, border, -border, -border);
    // A nested tile 3 wide has nothing left after two borders of 1.5, so it ends here as plain
    // border colour. The negated comparison also turns away NaN.
    if (!(inner.width() > 0) || !(inner.height() > 0)) return;
    // Subtracting the border keeps the inner and outer corners concentric: 7 - 2 = 5 at the top
    // level, 5 - 1.5 = 3.5 below it.
    const double innerRadius = radius - border;

    const TileColor color = TileColor::of(tile.id, tree_, settings_.colorMode, settings_.referenceDate);
    const NodeFlags flags = tree_.flags(tile.id);
    // A package is a directory too, but it is striped like a file.
    const bool plainFolder = flags.contains(NodeFlags::directory) && !flags.contains(NodeFlags::package);
    const bool patterned = brushOf(color).style() != Qt::SolidPattern;
    if (!plainFolder && !patterned) {
        // Starts the stripes at the tile's own corner. The origin stays set on the painter, so
        // each branch sets it before filling.
        painter_.setBrushOrigin(outer.topLeft());
        fillShape(inner, innerRadius, stripedBrushOf(color));
    } else {
        // A patterned brush is anchored to the image instead, so its pattern runs on from tile to
        // tile. It cannot be baked into the stripe texture, which has a single ground colour, and
        // so the stripes follow as a second, transparent fill.
        painter_.setBrushOrigin(0, 0);
        fillShape(inner, innerRadius, brushOf(color));
        if (!plainFolder) {
            painter_.setBrushOrigin(outer.topLeft());
            fillShape(inner, innerRadius, stripes_);
        }
    }
    if (tile.hasHeader) drawHeader(tile, outer, inner, innerRadius);
    else drawTexts(tile, outer);
}

void Drawing::drawHeader(const TreemapTile& tile, const QRectF& outer, const QRectF& inner, double innerRadius) {
    painter_.save();
    // The whole inner shape is filled again under a clip, which gives the strip the tile's rounded
    // top corners and a straight lower edge. The clip ends 20 below the tile's outer top, so 18
    // units remain inside a top-level border of 2.
    painter_.setClipRect(QRectF(inner.x(), inner.y(), inner.width(), outer.y() + TileTextGeometry::headerHeight - inner.y()));
    fillShape(inner, innerRadius, header_);
    // Removes the clip, which would otherwise cut off the tiles drawn next.
    painter_.restore();

    const QString name = displayText(tree_.rawName(tile.id));
    const QString size = formatByteCount(tree_.sizeInMode(tile.id, settings_.sizeMode), settings_.useBinaryUnits);
    // The full text widths go in; if the frames come back narrower, drawText shortens the text to
    // fit.
    const TileTextGeometry frames = TileTextGeometry::header(
        outer.width(), headerName_.metrics.horizontalAdvance(name), headerSize_.metrics.horizontalAdvance(size));
    drawText(headerName_, text_, frames.name.translated(outer.topLeft()), name);
    drawText(headerSize_, text_, frames.size.translated(outer.topLeft()), size);
}

void Drawing::drawTexts(const TreemapTile& tile, const QRectF& outer) {
    const std::optional<TileTextGeometry> frames = TileTextGeometry::plain(outer.width(), outer.height(), tile.depth);
    if (!frames) return;
    const bool top = tile.depth == 0;
    drawText(top ? name_ : innerName_, text_, frames->name.translated(outer.topLeft()), displayText(tree_.rawName(tile.id)));
    drawText(top ? size_ : innerSize_, dimText_, frames->size.translated(outer.topLeft()),
             formatByteCount(tree_.sizeInMode(tile.id, settings_.sizeMode), settings_.useBinaryUnits));
}

// Expects a frame already moved into image coordinates. Nothing is drawn for a frame without width
// or when eliding leaves no text.
void Drawing::drawText(const TextStyle& style, const QColor& color, const QRectF& frame, const QString& text) {
    if (!(frame.width() > 0)) return;
    const QString shown = style.metrics.elidedText(text, Qt::ElideRight, frame.width());
    if (shown.isEmpty()) return;
    painter_.setFont(style.font);
    painter_.setPen(color);
    painter_.drawText(frame, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    // Without this the next rounded rectangle would be outlined in the text colour.
    painter_.setPen(Qt::NoPen);
}

} // namespace

// Compares just the settings. The caller has to know that the tiles and the tree are the same, as
// the view does when it checks an image that came with its tiles.
bool TileRenderer::Settings::sameImageAs(const Settings& other) const {
    return colorMode == other.colorMode && sizeMode == other.sizeMode && useBinaryUnits == other.useBinaryUnits &&
           referenceDate == other.referenceDate && theme.dark() == other.theme.dark() &&
           theme.windowBackground() == other.theme.windowBackground() && font == other.font && size == other.size &&
           devicePixelRatio == other.devicePixelRatio;
}

QImage TileRenderer::render(std::span<const TreemapTile> tiles, const Tarnwick::ScanTree* tree, const Settings& settings) {
    const qreal ratio = settings.devicePixelRatio > 0 ? settings.devicePixelRatio : 1;
    // Rounded up so that a fractional size is covered in full: 100.5 points at ratio 1.5 need
    // 150.75 pixels and get 151.
    const QSize pixels(static_cast<int>(std::ceil(settings.size.width() * ratio)),
                       static_cast<int>(std::ceil(settings.size.height() * ratio)));
    if (pixels.isEmpty()) return {};
    const bool opaque = settings.theme.windowBackground().alpha() == 255;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    // A null image also results when the pixels cannot be allocated, so callers must be ready for
    // one.
    if (image.isNull()) return {};
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(dotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt96Dpi);
    image.fill(settings.theme.windowBackground());
    if (tree == nullptr || tiles.empty()) return image;
    Drawing drawing(image, *tree, settings);
    for (const TreemapTile& tile : tiles) drawing.draw(tile);
    return image;
}

} // namespace Sondrel
