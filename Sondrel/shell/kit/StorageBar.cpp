/*
 * Draws storage segments as a bar of proportional blocks with a wrapping legend below, and stands
 * real help buttons in gaps left in that legend. The static functions work on any paint device and
 * hold no state; the widget passes them its segments, format and button size. The height, the
 * painting and the button placement each run layoutLegend anew, so they agree only while they are
 * given the same width, fonts and help size. A change of segments must therefore rebuild the
 * buttons before placing them, and then ask for a new layout and a repaint.
 */
#include "Sondrel/shell/kit/StorageBar.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/shell/kit/HelpButton.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr double barHeight = 16;
constexpr double barRadius = 8;
constexpr double blockGap = 2;
constexpr double blockMinimum = 3;
constexpr double barToLegend = 8;
constexpr double legendItemSpacing = 14;
constexpr double legendLineSpacing = 4;
constexpr double swatchSize = 8;
constexpr double swatchToText = 5;
constexpr double hatchPitch = 5;

// Names in the body font and sizes in the figures font, for the device drawn on (a screen or a report).
QFont legendFont(const QPaintDevice* device) { return Typography::body(device); }
QFont sizeFont(const QPaintDevice* device) { return Typography::figures(device); }

QString blockName(const StorageSegment& segment) { return StorageBar::blockName(segment.category); }

// The width runs from the swatch to the end of the size text, or of the help button when there is
// one; the spacing to the next item is not part of it.
struct LegendItem {
    QString name;
    QString size;
    double width = 0;
    QPointF origin; // top-left, relative to the legend's top-left
    bool hasHelp = false;
};

// Holds one item per segment in the same order, which lets paint use one index for both.
struct Legend {
    std::vector<LegendItem> items;
    double lineHeight = 0;
    double height = 0;
};

// `help` is the room a help button takes after the size of the blocks that have one; empty where
// nothing can be pressed (a report).
Legend layoutLegend(std::span<const StorageSegment> segments, const StorageBar::Format& format, double width,
                    const QFontMetricsF& metrics, const QFontMetricsF& figures, QSizeF help) {
    Legend legend;
    // One height serves all lines, so the tallest of text, figures, swatch and help button sets
    // the pitch even for lines without a button.
    const double lineHeight = std::max({metrics.height(), figures.height(), swatchSize, help.height()});
    legend.lineHeight = lineHeight;
    double x = 0, y = 0;
    for (const StorageSegment& segment : segments) {
        LegendItem item{blockName(segment), format ? format(segment.bytes) : QString(), 0, {}, false};
        item.width = swatchSize + swatchToText + metrics.horizontalAdvance(item.name) + swatchToText +
                     figures.horizontalAdvance(item.size);
        item.hasHelp = !help.isEmpty() && StorageBar::hasHelp(segment.category);
        if (item.hasHelp) item.width += swatchToText + help.width();
        // The first item on a line is never wrapped, even when it is wider than the legend, so no
        // line stays empty. With width 300 and items 120 wide, the second starts at 134 and ends
        // at 254; the third would end at 388, so it starts the next line.
        if (x > 0 && x + item.width > width) {
            x = 0;
            y += lineHeight + legendLineSpacing;
        }
        item.origin = {x, y};
        x += item.width + legendItemSpacing;
        legend.items.push_back(std::move(item));
    }
    // Here y is the top of the last line, so one line height completes the total.
    legend.height = segments.empty() ? 0 : y + lineHeight;
    return legend;
}

void paintHatch(QPainter& painter, const QRectF& rect, const Theme& theme) {
    painter.fillRect(rect, theme.field());
    QColor line = theme.secondary();
    line.setAlphaF(0.7f);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(QPen(line, 1));
    const double h = rect.height();
    QPainterPath path;
    // Starting a full height left of the rectangle lets the slanted strokes cover its top-left
    // corner. An 8 by 8 swatch gets strokes at x = -8, -3, 2 and 7, and the clip trims what sticks
    // out while keeping the caller's rounded clip.
    for (double x = -h; x < rect.width(); x += hatchPitch) {
        path.moveTo(rect.left() + x, rect.top() + h);
        path.lineTo(rect.left() + x + h, rect.top());
    }
    painter.drawPath(path);
    painter.restore();
}

// Serves both the bar and the legend swatches, so a block and its swatch keep the same look.
void paintBlock(QPainter& painter, const QRectF& rect, const StorageSegment& segment, const Theme& theme) {
    if (segment.category) painter.fillRect(rect, color(*segment.category, theme));
    else paintHatch(painter, rect, theme);
}

} // namespace

StorageBar::StorageBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("storageBar"));
    setAccessibleName(QCoreApplication::translate("StorageBar", "Storage"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StorageBar::setSegments(std::vector<StorageSegment> segments) {
    segments_ = std::move(segments);
    makeHelpButtons();
    describe();
    placeHelpButtons();
    updateGeometry();
    update();
}

// Only the help texts depend on this value, not the legend's layout, so the buttons are made anew
// and no repaint or new height is needed.
void StorageBar::setKeptSpace(PlatformWording::KeptSpace kept) {
    if (kept == kept_) return;
    kept_ = std::move(kept);
    makeHelpButtons();
    placeHelpButtons();
}

void StorageBar::setFormat(Format format) {
    format_ = std::move(format);
    describe();
    placeHelpButtons();
    updateGeometry();
    update();
}

void StorageBar::describe() { setAccessibleDescription(accessibleValue(segments_, format_)); }

QString StorageBar::accessibleValue(std::span<const StorageSegment> segments, const Format& format) {
    QStringList parts;
    for (const StorageSegment& segment : segments)
        parts << blockName(segment.category) + u' ' + (format ? format(segment.bytes) : QString());
    return parts.join(QStringLiteral(", "));
}

QString StorageBar::blockName(const std::optional<Tarnwick::ItemCategory>& category) {
    return category ? displayName(*category) : QCoreApplication::translate("StorageBar", "Unattributed");
}

// Has to accept the same cases that helpText answers, because each block accepted here gets a
// button with that text.
bool StorageBar::hasHelp(const std::optional<Tarnwick::ItemCategory>& category) {
    return !category || *category == Tarnwick::ItemCategory::developer || *category == Tarnwick::ItemCategory::other;
}

QString StorageBar::helpText(const std::optional<Tarnwick::ItemCategory>& category, const PlatformWording::KeptSpace& kept) {
    if (!category) return kept.unattributedHelp;
    switch (*category) {
    case Tarnwick::ItemCategory::developer: return PlatformWording::linux().developerHelp;
    case Tarnwick::ItemCategory::other:
        return QCoreApplication::translate(
            "StorageBar", "Files that aren't media, documents, archives, apps, developer or system files: mostly app "
                          "data, databases, caches, logs and backups, and any file without an extension.");
    default: return {};
    }
}

// Shares the width left after the gaps by size, lifts small blocks to the minimum and takes the
// excess from the widest. For bytes 98, 1, 1 on a width of 104, 100 is available; the shares 98,
// 1, 1 become 98, 3, 3, and the widest gives up 4, leaving 94, 3, 3.
std::vector<double> StorageBar::blockWidths(std::span<const uint64_t> bytes, double width) {
    const size_t n = bytes.size();
    // Must come before the gap sum below, where n - 1 would wrap round for zero blocks.
    if (n == 0) return {};
    double sum = 0;
    for (const uint64_t b : bytes) sum += static_cast<double>(b);
    const double available = std::max(0.0, width - blockGap * double(n - 1));
    // With no bytes at all the blocks share the bar equally, which also avoids dividing by zero.
    if (sum == 0) return std::vector<double>(n, available / double(n));
    std::vector<double> widths(n);
    size_t widest = 0;
    for (size_t i = 0; i < n; ++i) {
        widths[i] = std::max(static_cast<double>(bytes[i]) / sum * available, blockMinimum);
        if (widths[i] > widths[widest]) widest = i;
    }
    double total = 0;
    for (const double w : widths) total += w;
    widths[widest] = std::max(0.0, widths[widest] - (total - available));
    return widths;
}

double StorageBar::paintedHeight(std::span<const StorageSegment> segments, const Format& format, double width,
                                 QPaintDevice* device, QSizeF help) {
    const QFontMetricsF metrics(legendFont(device), device), figures(sizeFont(device), device);
    const Legend legend = layoutLegend(segments, format, width, metrics, figures, help);
    return barHeight + (legend.items.empty() ? 0 : barToLegend + legend.height);
}

void StorageBar::paint(QPainter& painter, const QRectF& rect, std::span<const StorageSegment> segments,
                       const Format& format, const Theme& theme, QSizeF help) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(rect.left(), rect.top(), rect.width(), barHeight);
    QPainterPath clip;
    clip.addRoundedRect(bar, barRadius, barRadius);
    // This inner save limits the rounded clip to the bar; without the matching restore the legend
    // below would be clipped away.
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.fillRect(bar, theme.field());
    std::vector<uint64_t> bytes;
    bytes.reserve(segments.size());
    for (const StorageSegment& segment : segments) bytes.push_back(segment.bytes);
    const std::vector<double> widths = blockWidths(bytes, bar.width());
    double x = bar.left();
    for (size_t i = 0; i < segments.size(); ++i) {
        paintBlock(painter, QRectF(x, bar.top(), widths[i], barHeight), segments[i], theme);
        x += widths[i] + blockGap;
    }
    painter.restore();

    const QFont font = legendFont(painter.device()), sizes = sizeFont(painter.device());
    const QFontMetricsF metrics(font, painter.device()), figures(sizes, painter.device());
    const Legend legend = layoutLegend(segments, format, rect.width(), metrics, figures, help);
    const double lineHeight = legend.lineHeight;
    const QPointF legendTop(rect.left(), bar.bottom() + barToLegend);
    painter.setPen(theme.secondary());
    for (size_t i = 0; i < legend.items.size(); ++i) {
        const LegendItem& item = legend.items[i];
        const QPointF at = legendTop + item.origin;
        const QRectF swatch(at.x(), at.y() + (lineHeight - swatchSize) / 2, swatchSize, swatchSize);
        QPainterPath circle;
        circle.addEllipse(swatch);
        painter.save();
        painter.setClipPath(circle, Qt::IntersectClip);
        paintBlock(painter, swatch, segments[i], theme);
        painter.restore();
        const double baseline = at.y() + (lineHeight - metrics.height()) / 2 + metrics.ascent();
        double textX = swatch.right() + swatchToText;
        painter.setFont(font);
        painter.drawText(QPointF(textX, baseline), item.name);
        textX += metrics.horizontalAdvance(item.name) + swatchToText;
        painter.setFont(sizes);
        painter.drawText(QPointF(textX, baseline), item.size);
    }
    painter.restore();
}

int StorageBar::heightForWidth(int width) const {
    // Rounded up so that the last legend line is not cut. The cast is there because paintedHeight
    // takes a non-const device, which it uses only to measure fonts.
    return int(std::ceil(paintedHeight(segments_, format_, width, const_cast<StorageBar*>(this), helpSize())));
}

QSize StorageBar::sizeHint() const { return {300, heightForWidth(300)}; }

QSizeF StorageBar::helpSize() const {
    // The default size has sides of -1 and counts as empty, so layoutLegend reserves no room for
    // buttons; otherwise the first button's size stands for all of them.
    if (helps_.empty()) return {};
    return QSizeF(helps_.front()->sizeHint());
}

void StorageBar::makeHelpButtons() {
    // Pointers taken earlier from helpButtons() are dangling after this.
    for (HelpButton* button : helps_) delete button;
    helps_.clear();
    // Made in legend order, so Tab reaches them from left to right.
    for (const StorageSegment& segment : segments_) {
        if (!hasHelp(segment.category)) continue;
        const QString text = helpText(segment.category, kept_);
        auto* button = new HelpButton(text, this);
        button->setAccessibleDescription(blockName(segment.category));
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        button->show();
        helps_.push_back(button);
    }
}

void StorageBar::placeHelpButtons() {
    if (helps_.empty()) return;
    const QSizeF help = helpSize();
    const QFontMetricsF metrics(legendFont(this), this), figures(sizeFont(this), this);
    const Legend legend = layoutLegend(segments_, format_, width(), metrics, figures, help);
    // The same offset, 16 + 8 = 24, at which paint starts the legend when the widget draws from
    // its top-left corner.
    const QPointF legendTop(0, barHeight + barToLegend);
    auto button = helps_.begin();
    for (const LegendItem& item : legend.items) {
        // Items without help are passed over without advancing the button, which keeps the two
        // lists in step.
        if (!item.hasHelp || button == helps_.end()) continue;
        // The item's width ends with the button, so stepping back by the button's width lands in
        // the gap after the size text.
        const QPointF at = legendTop + item.origin +
                           QPointF(item.width - help.width(), (legend.lineHeight - help.height()) / 2);
        (*button)->setGeometry(QRectF(at, help).toAlignedRect());
        ++button;
    }
}

void StorageBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the legend differently; painting lays it out again by itself, but the
    // buttons are child widgets and have to be moved.
    placeHelpButtons();
}

void StorageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), segments_, format_, Theme(palette()), helpSize());
}

} // namespace Sondrel
