/*
 * Paints a table cell as a style-drawn background, a rounded share bar and a right-aligned label.
 * The bar comes from the model's fraction role and the label from its display role, so either can
 * appear without the other. The geometry is worked out in static functions that need no painter,
 * and paint uses the same track rectangle for the track and for its filled part.
 */
#include "Sondrel/explore/view/FolderPercentCell.h"
#include "Sondrel/explore/FolderRowMetrics.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

// Half the track's height of 6, which makes the ends of the track full half circles.
constexpr double radius = 3;
constexpr double trackOpacity = 0.18;

} // namespace

FolderPercentCell::Bar FolderPercentCell::bar(std::optional<double> fraction, const QRectF& track) {
    if (!fraction) return {};
    const double clamped = std::clamp(*fraction, 0.0, 1.0);
    const double width = track.width() * clamped;
    // A fraction of 0 or a track squeezed to no width leaves the track without a fill. On a track
    // 70 wide, 0.25 fills 17.5, and 1.3 is clamped and fills all 70.
    if (!(width > 0)) return {true, std::nullopt};
    return {true, QRectF(track.left(), track.top(), width, track.height())};
}

QRectF FolderPercentCell::trackRect(const QRect& cell) {
    const double left = cell.left() + 2;
    // QRect::right() is one less than the true edge, hence the + 1. A cell at x 0 that is 120 wide
    // gets a track from 2 to 72; at 50 or narrower the track's width is 0.
    const double right = cell.right() + 1 - 4 - labelWidth - 6;
    return QRectF(left, cell.center().y() - 2, std::max(0.0, right - left), 6);
}

void FolderPercentCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // With its text emptied, the style draws only the panel; the label is drawn further down, in
    // its own rectangle.
    panel.text.clear();
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const QVariant fraction = index.data(FolderTableModel::fractionRole);
    const Bar shown = bar(fraction.isValid() ? std::optional(fraction.toDouble()) : std::nullopt, trackRect(option.rect));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (shown.track) {
        QColor track = Theme(option.palette).secondary();
        track.setAlphaF(trackOpacity);
        QPainterPath path;
        path.addRoundedRect(trackRect(option.rect), radius, radius);
        painter->fillPath(path, track);
    }
    if (shown.fill) {
        QPainterPath path;
        path.addRoundedRect(*shown.fill, radius, radius);
        painter->fillPath(path, option.palette.color(QPalette::Highlight));
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    const QRect label(option.rect.right() + 1 - 4 - labelWidth, option.rect.top(), labelWidth, option.rect.height());
    painter->drawText(label, Qt::AlignVCenter | Qt::AlignRight, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize FolderPercentCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
}

} // namespace Sondrel
