#include "Sondrel/scanning/view/LivePreviewMap.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/scanning/view/LivePreviewAccessibility.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Tarnwick/layout/SquarifiedLayout.h"

namespace Sondrel {

namespace {

constexpr double labelPaddingX = 7;
constexpr double labelPaddingY = 5;
constexpr double stripeSpacing = 10;

// The map's own family (it follows a font change), at the sizes of the type scale.
QFont nameFont(const QWidget& map) {
    QFont font = Typography::sized(map.font(), 12, map.logicalDpiY());
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont sizeFont(const QWidget& map) { return Typography::sized(map.font(), 11, map.logicalDpiY()); }

QRectF inset(const QRectF& rect) {
    const double width = std::max(0.0, rect.width() - LivePreviewMap::gap);
    const double height = std::max(0.0, rect.height() - LivePreviewMap::gap);
    return {rect.center().x() - width / 2, rect.center().y() - height / 2, width, height};
}

// One period of the stripes at `ratio` pixels to the point: white at 0.3 opacity, 2 wide, rising to
// the right, 10 apart.
QImage stripePeriod(qreal ratio) {
    const int pixels = std::max(1, int(std::lround(stripeSpacing * ratio)));
    QImage period(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    period.fill(Qt::transparent);
    QPainter stripes(&period);
    stripes.setRenderHint(QPainter::Antialiasing);
    stripes.scale(pixels / stripeSpacing, pixels / stripeSpacing);
    stripes.setPen(QPen(QColor(255, 255, 255, 77), 2));
    for (int shift : {-10, 0, 10}) stripes.drawLine(QPointF(shift, 10), QPointF(shift + 10, 0));
    return period;
}

// `source` over `destination` only as far as the destination covers the pixel, both premultiplied;
// the result keeps the destination's alpha.
QRgb atop(QRgb source, QRgb destination) {
    const int coverage = qAlpha(destination);
    const int keep = 255 - qAlpha(source);
    const auto mix = [&](int from, int onto) { return (from * coverage + onto * keep + 127) / 255; };
    return qRgba(mix(qRed(source), qRed(destination)), mix(qGreen(source), qGreen(destination)),
                 mix(qBlue(source), qBlue(destination)), coverage);
}

// Lays the stripes over what is drawn in `area` (pixels) of `layer`, a stripe starting at `origin`.
// Each stripe pixel is weighted by how much the drawing covers that pixel, so over a tile on a clear
// ground the stripes stop at the tile's rounded edge. Done on the pixels: the painter would need a
// clip per tile, and it hands blends that tall to its thread pool, whose hand-offs cost far more than
// the blend itself.
void stripe(QImage& layer, const QRect& area, QPoint origin, const QImage& period) {
    const QRect pixels = area & layer.rect();
    if (pixels.isEmpty()) return;
    const int length = period.width();
    const auto wrap = [length](int value) { return (value % length + length) % length; };
    uchar* const bits = layer.bits();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + qsizetype(y) * layer.bytesPerLine());
        const auto* pattern = reinterpret_cast<const QRgb*>(period.constScanLine(wrap(y - origin.y())));
        // Most of a period is clear: visit only the stripe's own pixels, one period apart.
        const int first = wrap(pixels.left() - origin.x());
        for (int u = 0; u < length; ++u) {
            const QRgb source = pattern[u];
            if (qAlpha(source) == 0) continue;
            // A tile is one colour but for its rounded corners, so the blend is worked out once per run
            // of equal pixels. A clear pixel is never blended, so it can stand for none worked out yet.
            QRgb under = 0;
            QRgb blended = 0;
            for (int x = pixels.left() + wrap(u - first); x <= pixels.right(); x += length) {
                const QRgb pixel = row[x];
                if (qAlpha(pixel) == 0) continue;
                if (pixel != under) {
                    under = pixel;
                    blended = atop(source, pixel);
                }
                row[x] = blended;
            }
        }
    }
}

// The whole pixels nearest to `area`.
QRect snapped(const QRectF& area, qreal ratio) {
    const auto pixel = [ratio](double value) { return int(std::lround(value * ratio)); };
    return QRect(QPoint(pixel(area.left()), pixel(area.top())), QPoint(pixel(area.right()) - 1, pixel(area.bottom()) - 1));
}

} // namespace

struct LivePreviewMap::LabelFonts {
    QFont name;
    QFont size;
    QFontMetricsF nameMetrics;
    QFontMetricsF sizeMetrics;
    QColor colour;
};

LivePreviewMap::LivePreviewMap(QWidget* parent) : QWidget(parent) {
    setObjectName("livePreview");
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&LivePreviewAccessibility::factory);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(tr("Live preview"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    format_ = [](uint64_t bytes) { return formatByteCount(bytes, false); };
    pulse_ = new QVariantAnimation(this);
    // Up and down again: 0.7 s each way, eased in and out, for as long as something is pending.
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(1400);
    pulse_->setLoopCount(-1);
    // A pulse frame repaints only where pending tiles are, once they are drawn.
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this] { update(layersDrawn_ ? pendingBounds_ : rect()); });
}

void LivePreviewMap::setItems(const std::vector<Tarnwick::TreePreview::Item>& items) {
    const auto drawnAlike = [](const Tarnwick::TreePreview::Item& kept, const Tarnwick::TreePreview::Item& given) {
        return kept.path == given.path && kept.name == given.name && kept.size == given.size &&
               kept.category == given.category && kept.isComplete == given.isComplete &&
               kept.isOtherBucket == given.isOtherBucket;
    };
    if (std::ranges::equal(items_, items, drawnAlike)) return;
    items_.clear();
    items_.reserve(items.size());
    for (const Tarnwick::TreePreview::Item& item : items)
        items_.push_back({item.name, item.path, item.size, item.category, item.isComplete, item.isOtherBucket, {}});
    tilesSize_.reset();
    updatePulse();
    redraw();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void LivePreviewMap::setFormat(Format format) {
    format_ = std::move(format);
    redraw();
}

void LivePreviewMap::setOnOpen(Open open) { onOpen_ = std::move(open); }

void LivePreviewMap::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    updatePulse();
    update();
}

std::vector<PreviewTile> LivePreviewMap::tiles(const std::vector<Tarnwick::TreePreview::Item>& items, double width,
                                               double height) {
    std::vector<Tarnwick::SquarifiedLayout::Item> sized;
    sized.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index)
        sized.push_back({int32_t(index), items[index].size.allocated});
    std::vector<PreviewTile> tiles;
    for (const Tarnwick::TreemapRect& laid : Tarnwick::SquarifiedLayout::layout(sized, {0, 0, width, height})) {
        const Tarnwick::TreePreview::Item& item = items[std::size_t(laid.id)];
        tiles.push_back({item, QRectF(laid.rect.x, laid.rect.y, laid.rect.width, laid.rect.height), !item.isComplete,
                         item.isComplete && !item.isOtherBucket});
    }
    return tiles;
}

const std::vector<PreviewTile>& LivePreviewMap::currentTiles() const {
    if (tilesSize_ != size()) {
        tiles_ = tiles(items_, width(), height());
        tilesSize_ = size();
    }
    return tiles_;
}

bool LivePreviewMap::isPulsing() const { return pulse_->state() == QAbstractAnimation::Running; }

std::optional<PreviewTile> LivePreviewMap::tileAt(QPointF point) const {
    for (const PreviewTile& tile : currentTiles())
        if (inset(tile.rect).contains(point)) return tile;
    return std::nullopt;
}

QString LivePreviewMap::accessibleLabel(const PreviewTile& tile) const {
    return displayText(tile.item.name) + ", " + format_(tile.item.size.allocated);
}

QString LivePreviewMap::accessibleValue(const PreviewTile& tile) {
    return tile.isPending ? tr("still scanning") : QString();
}

QString LivePreviewMap::sizeLine(const PreviewTile& tile, double width) const {
    return sizeLine(tile, width, QFontMetricsF(sizeFont(*this)));
}

QString LivePreviewMap::sizeLine(const PreviewTile& tile, double width, const QFontMetricsF& metrics,
                                 bool* measuredToFit) const {
    const QString size = format_(tile.item.size.allocated);
    if (tile.isPending) {
        const QString scanning = tr("scanning\u2026 %1").arg(size);
        if (metrics.horizontalAdvance(scanning) <= width) {
            if (measuredToFit) *measuredToFit = true;
            return scanning;
        }
    }
    return size;
}

void LivePreviewMap::updatePulse() {
    const bool pending = std::ranges::any_of(items_, [](const auto& item) { return !item.isComplete; });
    const bool run = pending && !reduceMotion_;
    if (run && !isPulsing()) pulse_->start();
    if (!run && isPulsing()) pulse_->stop();
}

double LivePreviewMap::pendingOpacity() const {
    if (!isPulsing()) return 1.0;
    const double t = pulse_->currentValue().toDouble();
    const double there = t < 0.5 ? t * 2 : 2 - t * 2;
    return 1.0 - (1.0 - dimmedOpacity) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(there);
}

void LivePreviewMap::redraw() {
    layersDrawn_ = false;
    update();
}

void LivePreviewMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = painter.device()->devicePixelRatio();
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (!layersDrawn_ || steady_.image.size() != pixels || steady_.image.devicePixelRatio() != ratio) drawLayers(ratio);
    painter.drawImage(QPointF(0, 0), steady_.image);
    if (!pendingShown_ || pending_.image.isNull()) return;
    // The pending tiles pulse as one: each tile's fill, stripes and label together.
    painter.setOpacity(pendingOpacity());
    painter.drawImage(QPointF(0, 0), pending_.image);
}

void LivePreviewMap::drawLayers(qreal ratio) {
    drawLayer(steady_, ratio, false);
    pendingShown_ = std::ranges::any_of(currentTiles(), &PreviewTile::isPending);
    pendingBounds_ = QRect();
    for (const PreviewTile& tile : currentTiles())
        if (tile.isPending) pendingBounds_ |= tile.rect.toAlignedRect();
    if (pendingShown_) drawLayer(pending_, ratio, true);
    layersDrawn_ = true;
}

void LivePreviewMap::Layer::fit(QSize pixels, qreal ratio) {
    if (pixels.isEmpty()) {
        image = QImage();
        return;
    }
    if (memory.width() < pixels.width() || memory.height() < pixels.height())
        memory = QImage(pixels.expandedTo(memory.size()), QImage::Format_ARGB32_Premultiplied);
    image = QImage(memory.bits(), pixels.width(), pixels.height(), memory.bytesPerLine(),
                   QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
}

// The background and the finished tiles, or the pending tiles alone on a clear ground.
void LivePreviewMap::drawLayer(Layer& target, qreal ratio, bool pending) const {
    target.fit(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))), ratio);
    QImage& layer = target.image;
    if (layer.isNull()) return;
    const Theme theme(palette());
    const auto shown = [&](const PreviewTile& tile) { return tile.isPending == pending && !inset(tile.rect).isEmpty(); };
    {
        QPainter painter(&layer);
        if (!pending) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme.field());
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        // Tiles are inset from the edges and rounded more tightly than the map, so nothing needs
        // clipping. They are filled on whole pixels.
        painter.resetTransform();
        painter.scale(1 / ratio, 1 / ratio);
        for (const PreviewTile& tile : currentTiles()) {
            if (!shown(tile)) continue;
            const QRectF area = inset(tile.rect);
            // A corner radius is only seen on a tile big enough to show it; small tiles are plain rectangles.
            const double radius = std::min({7.0, area.width() / 2, area.height() / 2});
            const QRect pixels = snapped(area, ratio);
            const int pixelRadius = std::min({int(radius * ratio), pixels.width() / 2, pixels.height() / 2});
            fillTile(painter, layer, pixels, radius >= 2 ? pixelRadius : 0, color(tile.item.category, theme));
        }
    }
    if (pending) {
        const QImage period = stripePeriod(ratio);
        for (const PreviewTile& tile : currentTiles()) {
            if (!shown(tile)) continue;
            const QRect pixels = snapped(inset(tile.rect), ratio);
            stripe(layer, pixels, QPoint(pixels.left(), pixels.top() + pixels.height()), period);
        }
    }
    QPainter painter(&layer);
    const LabelFonts fonts{nameFont(*this), sizeFont(*this), QFontMetricsF(nameFont(*this)),
                           QFontMetricsF(sizeFont(*this)), theme.label()};
    for (const PreviewTile& tile : currentTiles())
        if (shown(tile) && tile.rect.width() > labelMinWidth && tile.rect.height() > labelMinHeight)
            drawLabel(painter, tile, fonts);
}

// The straight parts as plain rectangles and each corner a quarter of one disc drawn once per colour
// and radius: several times cheaper than tracing a rounded rectangle per tile. `painter` draws in pixels
// on `layer`. An opaque colour is written straight into the pixels: for tiles this small, a painter's
// fill cost several times what the pixels did.
void LivePreviewMap::fillTile(QPainter& painter, QImage& layer, const QRect& pixels, int radius,
                              const QColor& colour) const {
    const auto fill = [&](const QRect& part) {
        if (colour.alpha() != 255) {
            painter.fillRect(part, colour);
            return;
        }
        const QRect inside = part & layer.rect();
        const QRgb pixel = colour.rgba();
        uchar* const bits = layer.bits();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + qsizetype(y) * layer.bytesPerLine()) + inside.left(),
                        inside.width(), pixel);
    };
    if (radius <= 0) {
        fill(pixels);
        return;
    }
    const int x = pixels.x(), y = pixels.y(), w = pixels.width(), h = pixels.height(), r = radius;
    fill(QRect(x + r, y, w - 2 * r, h));
    fill(QRect(x, y + r, r, h - 2 * r));
    fill(QRect(x + w - r, y + r, r, h - 2 * r));
    const QImage& disc = cornerDisc(colour, r);
    painter.drawImage(QPoint(x, y), disc, QRect(0, 0, r, r));
    painter.drawImage(QPoint(x + w - r, y), disc, QRect(r, 0, r, r));
    painter.drawImage(QPoint(x, y + h - r), disc, QRect(0, r, r, r));
    painter.drawImage(QPoint(x + w - r, y + h - r), disc, QRect(r, r, r, r));
}

const QImage& LivePreviewMap::cornerDisc(const QColor& colour, int radius) const {
    const uint64_t key = uint64_t(colour.rgba()) << 32 | uint32_t(radius);
    auto found = corners_.find(key);
    if (found != corners_.end()) return found->second;
    QImage disc(2 * radius, 2 * radius, QImage::Format_ARGB32_Premultiplied);
    disc.fill(Qt::transparent);
    QPainter painter(&disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(disc.rect()));
    painter.end();
    return corners_.emplace(key, std::move(disc)).first->second;
}

void LivePreviewMap::drawLabel(QPainter& painter, const PreviewTile& tile, const LabelFonts& fonts) const {
    const QRectF text = inset(tile.rect).adjusted(labelPaddingX, labelPaddingY, -labelPaddingX, -labelPaddingY);
    painter.setPen(fonts.colour);
    painter.setOpacity(1.0);
    painter.setFont(fonts.name);
    painter.drawText(QPointF(text.x(), text.y() + fonts.nameMetrics.ascent()),
                     fittedName(tile.item.name, text.width(), fonts.nameMetrics));
    painter.setFont(fonts.size);
    painter.setOpacity(0.75);
    painter.drawText(QPointF(text.x(), text.y() + fonts.nameMetrics.height() + fonts.sizeMetrics.ascent()),
                     fittedSizeLine(tile, text.width(), fonts.sizeMetrics));
}

// Names stay while the sizes change, so each is turned into text and measured once; only a name that
// does not fit is cut short for its width.
QString LivePreviewMap::fittedName(const std::string& name, double width, const QFontMetricsF& metrics) const {
    auto found = names_.find(name);
    if (found == names_.end()) {
        if (names_.size() >= maxRememberedNames) names_.clear();
        QString text = displayText(name);
        const double advance = metrics.horizontalAdvance(text);
        found = names_.emplace(name, MeasuredName{std::move(text), advance, std::nullopt, 0, 0}).first;
    }
    MeasuredName& measured = found->second;
    if (measured.advance <= width) return measured.text;
    // A name cut short keeps more of itself the wider it may be, so each cut form holds for one interval
    // of widths, and any width between two that gave the same form gives it too. A tile's width moves a
    // little with every progress value; cutting is shaping, and is done again only outside that span.
    if (measured.cut && width >= measured.cutFrom && width <= measured.cutTo) return *measured.cut;
    QString cut = metrics.elidedText(measured.text, Qt::ElideRight, width);
    if (measured.cut && *measured.cut == cut) {
        measured.cutFrom = std::min(measured.cutFrom, width);
        measured.cutTo = std::max(measured.cutTo, width);
    } else {
        measured.cut = cut;
        measured.cutFrom = measured.cutTo = width;
    }
    return cut;
}

QString LivePreviewMap::fittedSizeLine(const PreviewTile& tile, double width, const QFontMetricsF& metrics) const {
    // Measuring a text shapes it, as drawing it does again: a line already measured to fit is not measured twice.
    bool measuredToFit = false;
    const QString line = sizeLine(tile, width, metrics, &measuredToFit);
    if (measuredToFit || metrics.horizontalAdvance(line) <= width) return line;
    return metrics.elidedText(line, Qt::ElideRight, width);
}

void LivePreviewMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !onOpen_) return;
    const auto tile = tileAt(event->position());
    if (tile && tile->isClickable) onOpen_(tile->item);
}

void LivePreviewMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void LivePreviewMap::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) names_.clear();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) redraw();
}

} // namespace Sondrel
