#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "Tarnwick/model/TreePreview.h"

class QFontMetricsF;
class QPainter;
class QVariantAnimation;

namespace Sondrel {

// One laid-out tile of the live map.
struct PreviewTile {
    Tarnwick::TreePreview::Item item;
    QRectF rect;
    bool isPending = false;   // the item's folder is still being read
    bool isClickable = false; // finished and not the bucket of the smallest items

    bool operator==(const PreviewTile&) const = default;
};

// A small treemap of what a running scan has found so far: one tile per top-level item, sized by its
// bytes on disk, coloured by category, hatched and pulsing while still read. A finished tile opens
// what was found so far. One painted widget; tiles are kept by path, so a tile keeps its identity while
// the preview grows. The pulse is one shared animation that runs only while a pending tile is shown.
//
// The tiles are laid out and drawn once per change of items, size or look, into two images: the
// background with the finished tiles, and the pending tiles alone. A pulse frame only lays the second
// over the first at the pulse's opacity, so the pulse costs two image copies, not a redraw.
class LivePreviewMap : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(uint64_t bytes)>;
    using Open = std::function<void(const Tarnwick::TreePreview::Item& item)>;

    static constexpr double labelMinWidth = 60;
    static constexpr double labelMinHeight = 34;
    static constexpr double gap = 3;
    static constexpr double dimmedOpacity = 0.72;

    explicit LivePreviewMap(QWidget* parent = nullptr);

    // Keeps the items without their children, which the map never draws; items equal in what it draws
    // change nothing.
    void setItems(const std::vector<Tarnwick::TreePreview::Item>& items);
    void setFormat(Format format);
    // None makes every tile inert.
    void setOnOpen(Open open);
    // With reduce motion on, pending tiles keep their hatch and do not pulse.
    void setReduceMotion(bool reduce);

    const std::vector<Tarnwick::TreePreview::Item>& items() const { return items_; }
    // The tiles for the widget's current size, laid out again only when the items or the size change.
    const std::vector<PreviewTile>& currentTiles() const;
    bool isPulsing() const;
    // The tile at a point of the widget, if any.
    std::optional<PreviewTile> tileAt(QPointF point) const;

    // The tiles of `items` in a map of the given size.
    static std::vector<PreviewTile> tiles(const std::vector<Tarnwick::TreePreview::Item>& items, double width,
                                          double height);
    // "name, size": what a screen reader says of a tile; its value is "still scanning" while pending.
    QString accessibleLabel(const PreviewTile& tile) const;
    static QString accessibleValue(const PreviewTile& tile);
    // The size line of a tile that has `width` for it: "scanning… 4 GB" when that fits a pending tile.
    QString sizeLine(const PreviewTile& tile, double width) const;

    QSize sizeHint() const override { return {600, 300}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct LabelFonts;
    // An image drawn over in place. Its memory is kept while the map keeps or lessens its size: the
    // first touch of fresh memory costs page faults, which wait on the scan's own allocations.
    struct Layer {
        QImage memory; // the largest size so far
        QImage image;  // `memory` seen at the current size
        // Makes `image` `pixels` large, cleared.
        void fit(QSize pixels, qreal ratio);
    };

    void updatePulse();
    double pendingOpacity() const;
    // Drops the drawn images, so the next paint draws the tiles again.
    void redraw();
    void drawLayers(qreal ratio);
    void drawLayer(Layer& layer, qreal ratio, bool pending) const;
    void fillTile(QPainter& painter, QImage& layer, const QRect& pixels, int radius, const QColor& colour) const;
    const QImage& cornerDisc(const QColor& colour, int radius) const;
    void drawLabel(QPainter& painter, const PreviewTile& tile, const LabelFonts& fonts) const;
    // `measuredToFit`, when given, is set when the line returned was measured and fits `width`.
    QString sizeLine(const PreviewTile& tile, double width, const QFontMetricsF& metrics,
                     bool* measuredToFit = nullptr) const;
    QString fittedName(const std::string& name, double width, const QFontMetricsF& metrics) const;
    QString fittedSizeLine(const PreviewTile& tile, double width, const QFontMetricsF& metrics) const;

    std::vector<Tarnwick::TreePreview::Item> items_;
    Format format_;
    Open onOpen_;
    bool reduceMotion_ = false;
    QVariantAnimation* pulse_ = nullptr;

    mutable std::vector<PreviewTile> tiles_;
    mutable std::optional<QSize> tilesSize_; // the size `tiles_` were laid out for; none when stale
    Layer steady_;  // the background and the finished tiles
    Layer pending_; // the pending tiles on a clear ground, when `pendingShown_`
    bool pendingShown_ = false;
    QRect pendingBounds_; // around every pending tile
    bool layersDrawn_ = false;

    struct MeasuredName {
        QString text;
        double advance = 0;
        std::optional<QString> cut; // the name cut short for every width from `cutFrom` to `cutTo`
        double cutFrom = 0;
        double cutTo = 0;
    };
    static constexpr std::size_t maxRememberedNames = 4096;
    mutable std::unordered_map<std::string, MeasuredName> names_; // in the name font
    mutable std::unordered_map<uint64_t, QImage> corners_; // a disc per colour and radius in pixels
};

} // namespace Sondrel
