#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include <QRectF>
#include <QString>
#include <QWidget>

#include "Sondrel/overview/StorageSegment.h"
#include "Sondrel/shell/Theme.h"

class QPaintDevice;
class QPainter;

namespace Sondrel {

// The used space split into category blocks: a 16-point rounded bar, then a legend of names and sizes
// that wraps onto further lines. The painting is a function on any QPainter, so a report draws the same
// bar into a PDF as vector shapes.
class StorageBar : public QWidget {
public:
    using Format = std::function<QString(uint64_t)>;

    explicit StorageBar(QWidget* parent = nullptr);

    void setSegments(std::vector<StorageSegment> segments);
    void setFormat(Format format);

    // The block widths for byte counts on a bar `width` wide: 2 points between blocks, none under 3
    // points, the widest block giving up what the small ones took.
    static std::vector<double> blockWidths(std::span<const uint64_t> bytes, double width);

    // The height of bar and legend when drawn `width` wide, measured with `device`'s fonts.
    static double paintedHeight(std::span<const StorageSegment> segments, const Format& format, double width,
                                QPaintDevice* device);
    // Draws bar and legend from the top-left of `rect`, `rect.width()` wide.
    static void paint(QPainter& painter, const QRectF& rect, std::span<const StorageSegment> segments,
                      const Format& format, const Theme& theme);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<StorageSegment> segments_;
    Format format_;
};

} // namespace Sondrel
