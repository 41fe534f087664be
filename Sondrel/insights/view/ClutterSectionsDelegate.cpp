/*
 * Paints cards that are cut into slices, one per model line: a header with rule, badge, total and
 * explanation, then one slice per row. Just the slices that begin or end a card get rounded edges
 * there, so neighbours join into one shape. lineSize reserves the heights and paint works out the
 * positions with sums of its own, so a change to a gap, font or padding in one must be matched in
 * the other.
 */
#include "Sondrel/insights/view/ClutterSectionsDelegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/insights/CardEdges.h"
#include "Sondrel/insights/view/ClutterBadge.h"
#include "Sondrel/insights/view/ClutterSectionsModel.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/view/SelectableInsightRow.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int headerTop = 12;
// Cut to an int in heights and text positions, where it counts as 2 pixels.
constexpr double sliceEdge = 2.5;
constexpr int lastRowBottom = 12;
constexpr int lineGap = 5;
constexpr int badgeGap = 8;
constexpr int badgePaddingX = 7;
constexpr int badgePaddingY = 2;

int dpiOf(const QStyleOptionViewItem& option) { return option.widget ? option.widget->logicalDpiY() : 96; }

QFont smallFont(const QStyleOptionViewItem& option) { return Typography::sized(Typography::body(), 11, dpiOf(option)); }

QFont totalFont() {
    QFont font = Typography::figures();
    font.setWeight(QFont::Medium);
    return font;
}

// Gives null for any other kind of model, such as a proxy put in between; the size is then invalid
// and nothing is painted.
const ClutterSectionsModel* modelOf(const QModelIndex& index) {
    return qobject_cast<const ClutterSectionsModel*>(index.model());
}

// The height of 100'000 leaves the wrapped text room to grow. The width is kept at 1 or more,
// because taking the padding off a narrow line can make it negative.
int explanationHeight(const QString& text, int width) {
    return QFontMetrics(Typography::body()).boundingRect(QRect(0, 0, std::max(width, 1), 100'000), Qt::TextWordWrap, text).height();
}

// The card's fill for a slice: rounded only at the edges the slice closes.
QPainterPath sliceFill(const QRectF& rect, bool top, bool bottom) {
    QPainterPath fill;
    fill.addRoundedRect(rect, ClutterSectionsDelegate::radius, ClutterSectionsDelegate::radius);
    QPainterPath square;
    // The rounded rectangle has four round corners, so each edge that stays open is covered with a
    // strip one radius high that fills its corners again. A middle row gets both strips and ends
    // up a plain rectangle.
    if (!top) square.addRect(QRectF(rect.left(), rect.top(), rect.width(), ClutterSectionsDelegate::radius));
    if (!bottom)
        square.addRect(QRectF(rect.left(), rect.bottom() - ClutterSectionsDelegate::radius, rect.width(),
                              ClutterSectionsDelegate::radius));
    return square.isEmpty() ? fill : fill.united(square);
}

void paintSlice(QPainter& painter, const QRectF& rect, bool top, bool bottom, const Theme& theme) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.card());
    painter.drawPath(sliceFill(rect, top, bottom));
    // The border is stroked as a path of its own, because outlining the fill would draw a line
    // across the edges where slices meet.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.separator(), 1));
    painter.drawPath(cardEdges(rect, top, bottom, ClutterSectionsDelegate::radius));
}

void paintBadge(QPainter& painter, const QRect& rect, Tarnwick::ClutterLabel label, const Theme& theme) {
    const QColor colour = label == Tarnwick::ClutterLabel::safeToRebuild ? theme.tagSafe() : theme.tagReview();
    QColor fill = colour;
    // Equals fillOpacity in ClutterBadge.cpp; the two are separate constants, so change them
    // together.
    fill.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect), rect.height() / 2.0, rect.height() / 2.0);
    painter.setPen(colour);
    painter.setFont(Typography::caption());
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, ClutterBadge::textOf(label));
}

} // namespace

QSize ClutterSectionsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize line = lineSize(option, index);
    // Row 0 alone carries the leading space; an invalid size passes through unchanged.
    return index.row() == 0 && line.isValid() ? line + QSize(0, leadingSpace_) : line;
}

QSize ClutterSectionsDelegate::lineSize(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ClutterSectionsModel* model = modelOf(index);
    if (!model) return {};
    const ClutterSectionsModel::Line line = model->line(index.row());
    const int width = option.rect.width() > 0 ? option.rect.width() : 400;
    if (line.row) {
        const int text = QFontMetrics(smallFont(option)).height();
        // With a text height of 14, a middle row takes 2 + 14 + 2 = 18 pixels and the last row of
        // a card 2 + 14 + 12 = 28.
        return {width, int(sliceEdge) + text + (line.closesCard ? lastRowBottom : int(sliceEdge))};
    }
    const int heading = std::max(QFontMetrics(Typography::heading()).height(),
                                 QFontMetrics(Typography::caption()).height() + 2 * badgePaddingY);
    const int gap = line.firstSection ? 0 : sectionGap;
    return {width, gap + headerTop + heading + lineGap + explanationHeight(line.group->explanation, width - 2 * sidePadding) +
                       int(sliceEdge) + (line.closesCard ? int(sliceEdge) : 0)};
}

void ClutterSectionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ClutterSectionsModel* model = modelOf(index);
    if (!model) return;
    const ClutterSectionsModel::Line line = model->line(index.row());
    if (!line.section) return;
    const Theme theme(option.palette);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QRect rect = option.rect;
    // Takes off the space that sizeHint and lineSize added above the slice, so that it stays
    // outside the card and everything else is placed from the slice's real top.
    if (index.row() == 0) rect.setTop(rect.top() + leadingSpace_);
    if (!line.row && !line.firstSection) rect.setTop(rect.top() + sectionGap);
    const bool top = line.row == nullptr;
    paintSlice(*painter, QRectF(rect), top, line.closesCard, theme);
    const QRect inner = rect.adjusted(sidePadding, 0, -sidePadding, 0);

    if (line.row) {
        if (option.state & QStyle::State_Selected) {
            // The selection of an insight row: a rounded rectangle in the accent colour, inside the card.
            QColor highlight = option.palette.color(QPalette::Highlight);
            highlight.setAlphaF(SelectableInsightRow::highlightOpacity);
            QPainterPath shape;
            // The text starts at sidePadding, so the highlight reaches horizontalMargin beyond it
            // on each side.
            shape.addRoundedRect(QRectF(rect).adjusted(sidePadding - SelectableInsightRow::horizontalMargin, 0,
                                                       SelectableInsightRow::horizontalMargin - sidePadding, 0),
                                 SelectableInsightRow::cornerRadius, SelectableInsightRow::cornerRadius);
            painter->fillPath(shape, highlight);
        }
        const QFont font = smallFont(option);
        const QFontMetrics metrics(font);
        painter->setFont(font);
        painter->setPen(theme.secondary());
        const QRect textLine(inner.left(), rect.top() + int(sliceEdge), inner.width(), metrics.height());
        int detailWidth = 0;
        if (line.row->detail) {
            // Two spare pixels: the advance is rounded, and a short detail must never be cut.
            detailWidth = std::min(metrics.horizontalAdvance(*line.row->detail) + 2, inner.width() / 2);
            painter->drawText(textLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                              metrics.elidedText(*line.row->detail, Qt::ElideRight, detailWidth));
        }
        // The path gets what the detail leaves, less a gap of 8. With an inner width of 300 and a
        // detail 400 wide, the detail is cut to 150 and the path has 142.
        const int pathWidth = inner.width() - (detailWidth > 0 ? detailWidth + 8 : 0);
        painter->drawText(QRect(textLine.left(), textLine.top(), pathWidth, textLine.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(Sondrel::displayText(line.row->path()), Qt::ElideLeft, pathWidth));
        painter->restore();
        return;
    }

    const QFont heading = Typography::heading();
    const QFontMetrics headingMetrics(heading);
    const QFontMetrics badgeMetrics(Typography::caption());
    const int rowHeight = std::max(headingMetrics.height(), badgeMetrics.height() + 2 * badgePaddingY);
    const QRect titleLine(inner.left(), rect.top() + headerTop, inner.width(), rowHeight);
    const QFont total = totalFont();
    const int totalWidth = QFontMetrics(total).horizontalAdvance(line.section->total);
    painter->setFont(total);
    painter->setPen(theme.label());
    painter->drawText(titleLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, line.section->total);
    const QString badgeText = ClutterBadge::textOf(line.group->label);
    const int badgeWidth = badgeMetrics.horizontalAdvance(badgeText) + 2 * badgePaddingX;
    // Total and badge keep their full widths and the rule gives way: in a line of 300 with a total
    // of 60 and a badge of 90, it gets 300 - 60 - 8 - 90 - 8 = 134. A line too narrow leaves it 0,
    // not a negative width.
    const int ruleRoom = std::max(0, titleLine.width() - totalWidth - badgeGap - badgeWidth - badgeGap);
    const QString rule = headingMetrics.elidedText(line.group->rule, Qt::ElideRight, ruleRoom);
    painter->setFont(heading);
    painter->drawText(QRect(titleLine.left(), titleLine.top(), ruleRoom, rowHeight),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, rule);
    // Measured on the elided rule, so the badge follows the words actually shown, not the end of
    // the room they had.
    const int badgeLeft = titleLine.left() + headingMetrics.horizontalAdvance(rule) + badgeGap;
    const int badgeHeight = badgeMetrics.height() + 2 * badgePaddingY;
    paintBadge(*painter, QRect(badgeLeft, titleLine.center().y() - badgeHeight / 2, badgeWidth, badgeHeight),
               line.group->label, theme);
    painter->setFont(Typography::body());
    painter->setPen(theme.secondary());
    // QRect::bottom() is the last pixel inside the rectangle, so 1 is added before the gap. The
    // inner width matches the one lineSize wraps at for the same option width, so the text fits
    // the height reserved there.
    const QRect explanation(inner.left(), titleLine.bottom() + 1 + lineGap, inner.width(),
                            explanationHeight(line.group->explanation, inner.width()));
    painter->drawText(explanation, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, line.group->explanation);
    painter->restore();
}

} // namespace Sondrel
