/*
 * Places items in rows that wrap at the available width. The static functions lines and measure do
 * the arithmetic on plain sizes, and the size hints, heightForWidth and setGeometry all go through
 * lines, so the height asked for matches the rows that are placed. Nothing is cached: item sizes
 * are read afresh for each query.
 */
#include "Sondrel/scanning/view/FlowLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QWidget>

namespace Sondrel {

FlowLayout::FlowLayout(double spacing, double lineSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), lineSpacing_(lineSpacing) {
    // The measuring and placing code uses the whole rectangle and does not read the margins, so
    // the style's defaults are replaced by zero.
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items. Deleting a widget's layout item does not delete the widget, which
// belongs to its parent.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

std::vector<FlowLayout::Line> FlowLayout::lines(const std::vector<QSizeF>& sizes, double maxWidth, double spacing) {
    std::vector<Line> result;
    Line current;
    for (int index = 0; index < int(sizes.size()); ++index) {
        const QSizeF size = sizes[std::size_t(index)];
        double width = size.width();
        // The first item of a line skips the width test, so an item that is too wide still gets a
        // line and no empty line is produced.
        if (!current.items.empty()) {
            width = current.width + spacing + size.width();
            // An exact fit stays on the line. With widths 40, 50 and 30, spacing 10 and a maximum
            // of 100, the first two make 40 + 10 + 50 = 100 and stay together; the third would
            // make 140 and starts a new line.
            if (width > maxWidth) {
                result.push_back(std::move(current));
                current = Line{{index}, size.width(), size.height()};
                continue;
            }
        }
        current.items.push_back(index);
        current.height = std::max(current.height, size.height());
        current.width = width;
    }
    if (!current.items.empty()) result.push_back(std::move(current));
    return result;
}

QSizeF FlowLayout::measure(const std::vector<Line>& lines, double lineSpacing) {
    // Also keeps the unsigned size() - 1 below from wrapping around.
    if (lines.empty()) return {0, 0};
    double width = 0;
    double height = lineSpacing * double(lines.size() - 1);
    for (const Line& line : lines) {
        width = std::max(width, line.width);
        height += line.height;
    }
    return {width, height};
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }
int FlowLayout::count() const { return int(items_.size()); }
// Gives null for an index out of range, which is how Qt's layout code finds the end of the items.
QLayoutItem* FlowLayout::itemAt(int index) const { return items_.value(index); }
QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}
Qt::Orientations FlowLayout::expandingDirections() const { return {}; }
bool FlowLayout::hasHeightForWidth() const { return true; }

std::vector<QSizeF> FlowLayout::itemSizes() const {
    std::vector<QSizeF> sizes;
    sizes.reserve(std::size_t(items_.size()));
    // Empty items, such as hidden widgets, stay in the list with no size, so that positions here
    // match those in items_; setGeometry depends on that.
    for (QLayoutItem* item : items_) sizes.push_back(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int FlowLayout::heightForWidth(int width) const {
    return int(std::ceil(measure(lines(itemSizes(), width, spacing_), lineSpacing_).height()));
}

QSize FlowLayout::sizeHint() const {
    const QSizeF size = measure(lines(itemSizes(), std::numeric_limits<double>::infinity(), spacing_), lineSpacing_);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize FlowLayout::minimumSize() const {
    // As narrow as the widest item; as tall as that width needs.
    int widest = 0;
    for (const QSizeF& size : itemSizes()) widest = std::max(widest, int(std::ceil(size.width())));
    return {widest, heightForWidth(widest)};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const std::vector<QSizeF> sizes = itemSizes();
    double y = rect.y();
    for (const Line& line : lines(sizes, rect.width(), spacing_)) {
        double x = rect.x();
        for (int index : line.items) {
            const QSizeF size = sizes[std::size_t(index)];
            // Centres the item on its line: a 20 high item on a 30 high line sits 5 below the
            // line's top.
            const double top = y + (line.height - size.height()) * 0.5;
            items_[index]->setGeometry(QRect(int(std::lround(x)), int(std::lround(top)), int(std::ceil(size.width())),
                                             int(std::ceil(size.height()))));
            x += size.width() + spacing_;
        }
        y += line.height + lineSpacing_;
    }
}

} // namespace Sondrel
