/*
 * Lays out the items of a running scan as a treemap and paints them, with hatching and a pulse on
 * those still being read. New items are stored, decide whether the pulse runs and request a
 * repaint. Tiles are not stored: painting and hit testing compute them anew from the items and the
 * widget's size, so they agree. The animation holds no picture of its own; each step only requests
 * a repaint, which reads the current opacity.
 */
#include "Sondrel/scanning/LivePreviewMap.h"

#include <algorithm>

#include <QAccessible>
#include <QCoreApplication>
#include <QEasingCurve>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVariantAnimation>

#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/model/ItemCategoryDisplay.h"
#include "Sondrel/scanning/LivePreviewAccessibility.h"
#include "Sondrel/shell/Theme.h"
#include "Tarnwick/layout/SquarifiedLayout.h"

namespace Sondrel {

namespace {

constexpr double labelPaddingX = 7;
constexpr double labelPaddingY = 5;

QFont nameFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont sizeFont(const QFont& base) {
    QFont font = base;
    font.setPointSizeF(11);
    return font;
}

// Shrinks a tile about its centre by the gap: 100 by 50 becomes 97 by 47, which leaves 3 between
// neighbours and 1.5 at the map's edge. A tile narrower than the gap gets width 0; it is then
// neither painted nor hit.
QRectF inset(const QRectF& rect) {
    const double width = std::max(0.0, rect.width() - LivePreviewMap::gap);
    const double height = std::max(0.0, rect.height() - LivePreviewMap::gap);
    return {rect.center().x() - width / 2, rect.center().y() - height / 2, width, height};
}

} // namespace

LivePreviewMap::LivePreviewMap(QWidget* parent) : QWidget(parent) {
    setObjectName("livePreview");
    // A static initialiser runs once per process, so further maps do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&LivePreviewAccessibility::factory);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(tr("Live preview"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Gives format_ a callable value from the start, as labels call it without checking.
    format_ = [](uint64_t bytes) { return formatByteCount(bytes, false); };
    pulse_ = new QVariantAnimation(this);
    // Up and down again: 0.7 s each way, eased in and out, for as long as something is pending.
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(1400);
    // -1 repeats until stop() is called.
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void LivePreviewMap::setItems(std::vector<Tarnwick::TreePreview::Item> items) {
    // Equal items end here, which spares a repaint and a needless message to screen readers.
    if (items == items_) return;
    items_ = std::move(items);
    // Must follow the assignment, since it looks for pending entries in items_.
    updatePulse();
    update();
    if (QAccessible::isActive()) {
        // Tells assistive technology that the widget's children, the tiles, have changed.
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void LivePreviewMap::setFormat(Format format) {
    format_ = std::move(format);
    update();
}

void LivePreviewMap::setOnOpen(Open open) {
    onOpen_ = std::move(open);
    update();
}

void LivePreviewMap::setReduceMotion(bool reduce) {
    reduceMotion_ = reduce;
    updatePulse();
    update();
}

// The position in `items` serves as the layout's id, so each rectangle finds its item again
// whatever order the layout returns.
std::vector<PreviewTile> LivePreviewMap::tiles(const std::vector<Tarnwick::TreePreview::Item>& items, double width,
                                               double height) {
    std::vector<Tarnwick::SquarifiedLayout::Item> sized;
    sized.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index)
        sized.push_back({int32_t(index), items[index].size.allocated});
    std::vector<PreviewTile> tiles;
    for (const Tarnwick::TreemapRect& laid : Tarnwick::SquarifiedLayout::layout(sized, {0, 0, width, height})) {
        const Tarnwick::TreePreview::Item& item = items[std::size_t(laid.id)];
        // Pending and clickable are not opposites: a finished bucket of the smallest items is
        // neither.
        tiles.push_back({item, QRectF(laid.rect.x, laid.rect.y, laid.rect.width, laid.rect.height), !item.isComplete,
                         item.isComplete && !item.isOtherBucket});
    }
    return tiles;
}

std::vector<PreviewTile> LivePreviewMap::currentTiles() const { return tiles(items_, width(), height()); }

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
    const QString size = format_(tile.item.size.allocated);
    // Measured with the font used for painting. If the longer text does not fit, the bare size is
    // returned, which the painter may still elide.
    if (tile.isPending) {
        const QString scanning = tr("scanning\u2026 %1").arg(size);
        if (QFontMetricsF(sizeFont(font())).horizontalAdvance(scanning) <= width) return scanning;
    }
    return size;
}

// Starts or stops only on a change of state, so a running pulse keeps its phase while items keep
// arriving.
void LivePreviewMap::updatePulse() {
    const bool pending = std::ranges::any_of(items_, [](const auto& item) { return !item.isComplete; });
    const bool run = pending && !reduceMotion_;
    if (run && !isPulsing()) pulse_->start();
    if (!run && isPulsing()) pulse_->stop();
}

double LivePreviewMap::pendingOpacity() const {
    if (!isPulsing()) return 1.0;
    const double t = pulse_->currentValue().toDouble();
    // Folds the progress into a rise and a fall: t = 0.25 gives 0.5 and opacity 0.86, t = 0.5
    // gives 1 and 0.72, t = 1 gives 0 and 1.0. Both ends are opaque, so the loop has no jump.
    const double there = t < 0.5 ? t * 2 : 2 - t * 2;
    return 1.0 - (1.0 - dimmedOpacity) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(there);
}

void LivePreviewMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme(palette());
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(background, theme.field());
    // Tiles are inset from the edges and rounded more tightly than the map, so nothing needs clipping.

    if (hatch_.isNull()) {
        // One period of the stripes: white at 0.3 opacity, 2 wide, rising to the right, 10 apart.
        hatch_ = QPixmap(10, 10);
        hatch_.fill(Qt::transparent);
        QPainter stripes(&hatch_);
        stripes.setRenderHint(QPainter::Antialiasing);
        stripes.setPen(QPen(QColor(255, 255, 255, 77), 2));
        // The outer two lines only touch opposite corners of the pixmap; without them the stripes
        // would be notched where its copies meet.
        for (int shift : {-10, 0, 10}) stripes.drawLine(QPointF(shift, 10), QPointF(shift + 10, 0));
    }
    const QFont name = nameFont(font());
    const QFont size = sizeFont(font());
    const QFontMetricsF nameMetrics(name);
    const QFontMetricsF sizeMetrics(size);
    const double pending = pendingOpacity();
    const QColor labelColour = theme.label();
    painter.setPen(Qt::NoPen);
    for (const PreviewTile& tile : currentTiles()) {
        const QRectF area = inset(tile.rect);
        if (area.isEmpty()) continue;
        // Set anew for every tile, which also undoes the lower opacity left by the previous tile's
        // size line.
        painter.setOpacity(tile.isPending ? pending : 1.0);
        // A corner radius is only seen on a tile big enough to show it; small tiles are plain rectangles,
        // which fill without tracing curves.
        const double radius = std::min({7.0, area.width() / 2, area.height() / 2});
        const auto fill = [&](const QBrush& brush) {
            painter.setBrush(brush);
            if (radius >= 2) painter.drawRoundedRect(area, radius, radius);
            else painter.drawRect(area);
        };
        fill(color(tile.item.category, theme));
        if (tile.isPending) {
            QBrush stripes(hatch_);
            // Anchors the pattern to the tile's bottom left corner, so the stripes move with the
            // tile and do not stay fixed to the widget.
            stripes.setTransform(QTransform::fromTranslate(area.x(), area.bottom()));
            fill(stripes);
        }
        // Compares the full tile, not the inset one, and excludes the limits themselves. A tile 61
        // wide leaves 61 - 3 - 14 = 44 for the text.
        if (tile.rect.width() > labelMinWidth && tile.rect.height() > labelMinHeight) {
            const QRectF text = area.adjusted(labelPaddingX, labelPaddingY, -labelPaddingX, -labelPaddingY);
            painter.setPen(labelColour);
            painter.setFont(name);
            // drawText takes the baseline, so the ascent is added to put the top of the line at
            // the padding; the size line starts one name height lower.
            painter.drawText(QPointF(text.x(), text.y() + nameMetrics.ascent()),
                             nameMetrics.elidedText(displayText(tile.item.name), Qt::ElideRight, text.width()));
            painter.setFont(size);
            // Multiplied so that the size line pulses with its tile: at the dimmest, 0.72 * 0.75 =
            // 0.54.
            painter.setOpacity(painter.opacity() * 0.75);
            painter.drawText(QPointF(text.x(), text.y() + nameMetrics.height() + sizeMetrics.ascent()),
                             sizeMetrics.elidedText(sizeLine(tile, text.width()), Qt::ElideRight, text.width()));
            // Without this the next tile would be outlined in the label colour.
            painter.setPen(Qt::NoPen);
        }
    }
}

void LivePreviewMap::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !onOpen_) return;
    // Holds a copy of the tile, so the item passed on stays valid even if the handler replaces the
    // map's items.
    const auto tile = tileAt(event->position());
    if (tile && tile->isClickable) onOpen_(tile->item);
}

void LivePreviewMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}

} // namespace Sondrel
