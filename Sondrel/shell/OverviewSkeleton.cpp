/*
 * Paints three rounded blocks stacked from the top. blocks() derives their rectangles from the
 * width alone, and paintEvent() takes the colour from the current palette on each paint, so a
 * changed palette shows at the next one.
 */
#include "Sondrel/shell/OverviewSkeleton.h"

#include <algorithm>
#include <array>

#include <QPainter>
#include <QPainterPath>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

constexpr int padding = 26;
constexpr int spacing = 14;
// Matched by index with blocks(): 6 for the title, 8 for the line, 12 for the panel.
constexpr std::array<int, 3> radii{6, 8, 12};

} // namespace

OverviewSkeleton::OverviewSkeleton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("overviewSkeleton"));
    setAccessibleName(QString());
    // Nothing here is content: assistive tools skip it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

std::array<QRect, 3> OverviewSkeleton::blocks(int width) {
    const int full = std::max(0, width - 2 * padding);
    const QRect title(padding, padding, 220, 20);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. At width 600 `full` is
    // 548 and the blocks start at y = 26, 60 and 90.
    const QRect line(padding, title.bottom() + 1 + spacing, full, 16);
    const QRect panel(padding, line.bottom() + 1 + spacing, full, 150);
    return {title, line, panel};
}

void OverviewSkeleton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Theme(palette()).field();
    const auto shapes = blocks(width());
    for (size_t index = 0; index < shapes.size(); ++index) {
        QPainterPath path;
        path.addRoundedRect(shapes[index], radii[index], radii[index]);
        painter.fillPath(path, fill);
    }
}

} // namespace Sondrel
