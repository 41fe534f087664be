/*
 * Shows a model as a fixed-width card: an elided title, a row of tags and a grid of labelled
 * values. The constructor builds the lasting frame, and each setModel call empties the tags and
 * the grid and fills them anew. The values can be selected with the mouse, and the first one uses
 * a text widget that reports its own height for a given width. The card's background and border
 * are painted by hand.
 */
#include "Sondrel/explore/view/InfoPanel.h"

#include <cmath>

#include <QAbstractTextDocumentLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/TagPill.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr int titlePoints = 15;

// A read-only, selectable text that breaks anywhere (a path has no spaces to break at) and is as tall
// as its lines.
class WrappingText final : public QTextEdit {
public:
    explicit WrappingText(const QString& text, QWidget* parent) : QTextEdit(parent) {
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setWordWrapMode(QTextOption::WrapAnywhere);
        setLineWrapMode(QTextEdit::WidgetWidth);
        viewport()->setAutoFillBackground(false);
        // Together with the viewport's disabled fill, this lets the card's painted background show
        // through.
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        document()->setDocumentMargin(0);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Layouts ask heightForWidth only when the size policy says so.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Measured in a separate document, because setting a text width on the live one would lay
        // out the visible text again. The copy needs the same font, margin and wrap option, or its
        // line breaks would differ from those on screen.
        QTextDocument copy;
        copy.setDefaultFont(document()->defaultFont());
        copy.setDocumentMargin(0);
        QTextOption option = document()->defaultTextOption();
        copy.setDefaultTextOption(option);
        copy.setPlainText(toPlainText());
        copy.setTextWidth(width);
        return int(std::ceil(copy.size().height()));
    }
    QSize sizeHint() const override { return {200, heightForWidth(200)}; }
    // Uses the present width, so the minimum height follows the wrapping as the widget is resized.
    // Below 40 it measures at 40: a narrower width would give very many lines.
    QSize minimumSizeHint() const override { return {40, heightForWidth(std::max(40, width()))}; }
};

QLabel* makeLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // QLabel otherwise guesses the format, and a name containing markup would be rendered instead
    // of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

InfoPanel::InfoPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("infoPanel"));
    setAccessibleName(QStringLiteral("infoPanel"));
    setFixedWidth(panelWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(12);
    title_ = makeLabel({}, this);
    title_->setObjectName(QStringLiteral("infoPanelTitle"));
    QFont titleFont = Typography::sized(Typography::body(), titlePoints, logicalDpiY());
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setWordWrap(false);
    stack->addWidget(title_);
    tagRow_ = new QWidget(this);
    tagLayout_ = new QHBoxLayout(tagRow_);
    tagLayout_->setContentsMargins(0, 0, 0, 0);
    tagLayout_->setSpacing(5);
    // This stretch stays the last item for the panel's whole life: it keeps the tags to the left,
    // and both clearRows and setModel count on it.
    tagLayout_->addStretch(1);
    stack->addWidget(tagRow_);
    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(6);
    grid_->setColumnStretch(1, 1);
    stack->addLayout(grid_);
    stack->addStretch(1);
}

// takeAt hands over the layout item, but the item does not own its widget. Both are deleted, or
// the old labels would stay visible as children of the panel.
void InfoPanel::clearRows() {
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Stops at one item, the trailing stretch. With two tags the count goes 3, 2, 1.
    while (tagLayout_->count() > 1) {
        QLayoutItem* item = tagLayout_->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void InfoPanel::setModel(const InfoPanelModel& model, bool useBinaryUnits, const PlatformWording& wording) {
    model_ = model;
    // Has to come before the new rows are added, since they start again at row 0 and would share
    // cells with the old ones.
    clearRows();
    const QFont body = Typography::body();
    const QString titleText = model.title();
    // The panel's width is fixed, so the title is elided once here and not on resize. The full
    // text stays available in the tooltip.
    title_->setText(QFontMetrics(title_->font()).elidedText(titleText, Qt::ElideMiddle, panelWidth - 2 * padding));
    title_->setToolTip(plainTipText(titleText));

    // Inserting at count - 1 puts each tag just before the stretch: the first goes to index 0, the
    // second to index 1, so the model's order is kept.
    for (ItemTag tag : model.tags) tagLayout_->insertWidget(tagLayout_->count() - 1, new TagPill(tag, tagRow_));
    tagRow_->setVisible(!model.tags.empty());

    int row = 0;
    for (const InfoPanelModel::Row& line : model.rows(useBinaryUnits, wording)) {
        QLabel* name = makeLabel(line.label, this);
        name->setFont(body);
        followSecondaryColour(name);
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        grid_->addWidget(name, row, 0, Qt::AlignRight | Qt::AlignTop);
        QWidget* value = nullptr;
        // The path is recognised by position alone, so the model has to list it first.
        if (row == 0) {
            auto* path = new WrappingText(line.value, this);
            path->setFont(body);
            path->setObjectName(QStringLiteral("infoPanelPath"));
            value = path;
        } else {
            QLabel* text = makeLabel(line.value, this);
            text->setFont(body);
            // Breaks at word boundaries, unlike the path above, which may break anywhere.
            text->setWordWrap(true);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            value = text;
        }
        grid_->addWidget(value, row, 1, Qt::AlignTop);
        ++row;
    }
    // The number of rows and their wrapping may have changed, so the panel takes the height its
    // new content asks for.
    adjustSize();
}

void InfoPanel::paintEvent(QPaintEvent* event) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the 1-pixel outline lies fully inside the widget. At a width
    // of 200 the line is centred on 0.5 and 199.5 and covers 0 to 1 and 199 to 200.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.fillPath(path, theme.card());
    painter.setPen(QPen(theme.separator(), 1));
    painter.drawPath(path);
    QFrame::paintEvent(event);
}

} // namespace Sondrel
