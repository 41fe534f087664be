#pragma once

#include <memory>
#include <vector>

#include <QPointF>
#include <QTextLayout>

#include "Sondrel/reports/ReportFacts.h"

class QPaintDevice;
class QPainter;

namespace Sondrel {

class Theme;

// The facts sentences under a report, small and secondary, each wrapped to as many lines as it needs and
// never cut. Laid out once for a width and a paint device, then painted at any point.
class ReportFactsBlock {
public:
    explicit ReportFactsBlock(ReportFacts facts);

    ReportFactsBlock(const ReportFactsBlock&) = delete;
    ReportFactsBlock& operator=(const ReportFactsBlock&) = delete;
    ReportFactsBlock(ReportFactsBlock&&) = default;
    ReportFactsBlock& operator=(ReportFactsBlock&&) = default;

    const ReportFacts& facts() const { return facts_; }

    // Returns the block's height at `width` (the space above it included).
    double layout(double width, QPaintDevice* device);
    double height() const { return height_; }
    void paint(QPainter& painter, QPointF topLeft, const Theme& theme) const;

    // The space above the block, on top of the page's spacing between blocks.
    static constexpr double spaceAbove = 6;

private:
    ReportFacts facts_;
    std::vector<std::unique_ptr<QTextLayout>> lines_;
    double height_ = 0;
};

} // namespace Sondrel
