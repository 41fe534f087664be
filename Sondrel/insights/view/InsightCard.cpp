/*
 * Builds a clickable card whose contents are made once, in the constructor, from the model it is
 * given. Whatever depends on the card's width is settled later in resizeEvent: the chips are told
 * their room, the badge goes beside or under the title, and the action button is moved into place.
 * That button stands outside the layout, so the column only keeps empty space for it. The card
 * paints its own rounded background, and hitButton uses the same corner radius, so the clickable
 * shape follows the drawn one.
 */
#include "Sondrel/insights/view/InsightCard.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "Sondrel/insights/view/ClutterBadge.h"
#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/kit/SymbolTile.h"
#include "Sondrel/scanning/view/FlowLayout.h"
#include "Sondrel/model/base/InsightTitle.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/style/PlainLabel.h"

namespace Sondrel {

namespace {

constexpr int cornerRadius = 14;
constexpr int sidePadding = 16;
constexpr int endPadding = 14;
constexpr int cardMinimumWidth = 210;
constexpr int cardMinimumHeight = 128;
// Empty height kept at the bottom of the column for the action button, which the layout does not
// know about; a taller button would reach over the chips.
constexpr int actionRoom = 26;
constexpr int tileSize = 28;
// Used both as the grid's spacing and in the one-row sum in resizeEvent; the two must agree, or
// the badge would change place at the wrong width.
constexpr int badgeGap = 4;
constexpr int figurePoints = 24;
constexpr int longestChip = 240;

// One chip: its text in the small font on a rounded "field" fill. A chip never reaches past the room
// its card has for it: a long text is cut in the middle, so that a name keeps its end and its size.
class Chip final : public QWidget {
public:
    Chip(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
        setFont(Typography::system(10.5));
        // The accessible name and the tooltip keep the whole text, since painting may cut it.
        setAccessibleName(text);
        setToolTip(plainTipText(text));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& text() const { return text_; }
    void setRoom(int room) {
        // The card sends the room on each resize; stopping here when it is unchanged avoids asking
        // the parent layout for needless work.
        if (room == room_) return;
        room_ = room;
        updateGeometry();
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        // One spare pixel at either side: the advance is rounded, and a chip must never cut its own text.
        const int natural = std::min(metrics.horizontalAdvance(text_), longestChip) + 14;
        // The 14 is the 6-pixel inset that paintEvent takes at either side plus the two spare
        // pixels. A text 100 wide asks for 114; one 500 wide is held to 240 + 14 = 254, and in a
        // room of 178 to 178. The floor of 14 keeps the width positive however small the room.
        return {std::max(std::min(natural, room_), 14), metrics.height() + 4};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Theme theme(palette());
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.field());
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        painter.setPen(theme.label());
        const QRect inner = rect().adjusted(6, 2, -6, -2);
        const QFontMetrics metrics(font());
        const bool fits = metrics.horizontalAdvance(text_) <= inner.width();
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine,
                         fits ? text_ : metrics.elidedText(text_, Qt::ElideMiddle, inner.width()));
    }

private:
    QString text_;
    // No limit until the card's first resize, so before that only longestChip bounds the width.
    int room_ = QWIDGETSIZE_MAX;
};

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// The figure: the value text in the secondary colour, else the formatted total, else "…".
QLabel* figureLabel(const InsightCardModel& card, const InsightCard::Format& format, QWidget* parent) {
    QLabel* label = nullptr;
    if (card.valueText) {
        label = makeSecondaryLabel(*card.valueText, parent);
    } else {
        // The test is whether a total is present, so a total of zero is still formatted. An empty
        // format also gives "…" instead of being called, which would throw.
        label = plainLabel(card.total && format ? format(*card.total) : QStringLiteral("…"), parent);
    }
    QFont font = Typography::sized(Typography::figures(), figurePoints, parent->logicalDpiY());
    font.setBold(true);
    label->setFont(font);
    label->setObjectName("figure");
    return label;
}

} // namespace

InsightCard::InsightCard(InsightCardModel card, Format format, std::function<void()> open,
                         std::function<void()> onAction, QWidget* parent)
    : QAbstractButton(parent), card_(std::move(card)) {
    // Reads card_, as the parameter has been moved from by now. The kind's raw value goes into the
    // object names of the card, its title, subtitle and action button, so changing it renames them
    // all.
    const QString kindName = QString::fromUtf8(rawValue(card_.id));
    setObjectName("card-" + kindName);
    setAccessibleName(insightTitle(card_.id));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // With an empty open nothing is connected, because calling an empty std::function throws.
    if (open) connect(this, &QAbstractButton::clicked, this, [open = std::move(open)] { open(); });

    auto* face = new QVBoxLayout(this);
    // The card's narrowest is its own minimum: the chips fit themselves to whatever width it is given.
    face->setSizeConstraint(QLayout::SetNoConstraint);
    face->setContentsMargins(sidePadding, endPadding, sidePadding, endPadding);
    face->setSpacing(6);

    tileAndTitle_ = new QWidget(this);
    auto* tileRow = new QHBoxLayout(tileAndTitle_);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(8);
    // Captures the tint's name and not a colour, so the colour is looked up in whichever palette
    // is passed at each call.
    const PickColour tint = [name = insightTint(card_.id)](const QPalette& colours) { return Theme(colours).named(name); };
    tileRow->addWidget(new SymbolTile(std::string(insightSymbol(card_.id)), tint, tileSize, tileAndTitle_));
    QLabel* title = plainLabel(insightTitle(card_.id), tileAndTitle_);
    title->setFont(Typography::heading());
    title->setObjectName("card-" + kindName + "-title");
    tileRow->addWidget(title);
    tileRow->addStretch(1);

    top_ = new QGridLayout;
    top_->setContentsMargins(0, 0, 0, 0);
    top_->setHorizontalSpacing(badgeGap);
    top_->setVerticalSpacing(6);
    top_->addWidget(tileAndTitle_, 0, 0);
    if (card_.badge) badge_ = new ClutterBadge(*card_.badge, this);
    // Starts beside the title; resizeEvent moves the badge once the real width is known.
    placeBadge(false);
    face->addLayout(top_);

    face->addWidget(figureLabel(card_, format, this));
    QLabel* subtitle = makeSecondaryLabel(card_.subtitle.translated(), this);
    subtitle->setWordWrap(true);
    subtitle->setObjectName("card-" + kindName + "-subtitle");
    face->addWidget(subtitle);

    auto* chips = new FlowLayout(5, 5);
    // Chips carry rule names from an editable data file and names from disk: shown as plain, repaired text.
    for (const QString& text : card_.chips) {
        auto* chip = new Chip(displayText(text.toStdString()), this);
        chips_.push_back(chip);
        chips->addWidget(chip);
    }
    face->addLayout(chips);
    // Takes up spare height, so that the contents stay at the top and the room for the action
    // button stays at the bottom.
    face->addStretch(1);

    if (card_.action && onAction) {
        face->addSpacing(actionRoom);
        action_ = new QPushButton(this);
        action_->setText(*card_.action);
        action_->setObjectName("card-" + kindName + "-action");
        // A small control: the 11-point system font.
        action_->setFont(Typography::system(11));
        connect(action_, &QPushButton::clicked, this, [onAction = std::move(onAction)] { onAction(); });
    }
}

// Moves the badge between row 1 under the title and column 1 beside it. removeWidget only drops
// the grid's item: the badge lives on as the card's child and can be added again.
void InsightCard::placeBadge(bool below) {
    badgeBelow_ = below;
    if (!badge_) return;
    top_->removeWidget(badge_);
    if (below)
        top_->addWidget(badge_, 1, 0, Qt::AlignLeft);
    else
        top_->addWidget(badge_, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
}

// Sets the button's geometry by hand at the bottom-left padding. In a card 160 high, a button 22
// high gets y = 160 - 14 - 22 = 124. Raising it keeps it above its siblings, so that it receives
// its own clicks.
void InsightCard::placeAction() {
    if (!action_) return;
    const QSize size = action_->sizeHint();
    action_->setGeometry(sidePadding, height() - endPadding - size.height(), size.width(), size.height());
    action_->raise();
}

QSize InsightCard::sizeHint() const {
    const QSize hint = QAbstractButton::sizeHint().expandedTo(layout()->sizeHint());
    return hint.expandedTo(minimumSizeHint());
}

// The width is a constant and leaves out the layout's own minimum, because the chips and the badge
// adapt to the width given. The height does follow the layout, so that contents taller than 128
// are not squeezed.
QSize InsightCard::minimumSizeHint() const {
    return QSize(cardMinimumWidth, std::max(cardMinimumHeight, layout()->minimumSize().height()));
}

void InsightCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    // The cast holds because the constructor puts nothing but Chip objects into chips_. At the
    // minimum width of 210 the room is 210 - 32 = 178.
    for (QWidget* chip : chips_) static_cast<Chip*>(chip)->setRoom(width() - 2 * sidePadding);
    if (badge_) {
        // First that fits: tile, title and badge on one row, else the badge under them.
        const int oneRow = tileAndTitle_->sizeHint().width() + badgeGap + badge_->sizeHint().width() + 2 * sidePadding;
        // With a title part of 150 and a badge of 60 the sum is 150 + 4 + 60 + 32 = 246: at a
        // width of 246 the badge stays beside the title, at 245 it goes below. The grid is touched
        // only when the answer changes.
        const bool below = oneRow > width();
        if (below != badgeBelow_) placeBadge(below);
    }
    placeAction();
}

bool InsightCard::hitButton(const QPoint& position) const {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape.contains(position);
}

void InsightCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme(palette());
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the straight edges on
    // whole pixels and keeps them inside the widget.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.separator(), 1));
    painter.setBrush(theme.card());
    painter.drawRoundedRect(outline, cornerRadius, cornerRadius);
}

} // namespace Sondrel
