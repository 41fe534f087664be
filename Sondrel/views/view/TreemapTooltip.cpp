/*
 * Fills and paints the hover panel of the treemap. setContent compares the new content with the
 * shown one and, on a change, has fill rewrite the fixed labels, rebuild the size and date rows,
 * colour everything and fit the panel to its text. A palette change only repeats the colouring.
 * Long paths are shortened by measuring real line breaks rather than by counting characters,
 * because glyph widths differ.
 */
#include "Sondrel/views/view/TreemapTooltip.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr qreal cardOpacity = 0.95;
constexpr double cornerRadius = 8;
// Any path that fits two lines of the panel is far shorter than this; longer ones are cut first.
constexpr qsizetype longestShownPath = 600;

QFont fontOf(double points, QFont::Weight weight) { return Typography::system(points, weight); }

// Breaks the text the way a label of this width would if it could break at any character, and
// returns the pieces without adding or dropping characters, so that the count of pieces is the
// count of lines.
QStringList linesOf(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

// The first `headLength` and the last `tailLength` characters, around "…" when `marked`, never splitting
// a surrogate pair.
QString joined(const QString& text, qsizetype headLength, qsizetype tailLength, bool marked = true) {
    QString head = text.left(headLength);
    QString tail = text.right(tailLength);
    // A high surrogate at the end of the head has lost its low half to the cut, so it goes too;
    // the tail is treated likewise at its front. The result may thus be up to two characters
    // shorter than asked.
    if (!head.isEmpty() && head.back().isHighSurrogate()) head.chop(1);
    if (!tail.isEmpty() && tail.front().isLowSurrogate()) tail.remove(0, 1);
    return marked ? head + QChar(0x2026) + tail : head + tail;
}

} // namespace

TreemapTooltip::TreemapTooltip(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("treemapTooltip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaximumWidth(maxWidth);
    const QFont base = font();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(4);
    column->setSizeConstraint(QLayout::SetFixedSize);
    name_ = addLabel(fontOf(13, QFont::DemiBold));
    path_ = addLabel(fontOf(10.5, QFont::Normal));
    column->addWidget(name_);
    column->addWidget(path_);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(2);
    column->addLayout(grid_);
    tags_ = addLabel(fontOf(10.5, QFont::DemiBold));
    hint_ = addLabel(fontOf(10.5, QFont::DemiBold));
    column->addWidget(tags_);
    column->addWidget(hint_);
    hide();
}

QLabel* TreemapTooltip::addLabel(const QFont& font) {
    auto* label = new QLabel(this);
    label->setFont(font);
    // Names and tags come from outside the program's texts; as plain text, a name such as
    // "<b>a</b>" is shown literally instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void TreemapTooltip::setContent(const TreemapTooltipContent& content) {
    // The count lets the first call through even when its content equals a default-constructed
    // one; otherwise the labels would never be filled for it.
    if (contentChanges_ > 0 && content == content_) return;
    content_ = content;
    ++contentChanges_;
    fill();
}

void TreemapTooltip::fill() {
    // 320 less a margin of 10 on both sides leaves 300 for the name and the path.
    const int textWidth = maxWidth - 2 * margin;
    name_->setText(QFontMetricsF(name_->font()).elidedText(content_.name, Qt::ElideRight, textWidth));
    path_->setText(elidedPath(content_.path, path_->font(), textWidth));

    // takeAt only detaches the item from the grid. The label still belongs to the panel and would
    // stay visible, so both are deleted here. rowTitles_ then points at deleted labels and must be
    // emptied before applyColours walks it.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    rowTitles_.clear();
    const QFont rowFont = fontOf(12, QFont::Normal);
    int row = 0;
    const auto addRow = [&](const QString& title, const QString& value) {
        QLabel* titleLabel = addLabel(rowFont);
        titleLabel->setText(title);
        QLabel* valueLabel = addLabel(rowFont);
        valueLabel->setText(value);
        grid_->addWidget(titleLabel, row, 0, Qt::AlignLeft);
        grid_->addWidget(valueLabel, row, 1, Qt::AlignLeft);
        rowTitles_.push_back(titleLabel);
        ++row;
    };
    addRow(tr("Size"), content_.size);
    addRow(tr("On disk"), content_.onDisk);
    if (content_.items) addRow(tr("Items"), *content_.items);
    addRow(tr("Modified"), content_.modified);

    tags_->setText(content_.tags.join(QStringLiteral(" · ")));
    tags_->setVisible(!content_.tags.isEmpty());
    hint_->setText(content_.previewHint.value_or(QString()));
    hint_->setVisible(content_.previewHint.has_value());
    // Must follow the making of the rows, as the new title labels have no colour of their own yet;
    // adjustSize comes last, when texts and visibility are settled.
    applyColours();
    adjustSize();
}

void TreemapTooltip::applyColours() {
    const Theme theme(palette());
    const auto colour = [](QLabel* label, const QColor& colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    };
    colour(name_, theme.label());
    colour(path_, theme.secondary());
    for (QLabel* title : rowTitles_) colour(title, theme.secondary());
    colour(tags_, theme.tagCloud());
    colour(hint_, theme.secondary());
}

// Returns the path whole when it fits, otherwise searches for the longest shortened form that
// does. A maxLines below one gives an empty string.
QString TreemapTooltip::elidedPath(const QString& path, const QFont& font, double width, int maxLines) {
    if (maxLines < 1) return {};
    const QStringList whole = linesOf(path, font, width);
    if (whole.size() <= maxLines) return whole.join(QLatin1Char('\n'));
    const QString text = path.size() > longestShownPath
                             ? joined(path, longestShownPath / 2, longestShownPath / 2, false)
                             : path;
    // The most characters kept, half from each end, that still fit.
    qsizetype low = 0, high = text.size() - 1;
    // Binary search over the number of kept characters. With low 0 and high 9, kept is 5, three
    // from the head and two from the tail; if that fits, low becomes 5, else high becomes 4.
    // Rounding kept up matters: with low 4 and high 5, rounding down would try 4 again without
    // end. If nothing fits, low stays 0 and only "…" is left.
    while (low < high) {
        const qsizetype kept = (low + high + 1) / 2;
        if (linesOf(joined(text, (kept + 1) / 2, kept / 2), font, width).size() <= maxLines) low = kept;
        else high = kept - 1;
    }
    return linesOf(joined(text, (low + 1) / 2, low / 2), font, width).join(QLatin1Char('\n'));
}

void TreemapTooltip::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor card = theme.card();
    card.setAlphaF(cardOpacity);
    painter.setBrush(card);
    // The stroke lies inside the panel's edge.
    painter.setPen(QPen(theme.separator(), 1));
    // A pen of width 1 reaches half a unit to either side of its path. Moving the path in by 0.5
    // and taking the radius down to 7.5 puts the outer edge on the panel's border with a radius of
    // 8.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
}

void TreemapTooltip::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // applyColours sets the palettes of the labels, not of the panel, so it does not bring this
    // event about again.
    if (event->type() == QEvent::PaletteChange) applyColours();
}

} // namespace Sondrel
