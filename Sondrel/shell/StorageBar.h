#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <QString>
#include <QWidget>

#include "Sondrel/overview/StorageSegment.h"

class QPainter;

namespace Sondrel {

class Theme;

// How the used space splits into categories: a bar of coloured blocks, the rest no category accounts
// for hatched, over a legend of names, sizes and help. It draws what it is given and decides nothing.
class StorageBar : public QWidget {
    Q_OBJECT

public:
    using Format = std::function<QString(uint64_t)>;

    static constexpr double barHeight = 16;
    static constexpr double gap = 2;
    static constexpr double minimumBlock = 3;

    StorageBar(std::vector<StorageSegment> segments, Format format, QWidget* parent = nullptr);

    // The block widths on a bar `width` wide: shares of the width less the gaps, each at least
    // minimumBlock, the widest giving up what the small ones took.
    static std::vector<double> blockWidths(std::span<const uint64_t> bytes, double width);
    // "Developer 12 GB, Unattributed 3 GB".
    static QString accessibleValue(std::span<const StorageSegment> segments, const Format& format);
    // "Developer" … "System", or "Unattributed" without a category.
    static QString blockName(const std::optional<Tarnwick::ItemCategory>& category);
    // The legend's help for the developer, other and unattributed blocks; empty for the rest.
    static QString helpText(const std::optional<Tarnwick::ItemCategory>& category);
    // Draws the bar into `rect` on any painter (a widget, an image, a PDF page).
    static void paintBar(QPainter& painter, const QRectF& rect, std::span<const StorageSegment> segments,
                         const Theme& theme);
    // The hatched fill of the unattributed block.
    static void paintUnattributed(QPainter& painter, const QRectF& rect, const Theme& theme);

private:
    std::vector<StorageSegment> segments_;
};

} // namespace Sondrel
