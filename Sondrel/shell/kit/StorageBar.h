#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/overview/StorageSegment.h"
#include "Sondrel/shell/style/Theme.h"

class QPaintDevice;
class QPainter;

namespace Sondrel {

class HelpButton;

// The used space split into category blocks: a 16-point rounded bar, then a legend of names and sizes
// that wraps onto further lines, with a help button after the developer, other and unattributed
// blocks. The painting is a function on any QPainter, so a report draws the same
// bar into a PDF as vector shapes.
class StorageBar : public QWidget {
public:
    using Format = std::function<QString(uint64_t)>;

    explicit StorageBar(QWidget* parent = nullptr);

    void setSegments(std::vector<StorageSegment> segments);
    void setFormat(Format format);
    // What the unattributed block's help says can keep space: it depends on the scanned file system.
    void setKeptSpace(PlatformWording::KeptSpace kept);

    // "Developer 12 GB, Unattributed 3 GB": the bar's spoken value.
    static QString accessibleValue(std::span<const StorageSegment> segments, const Format& format);
    // "Developer" … "System", or "Unattributed" without a category.
    static QString blockName(const std::optional<Tarnwick::ItemCategory>& category);
    // Whether the legend has help for a block: the developer, other and unattributed blocks.
    static bool hasHelp(const std::optional<Tarnwick::ItemCategory>& category);
    // The legend's help for the developer, other and unattributed blocks; empty for the rest.
    static QString helpText(const std::optional<Tarnwick::ItemCategory>& category,
                            const PlatformWording::KeptSpace& kept);

    // The block widths for byte counts on a bar `width` wide: 2 points between blocks, none under 3
    // points, the widest block giving up what the small ones took.
    static std::vector<double> blockWidths(std::span<const uint64_t> bytes, double width);

    // The height of bar and legend when drawn `width` wide, measured with `device`'s fonts. `help` is
    // the size of a help button after the size of each block that has one; none on paper.
    static double paintedHeight(std::span<const StorageSegment> segments, const Format& format, double width,
                                QPaintDevice* device, QSizeF help = {});
    // Draws bar and legend from the top-left of `rect`, `rect.width()` wide, leaving `help` free where a
    // help button stands.
    static void paint(QPainter& painter, const QRectF& rect, std::span<const StorageSegment> segments,
                      const Format& format, const Theme& theme, QSizeF help = {});

    // The legend's help buttons, in legend order.
    const std::vector<HelpButton*>& helpButtons() const { return helps_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void describe();
    void makeHelpButtons();
    void placeHelpButtons();
    QSizeF helpSize() const;

    std::vector<StorageSegment> segments_;
    Format format_;
    PlatformWording::KeptSpace kept_ = PlatformWording::linux().withoutSnapshots;
    std::vector<HelpButton*> helps_;
};

} // namespace Sondrel
