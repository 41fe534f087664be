/*
 * Draws duplicate groups as cards, although the list hands over one line at a time. sizeHint adds
 * up gapAbove, contentHeight and gapBelow for a line, and paint places its content with the same
 * functions, so measuring and drawing must change together. For a header, note or copy line, paint
 * first draws that line's slice of the card and then the content on top. What a line is, and
 * whether it ends its card, comes from DuplicateSectionsModel.
 */
#include "Sondrel/insights/view/DuplicateCardDelegate.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/insights/DuplicateSectionsModel.h"
#include "Sondrel/insights/view/SelectableInsightRow.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

using LineKind = DuplicateSectionsModel::LineKind;

QFont pathFont() { return Typography::system(11); }
QFont markFont() { return TagPill::font(); }
QFont freedFont() {
    QFont font = Typography::figures();
    font.setWeight(QFont::Medium);
    return font;
}

int lineHeight(const QFont& font) { return QFontMetrics(font).height(); }

constexpr int pillPadding = 5;

// Measured in the font paintCopy draws the tags with; a text 40 pixels wide gives a pill of 50.
int pillWidth(const QString& text) { return QFontMetrics(TagPill::font()).horizontalAdvance(text) + 2 * pillPadding; }

} // namespace

DuplicateCardDelegate::DuplicateCardDelegate(const DuplicateSectionsModel& lines, const AppModel* model, QObject* parent)
    : QStyledItemDelegate(parent), lines_(lines), model_(model) {}

// Apart from the floor of 40, this takes off the same paddings as the content rectangle in paint.
// If the two differed, a note would wrap at another width than the one its height was measured
// for.
int DuplicateCardDelegate::noteWidth() const { return std::max(40, listWidth_ - 2 * listPadding - 2 * cardPadding); }

// The space belongs to the line below it, so a header's gap holds both the space between cards and
// the card's inner padding. The list's very first line takes listPadding in place of itemSpacing,
// and titles after the first section get sectionGap on top.
int DuplicateCardDelegate::gapAbove(int row) const {
    const auto& line = lines_.line(row);
    const int spacing = row == 0 ? listPadding : itemSpacing;
    switch (line.kind) {
    case LineKind::title: return spacing + (line.section > 0 ? sectionGap : 0);
    case LineKind::header: return spacing + cardPadding;
    case LineKind::note:
    case LineKind::copy: return lineSpacing;
    }
    return 0;
}

// Both parts can apply at once: the last copy of the last card has the card's padding below it and
// then the list's.
int DuplicateCardDelegate::gapBelow(int row) const {
    const auto& line = lines_.line(row);
    const bool lastLine = row + 1 == lines_.rowCount();
    return (line.lastOfCard ? cardPadding : 0) + (lastLine ? listPadding : 0);
}

int DuplicateCardDelegate::contentHeight(int row) const {
    const auto& line = lines_.line(row);
    switch (line.kind) {
    case LineKind::title: return lineHeight(Typography::heading());
    case LineKind::header: return std::max(lineHeight(Typography::heading()), lineHeight(Typography::figures()));
    // The height of 100000 is just room to grow into; boundingRect returns the height the wrapped
    // text really takes. A note line relies on its group having a note, as the optional is read
    // without a check.
    case LineKind::note: {
        const QRect bounds = QFontMetrics(Typography::body()).boundingRect(
            QRect(0, 0, noteWidth(), 100000), Qt::TextWordWrap, *lines_.group(line).note);
        return bounds.height();
    }
    case LineKind::copy: return copyHeight;
    }
    return 0;
}

// The width comes from listWidth_ and not from the option, so heights are right only for the width
// stored there.
QSize DuplicateCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = index.row();
    return {listWidth_, gapAbove(row) + contentHeight(row) + gapBelow(row)};
}

// Reaches horizontalMargin past the card's content on both sides. paintCopy takes the same margin
// off again, so the highlight stands out at the sides while the path lines up with the header's
// name.
QRect DuplicateCardDelegate::copyRowRect(const QRect& line, int row) const {
    return QRect(line.left() + listPadding + cardPadding - SelectableInsightRow::horizontalMargin,
                 line.top() + gapAbove(row), line.width() - 2 * (listPadding + cardPadding) + 2 * SelectableInsightRow::horizontalMargin,
                 copyHeight);
}

void DuplicateCardDelegate::paintCardSlice(QPainter& painter, const QRect& line, int row) const {
    const auto& kind = lines_.line(row);
    // The card continues past the line's edges wherever it goes on; clipping keeps each slice's part.
    const int reach = int(cardRadius) * 3;
    // On a header, taking cardPadding back off gapAbove leaves the space outside the card, so the
    // card's edge starts right below that space.
    const int top = kind.kind == LineKind::header ? line.top() + gapAbove(row) - cardPadding : line.top() - reach;
    // Adding cardPadding back to gapBelow works the same way: the card ends at the line's lower
    // edge, or listPadding above it on the list's last line.
    const int bottom = kind.lastOfCard ? line.bottom() + 1 - gapBelow(row) + cardPadding : line.bottom() + 1 + reach;
    // The half pixel puts the one-pixel outline on pixel centres, which keeps it sharp with
    // antialiasing on.
    const QRectF card(line.left() + listPadding + 0.5, top + 0.5, line.width() - 2 * listPadding - 1, bottom - top - 1);
    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    painter.save();
    painter.setClipRect(line);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Theme::current().card());
    painter.setPen(QPen(Theme::current().separator(), 1));
    painter.drawPath(shape);
    painter.restore();
}

// Shares out the width from the right: the freed amount takes what it needs, then the name, and
// the summary gets what remains.
void DuplicateCardDelegate::paintHeader(QPainter& painter, const QRect& content, int row) const {
    const DuplicateGroupDisplay& group = lines_.group(lines_.line(row));
    const Theme theme = Theme::current();
    int right = content.right();
    if (group.freed) {
        painter.setFont(freedFont());
        const int width = painter.fontMetrics().horizontalAdvance(*group.freed);
        painter.setPen(theme.label());
        painter.drawText(QRect(right - width + 1, content.top(), width, content.height()), Qt::AlignVCenter | Qt::AlignRight,
                         *group.freed);
        right -= width + 8;
    }
    painter.setFont(Typography::heading());
    const QString name = Sondrel::displayText(group.name);
    const int room = std::max(0, right - content.left());
    // The name gets its natural width but at most two thirds of the room: with 300 pixels left, a
    // 250 pixel name is cut to 200. Cutting in the middle keeps both its beginning and its
    // extension readable.
    const int nameRoom = std::min(painter.fontMetrics().horizontalAdvance(name), room * 2 / 3);
    const QString shownName = painter.fontMetrics().elidedText(name, Qt::ElideMiddle, nameRoom + 1);
    painter.setPen(theme.label());
    // Measured again after the cut, so the summary starts 8 pixels after the name as drawn.
    const int nameWidth = painter.fontMetrics().horizontalAdvance(shownName);
    painter.drawText(QRect(content.left(), content.top(), nameWidth + 1, content.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     shownName);
    painter.setFont(Typography::figures());
    painter.setPen(theme.secondary());
    const int summaryLeft = content.left() + nameWidth + 8;
    const QString summary =
        painter.fontMetrics().elidedText(group.summary, Qt::ElideRight, std::max(0, right - summaryLeft));
    painter.drawText(QRect(summaryLeft, content.top(), std::max(0, right - summaryLeft), content.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, summary);
}

// Places things from the right edge inwards: tags, then the keep mark, then the path in the space
// left over. Each step moves right to the left by what it used.
void DuplicateCardDelegate::paintCopy(QPainter& painter, const QRect& line, int row) const {
    const DuplicateCopyDisplay& copy = lines_.copy(lines_.line(row));
    const Theme theme = Theme::current();
    const QRect rowRect = copyRowRect(line, row);
    // Without a model there is no selection to ask about, so no highlight is drawn.
    if (model_ && SelectableInsightRow::isSelected(*model_, *copy.row)) {
        QColor fill = QGuiApplication::palette().highlight().color();
        fill.setAlphaF(SelectableInsightRow::highlightOpacity);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rowRect), SelectableInsightRow::cornerRadius, SelectableInsightRow::cornerRadius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, fill);
    }
    const QRect content = rowRect.adjusted(SelectableInsightRow::horizontalMargin, SelectableInsightRow::verticalMargin,
                                           -SelectableInsightRow::horizontalMargin, -SelectableInsightRow::verticalMargin);
    // One past the last pixel, unlike in paintHeader, so the rectangles below start at right -
    // width with no correction.
    int right = content.right() + 1;
    painter.setFont(TagPill::font());
    const int pillHeight = painter.fontMetrics().height() + 2;
    const ItemTagList& tags = copy.row->tags;
    // Runs backwards because the pills are placed from the right; on screen the tags then read in
    // their stored order. Testing before the decrement keeps the unsigned index from wrapping and
    // lets an empty list through.
    for (size_t index = tags.size(); index-- > 0;) {
        const ItemTag tag = tags[index];
        // Skipped without moving right, so it leaves no hole in the row.
        if (tag == ItemTag::duplicate) continue;
        const QString text = label(tag);
        const int width = pillWidth(text);
        const QRectF pill(right - width, content.center().y() - pillHeight / 2.0 + 0.5, width, pillHeight);
        QColor tint = TagPill::color(tag, theme);
        QColor fill = tint;
        fill.setAlphaF(0.18);
        QPainterPath shape;
        shape.addRoundedRect(pill, 4, 4);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape, fill);
        painter.setPen(tint);
        painter.drawText(pill, Qt::AlignCenter, text);
        right -= width + lineSpacing;
    }
    if (copy.isSuggestedKeep) {
        const QString mark = DuplicateSectionsModel::tr("Suggested to keep");
        painter.setFont(markFont());
        const int width = painter.fontMetrics().horizontalAdvance(mark);
        painter.setPen(theme.tagSafe());
        painter.drawText(QRect(right - width, content.top(), width, content.height()), Qt::AlignVCenter | Qt::AlignRight, mark);
        right -= width + lineSpacing;
    }
    // The last pill or mark left lineSpacing behind it; this brings the distance to the path up to
    // 8.
    right -= 8 - lineSpacing;
    painter.setFont(pathFont());
    painter.setPen(theme.secondary());
    // Held at 0 or more, since wide tags in a narrow list can push right past the left edge.
    // Cutting the path at its head keeps the file name in view.
    const QRect pathRect(content.left(), content.top(), std::max(0, right - content.left()), content.height());
    painter.drawText(pathRect, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(Sondrel::displayText(copy.row->path()), Qt::ElideLeft, pathRect.width()));
}

void DuplicateCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int row = index.row();
    const auto& line = lines_.line(row);
    const QRect rect = option.rect;
    const int top = rect.top() + gapAbove(row);
    const QRect content(rect.left() + listPadding + cardPadding, top, rect.width() - 2 * (listPadding + cardPadding),
                        contentHeight(row));
    // The painter is shared by the whole list, so fonts, pens and render hints set for this line
    // must not reach the next.
    painter->save();
    const Theme theme = Theme::current();
    switch (line.kind) {
    case LineKind::title:
        painter->setFont(Typography::heading());
        painter->setPen(theme.secondary());
        // Starts at listPadding alone, so a title lines up with the cards' edge and not with the
        // text inside them.
        painter->drawText(QRect(rect.left() + listPadding, top, rect.width() - 2 * listPadding, content.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, lines_.section(line).title);
        break;
    case LineKind::header:
        paintCardSlice(*painter, rect, row);
        paintHeader(*painter, content, row);
        break;
    case LineKind::note:
        paintCardSlice(*painter, rect, row);
        painter->setFont(Typography::body());
        painter->setPen(theme.tagReview());
        painter->drawText(content, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *lines_.group(line).note);
        break;
    case LineKind::copy:
        paintCardSlice(*painter, rect, row);
        // Gets the full line and not content, because copyRowRect applies the gap and paddings
        // itself.
        paintCopy(*painter, rect, row);
        break;
    }
    painter->restore();
}

} // namespace Sondrel
