#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "Tarnwick/model/TreePreview.h"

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

    void setItems(std::vector<Tarnwick::TreePreview::Item> items);
    void setFormat(Format format);
    // None makes every tile inert.
    void setOnOpen(Open open);
    // With reduce motion on, pending tiles keep their hatch and do not pulse.
    void setReduceMotion(bool reduce);

    const std::vector<Tarnwick::TreePreview::Item>& items() const { return items_; }
    // The tiles for the widget's current size.
    std::vector<PreviewTile> currentTiles() const;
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

private:
    void updatePulse();
    double pendingOpacity() const;

    std::vector<Tarnwick::TreePreview::Item> items_;
    Format format_;
    Open onOpen_;
    bool reduceMotion_ = false;
    QVariantAnimation* pulse_ = nullptr;
    QPixmap hatch_;
};

} // namespace Sondrel
