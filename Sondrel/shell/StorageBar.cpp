/*
 * Turns byte counts per category into a horizontal bar and a wrapping legend. The constructor
 * stores the segments, then builds one Bar that views them and one legend item per segment, whose
 * swatch holds its own copy. Painting runs from Bar through paintBar, which asks blockWidths for
 * the layout and fills block by block. The legend's swatches use the same fill function, so a
 * swatch matches its block. A segment without a category is unattributed space and gets a hatch
 * instead of a flat colour.
 */
#include "Sondrel/shell/StorageBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "Sondrel/model/ItemCategoryDisplay.h"
#include "Sondrel/scanning/FlowLayout.h"
#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

namespace {

constexpr double hatchPitch = 5;
constexpr double hatchOpacity = 0.7;
constexpr int swatchSize = 8;

void fillBlock(QPainter& painter, const QRectF& rect, const StorageSegment& segment, const Theme& theme) {
    if (segment.category) painter.fillRect(rect, color(*segment.category, theme));
    else StorageBar::paintUnattributed(painter, rect, theme);
}

class Bar : public QWidget {
public:
    Bar(std::span<const StorageSegment> segments, QWidget* parent) : QWidget(parent), segments_(segments) {
        setFixedHeight(static_cast<int>(StorageBar::barHeight));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The theme is made anew at each paint, so the bar follows a changed palette.
        StorageBar::paintBar(painter, QRectF(rect()), segments_, Theme(palette()));
    }

private:
    // Only a view of the vector the StorageBar owns: that vector must not be resized or replaced
    // while the Bar can still paint.
    std::span<const StorageSegment> segments_;
};

class Swatch : public QWidget {
public:
    Swatch(StorageSegment segment, QWidget* parent) : QWidget(parent), segment_(segment) {
        setFixedSize(swatchSize, swatchSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The circle clips whatever fillBlock draws, be it flat colour or hatch.
        painter.setClipPath(circle);
        fillBlock(painter, QRectF(rect()), segment_, Theme(palette()));
    }

private:
    StorageSegment segment_;
};

QLabel* secondaryLabel(const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Theme(label->palette()).secondary());
    label->setPalette(colours);
    return label;
}

QWidget* helpButton(const QString& text, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(Icons::pixmap("questionmark.circle", 12, Theme(button->palette()).secondary(),
                                        button->devicePixelRatioF())));
    button->setIconSize(QSize(12, 12));
    button->setToolTip(text);
    button->setAccessibleName(QCoreApplication::translate("StorageBar", "Help"));
    // A click shows the tooltip's text just below the button, so the help does not depend on
    // hovering.
    QObject::connect(button, &QToolButton::clicked, button, [button, text] {
        QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), text, button);
    });
    return button;
}

QWidget* legendItem(const StorageSegment& segment, const StorageBar::Format& format, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new Swatch(segment, item));
    row->addWidget(secondaryLabel(StorageBar::blockName(segment.category), Typography::body(), item));
    // Calling an empty std::function throws, so without a format the size stays blank.
    row->addWidget(secondaryLabel(format ? format(segment.bytes) : QString(), Typography::figures(), item));
    const QString help = StorageBar::helpText(segment.category);
    if (!help.isEmpty()) row->addWidget(helpButton(help, item));
    return item;
}

} // namespace

StorageBar::StorageBar(std::vector<StorageSegment> segments, Format format, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
    setObjectName(QStringLiteral("storageBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // This must be the member, not the parameter: the parameter has been moved from, and Bar keeps
    // a span into what it is given.
    auto* bar = new Bar(segments_, this);
    bar->setAccessibleName(tr("Storage"));
    bar->setAccessibleDescription(accessibleValue(segments_, format));
    column->addWidget(bar);
    auto* legend = new QWidget(this);
    auto* flow = new FlowLayout(14, 4, legend);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const StorageSegment& segment : segments_) flow->addWidget(legendItem(segment, format, legend));
    column->addWidget(legend);
}

std::vector<double> StorageBar::blockWidths(std::span<const uint64_t> bytes, double width) {
    const std::size_t count = bytes.size();
    if (count == 0) return {};
    double sum = 0;
    for (uint64_t value : bytes) sum += static_cast<double>(value);
    double available = width - gap * static_cast<double>(count - 1);
    if (available <= 0) available = 0;
    // With no bytes there are no proportions, and equal shares avoid a division by zero: three
    // zero counts on 64 points with 2-point gaps get 20 points each.
    if (sum == 0) return std::vector<double>(count, available / static_cast<double>(count));
    std::vector<double> widths;
    widths.reserve(count);
    for (uint64_t value : bytes) widths.push_back(std::max(static_cast<double>(value) / sum * available, minimumBlock));
    std::size_t widest = 0;
    double total = 0;
    for (std::size_t index = 0; index < count; ++index) {
        total += widths[index];
        // The strict comparison picks the first of several equally wide blocks.
        if (widths[index] > widths[widest]) widest = index;
    }
    // Raising small blocks to the minimum can push the total past the available width, and the
    // widest block pays the difference. With 2-point gaps and a 3-point minimum, counts of 990, 10
    // and 0 on 104 points have 100 available: 99, 3 and 3 make 105, so the first drops to 94.
    widths[widest] -= total - available;
    // On a bar too narrow for the minimum widths the widest block stops at zero, and paintBar's
    // clip cuts off what runs past the edge.
    if (widths[widest] <= 0) widths[widest] = 0;
    return widths;
}

QString StorageBar::accessibleValue(std::span<const StorageSegment> segments, const Format& format) {
    QStringList parts;
    for (const StorageSegment& segment : segments)
        parts << blockName(segment.category) + u' ' + (format ? format(segment.bytes) : QString());
    return parts.join(QStringLiteral(", "));
}

QString StorageBar::blockName(const std::optional<Tarnwick::ItemCategory>& category) {
    return category ? displayName(*category) : QCoreApplication::translate("StorageBar", "Unattributed");
}

// An empty result tells legendItem to leave out the help button.
QString StorageBar::helpText(const std::optional<Tarnwick::ItemCategory>& category) {
    if (!category)
        return QCoreApplication::translate(
            "StorageBar", "Used space the scan could not assign to any file. It can include local snapshots, file-system "
                          "metadata, unreadable or excluded items, and accounting differences.");
    switch (*category) {
    case Tarnwick::ItemCategory::developer:
        return QCoreApplication::translate(
            "StorageBar", "Developer tools and everything they made: Xcode and its simulators, SDKs, package caches and "
                          "build folders. Most of it is needed, so not all of it can be removed; Developer clutter lists "
                          "what's safe to rebuild.");
    case Tarnwick::ItemCategory::other:
        return QCoreApplication::translate(
            "StorageBar", "Files that aren't media, documents, archives, apps, developer or system files: mostly app data, "
                          "databases, caches, logs and backups, and any file without an extension.");
    default: return {};
    }
}

void StorageBar::paintBar(QPainter& painter, const QRectF& rect, std::span<const StorageSegment> segments,
                          const Theme& theme) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // Half the height gives fully round ends; barHeight caps the radius for a taller rectangle.
    const double radius = std::min(rect.height(), barHeight) / 2;
    clip.addRoundedRect(rect, radius, radius);
    painter.setClipPath(clip);
    // This colour shows through the gaps between blocks, and fills the whole bar when there are no
    // segments.
    painter.fillRect(rect, theme.field());
    std::vector<uint64_t> bytes;
    bytes.reserve(segments.size());
    for (const StorageSegment& segment : segments) bytes.push_back(segment.bytes);
    const std::vector<double> widths = blockWidths(bytes, rect.width());
    double x = rect.left();
    for (std::size_t index = 0; index < segments.size(); ++index) {
        fillBlock(painter, QRectF(x, rect.top(), widths[index], rect.height()), segments[index], theme);
        x += widths[index] + gap;
    }
    painter.restore();
}

void StorageBar::paintUnattributed(QPainter& painter, const QRectF& rect, const Theme& theme) {
    painter.save();
    // Intersecting keeps the clip already set, such as a swatch's circle or the bar's rounded
    // ends; replacing it would let the hatch spill into the corners.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, theme.field());
    QPainterPath lines;
    const double width = rect.width();
    const double height = rect.height();
    // Each line rises at 45 degrees and so moves right by the height; starting one height left of
    // the edge covers the top-left corner. For a block 100 wide and 16 high, x runs from -16 in
    // steps of 5 to 99.
    for (double x = -height; x < width; x += hatchPitch) {
        lines.moveTo(rect.left() + x, rect.top() + height);
        lines.lineTo(rect.left() + x + height, rect.top());
    }
    QColor stroke = theme.secondary();
    stroke.setAlphaF(hatchOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(lines, QPen(stroke, 1));
    painter.restore();
}

} // namespace Sondrel
