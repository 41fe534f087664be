#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QString>

#include "Sondrel/insights/InsightCardModel.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace Sondrel {

class ClutterBadge;

// One Overview insight card: the kind's symbol tile and title, an advice badge, a large figure, the
// explanation, the chips and, for a card with an action, an action button over the bottom-left corner.
// The whole card is one button that opens the insight's list; the action button's clicks stay its own.
class InsightCard : public QAbstractButton {
    Q_OBJECT

public:
    using Format = std::function<QString(uint64_t bytes)>;

    InsightCard(InsightCardModel card, Format format, std::function<void()> open,
                std::function<void()> onAction = {}, QWidget* parent = nullptr);

    const InsightCardModel& card() const { return card_; }
    // The action button; nothing unless the card has both an action text and `onAction`.
    QPushButton* actionButton() const { return action_; }
    // Whether the badge stands under the tile and title because the row is too narrow for both.
    bool badgeBelowTitle() const { return badgeBelow_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void placeBadge(bool below);
    void placeAction();

    InsightCardModel card_;
    QWidget* tileAndTitle_ = nullptr;
    ClutterBadge* badge_ = nullptr;
    QGridLayout* top_ = nullptr;
    QPushButton* action_ = nullptr;
    std::vector<QWidget*> chips_;
    bool badgeBelow_ = false;
};

} // namespace Sondrel
