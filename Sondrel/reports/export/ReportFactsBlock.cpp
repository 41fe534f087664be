/*
 * Wraps each facts sentence into its own text layout, stacks them from the top down, and later
 * draws them all from one corner. Painting uses the lines kept by the last layout call, so before
 * one it draws nothing.
 */
#include "Sondrel/reports/export/ReportFactsBlock.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr double lineSpacing = 3;
constexpr double pointSize = 9.5;

QFont factsFont(const QPaintDevice* device) { return Typography::system(pointSize, QFont::Normal, device); }

} // namespace

ReportFactsBlock::ReportFactsBlock(ReportFacts facts) : facts_(facts) {}

// Two sentences of one 12-point line each sit at 6 and 6 + 12 + 3 = 21, which gives a height of
// 33; with no sentences the height is just the space above.
double ReportFactsBlock::layout(double width, QPaintDevice* device) {
    lines_.clear();
    const QFont font = factsFont(device);
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    double y = spaceAbove;
    const QStringList sentences = facts_.lines();
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        if (i > 0) y += lineSpacing;
        auto layout = std::make_unique<QTextLayout>(sentences[i], font, device);
        layout->setTextOption(option);
        layout->beginLayout();
        double lineY = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // The width decides where the line breaks, so it must be set before the height is read
            // or the next line is created.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height();
        }
        layout->endLayout();
        layout->setPosition(QPointF(0, y));
        y += lineY;
        lines_.push_back(std::move(layout));
    }
    height_ = y;
    return height_;
}

void ReportFactsBlock::paint(QPainter& painter, QPointF topLeft, const Theme& theme) const {
    painter.save();
    painter.setPen(theme.secondary());
    // Each layout carries its own offset, the space above included, so all of them share the same
    // corner.
    for (const auto& layout : lines_) layout->draw(&painter, topLeft);
    painter.restore();
}

} // namespace Sondrel
