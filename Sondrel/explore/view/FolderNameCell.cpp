/*
 * Draws the name cell of a table row and computes how wide it would need to be. paint lets the
 * style draw the background, then adds icon, swatch, name and tag pills itself, going from left to
 * right. The room for the pills is worked out before the name, by tagRoom and layOutTags, and the
 * name is elided to what the shown pills leave. fittingWidth adds up the same parts without any
 * cutting, so its spacing has to follow that of paint. Pixmaps are kept in a cache that paint
 * fills as rows are drawn.
 */
#include "Sondrel/explore/view/FolderNameCell.h"
#include "Sondrel/explore/FolderRowMetrics.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/insights/ItemTag.h"
#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr double pillOpacity = 0.18;

QString cloudOnlyLabel() { return label(ItemTag::cloudOnly); }

// Tags arrive as display texts, so the cloud-only tag is recognised by comparing with its label.
// Without one the result is empty, and layOutTags then sets no cloud mark.
std::optional<size_t> cloudIndexOf(const QStringList& tags) {
    const qsizetype at = tags.indexOf(cloudOnlyLabel());
    return at < 0 ? std::nullopt : std::optional(size_t(at));
}

} // namespace

FolderNameCell::FolderNameCell(QObject* parent) : QStyledItemDelegate(parent) {
    tagFont_ = Typography::system(10, QFont::Medium);
}

FolderNameCell::TagLayout FolderNameCell::layOutTags(double room, std::span<const int> widths,
                                                     std::optional<size_t> cloudIndex) {
    // With room 115 and widths 40, 50 and 30, the first pill leaves 71 and the second 17, so the
    // third is hidden. If the third is the cloud-only pill, the mark shows, since 17 is at least
    // 12. Once a pill is hidden the later ones stay hidden too, even if they are narrower.
    TagLayout layout;
    layout.visible.assign(widths.size(), false);
    bool allShown = true;
    for (size_t i = 0; i < widths.size(); ++i) {
        const bool shows = allShown && widths[i] <= room;
        // allShown still describes the pills before this one, so the mark can be set only at the
        // first pill that does not fit.
        if (!shows && allShown && cloudIndex == i && room >= cloudMarkSize) layout.cloudMark = true;
        layout.visible[i] = shows;
        allShown = shows;
        room -= widths[i] + spacing;
    }
    return layout;
}

double FolderNameCell::tagRoom(int width, double nameWidth, bool showsIcon) {
    // The name claims at most 100 here, so a long name cannot push out the pills. A cell 260 wide
    // with an icon and a name of 180 leaves 260 - 47 - 100 = 113 for them.
    return width - (showsIcon ? iconLead + 6 + 4 : plainLead + 6 + 4) - std::min(nameWidth, 100.0);
}

int FolderNameCell::pillWidth(const QString& title) const {
    // The 10 is the pill's inner margin, of which paint puts 5 before the text. Rounding up keeps
    // the text from being cut by a fraction of a pixel.
    return int(std::ceil(QFontMetricsF(tagFont_).horizontalAdvance(title))) + 10;
}

void FolderNameCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Text and icon are removed from the copy so that the style draws just the panel, with its
    // selection and hover look; otherwise the name would appear twice.
    panel.text.clear();
    panel.icon = {};
    panel.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const Theme theme(option.palette);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect cell = option.rect;
    const int middle = cell.center().y();
    const QString name = index.data(Qt::DisplayRole).toString();
    const QFontMetricsF metrics(option.font);
    painter->save();
    painter->setFont(option.font);
    painter->setRenderHint(QPainter::Antialiasing);

    // A placeholder ends here, before the icon, category and tags are read, and starts at
    // plainLead even when icons are on.
    if (index.data(FolderTableModel::placeholderRole).toBool()) {
        const QRect label = cell.adjusted(plainLead, 0, -4, 0);
        painter->setPen(theme.secondary());
        painter->drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(name, Qt::ElideMiddle, label.width()));
        painter->restore();
        return;
    }

    const double ratio = painter->device()->devicePixelRatioF();
    const int lead = showsIcon_ ? iconLead : plainLead;
    if (showsIcon_) {
        painter->drawPixmap(QRect(cell.left() + 2, middle - 8, 16, 16),
                            iconPixmap(index.data(FolderTableModel::symbolRole).toString(), ratio, theme.secondary()));
        const auto category = Tarnwick::ItemCategory(index.data(FolderTableModel::categoryRole).toInt());
        QPainterPath swatch;
        swatch.addRoundedRect(QRectF(cell.left() + 23, middle - 4, 8, 8), 2, 2);
        painter->fillPath(swatch, color(category, theme));
    }

    const QStringList tags = index.data(FolderTableModel::tagsRole).toStringList();
    std::vector<int> widths;
    for (const QString& tag : tags) widths.push_back(pillWidth(tag));
    const double nameWidth = metrics.horizontalAdvance(name);
    const TagLayout layout = layOutTags(tagRoom(cell.width(), nameWidth, showsIcon_), widths, cloudIndexOf(tags));
    double tagsWidth = 0;
    int shownCount = 0;
    // Spacing goes between pills, not before the first: two pills of 40 and 50 take 40 + 4 + 50 =
    // 94.
    for (size_t i = 0; i < widths.size(); ++i)
        if (layout.visible[i]) tagsWidth += widths[i] + (shownCount++ > 0 ? spacing : 0);
    if (layout.cloudMark) tagsWidth += cloudMarkSize + (shownCount > 0 ? spacing : 0);
    const bool hasStack = tagsWidth > 0;
    // With pills, 6 separates them from the name and 4 stays free at the end; without pills only
    // the 4 is kept. The result can be negative in a narrow cell, hence the lower bound of 0 on
    // the next line.
    const double available = cell.width() - lead - (hasStack ? 6 + tagsWidth + 4 : 4);
    const double labelWidth = std::max(0.0, std::min(nameWidth, available));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // The extra half pixel keeps rounding from eliding a name that fits its room exactly.
    const QString shownName = metrics.elidedText(name, Qt::ElideMiddle, labelWidth + 0.5);
    painter->drawText(QRectF(cell.left() + lead, cell.top(), std::ceil(labelWidth) + 1, cell.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, shownName);

    // The pills follow the name as drawn, which eliding may have made a little narrower than its room.
    double x = cell.left() + lead + std::min(labelWidth, metrics.horizontalAdvance(shownName)) + 6;
    painter->setFont(tagFont_);
    const QFontMetricsF tagMetrics(tagFont_);
    for (size_t i = 0; i < widths.size(); ++i) {
        if (!layout.visible[i]) continue;
        const QColor tint = tags[qsizetype(i)] == cloudOnlyLabel() ? theme.tagCloud() : theme.secondary();
        QColor fill = tint;
        fill.setAlphaF(pillOpacity);
        const QRectF pill(x, middle - pillHeight / 2.0, widths[i], pillHeight);
        QPainterPath path;
        path.addRoundedRect(pill, 4, 4);
        painter->fillPath(path, fill);
        painter->setPen(tint);
        painter->drawText(pill.adjusted(5, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, tags[qsizetype(i)]);
        x += widths[i] + spacing;
    }
    if (layout.cloudMark) {
        const QRect mark(int(x), middle - cloudMarkSize / 2, cloudMarkSize, cloudMarkSize);
        painter->drawPixmap(mark, iconPixmap(QStringLiteral("cloud"), ratio, theme.tagCloud()));
    }
    painter->restore();
}

const QPixmap& FolderNameCell::iconPixmap(const QString& symbol, double pixelRatio, const QColor& tint) const {
    // The tint is part of the key, so a change of theme colours makes new pixmaps instead of
    // returning old ones. The side is left out because it follows from the symbol.
    const auto key = std::make_tuple(symbol, pixelRatio, tint.isValid() ? tint.rgba() : QRgb(0));
    if (const auto found = icons_.find(key); found != icons_.end()) return found->second;
    const int side = symbol == QLatin1String("cloud") ? cloudMarkSize : 16;
    // References into a std::map stay valid when other entries are added, so the returned pixmap
    // may be used while the cache grows.
    return icons_.emplace(key, Icons::pixmap(symbol.toStdString(), side, tint, pixelRatio)).first->second;
}

std::optional<int> FolderNameCell::fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString name = index.data(Qt::DisplayRole).toString();
    const bool placeholder = index.data(FolderTableModel::placeholderRole).toBool();
    const int lead = placeholder || !showsIcon_ ? plainLead : iconLead;
    double tags = 0;
    int count = 0;
    if (!placeholder) {
        for (const QString& tag : index.data(FolderTableModel::tagsRole).toStringList()) {
            tags += pillWidth(tag);
            ++count;
        }
    }
    if (count > 1) tags += spacing * (count - 1);
    // With an icon, a name of 120 and pills of 40 and 50, this is 37 + 120 + 6 + 94 + 4 = 261,
    // plus 2 spare pixels, so 263.
    return int(std::ceil(lead + QFontMetricsF(option.font).horizontalAdvance(name) + 6 + tags + 4)) + 2;
}

QSize FolderNameCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row height is fixed; only the width comes from the base class.
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
}

} // namespace Sondrel
