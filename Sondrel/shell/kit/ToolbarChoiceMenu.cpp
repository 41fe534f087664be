/*
 * Keeps a list of choices and the selected value, and derives both the button's label and the
 * popup menu from them. A click goes through popUp(), which builds a new menu only if the button
 * is on screen. Picking an item updates the selection and then calls the select callback;
 * setSelection() called from outside changes the label without that callback.
 */
#include "Sondrel/shell/kit/ToolbarChoiceMenu.h"

#include <QMenu>

#include "Sondrel/shell/kit/ScanMenuButton.h"
#include "Sondrel/shell/kit/ToolbarButtonLabel.h"

namespace Sondrel {

namespace {

constexpr int menuGap = 4;

} // namespace

ToolbarChoiceMenu::ToolbarChoiceMenu(QString name, std::vector<Choice> choices, QString selection,
                                     std::function<void(const QString&)> select, bool compact,
                                     std::function<std::string(const QString&)> symbol,
                                     std::function<QString(const QString&)> buttonTitle, QWidget* parent)
    : QToolButton(parent), name_(std::move(name)), choices_(std::move(choices)), selection_(std::move(selection)),
      select_(std::move(select)), compact_(compact), symbol_(std::move(symbol)), buttonTitle_(std::move(buttonTitle)) {
    setAutoRaise(true);
    setAccessibleName(name_);
    connect(this, &QToolButton::clicked, this, &ToolbarChoiceMenu::popUp);
    refreshLabel();
}

void ToolbarChoiceMenu::setSelection(QString selection) {
    selection_ = std::move(selection);
    refreshLabel();
}

QString ToolbarChoiceMenu::currentTitle() const {
    for (const Choice& choice : choices_)
        if (choice.value == selection_) return choice.title;
    return {};
}

void ToolbarChoiceMenu::refreshLabel() {
    // Kept in a local because the label holds only a view of it; applyTo() makes its own copy.
    const std::string symbol = symbol_ ? symbol_(selection_) : std::string();
    ToolbarButtonLabel label{.symbol = symbol, .chevron = !compact_};
    if (!compact_) label.text = buttonTitle_ ? buttonTitle_(currentTitle()) : currentTitle();
    label.applyTo(this);
    // Screen readers hear the menu's name, then the current choice.
    setAccessibleDescription(currentTitle());
}

QMenu* ToolbarChoiceMenu::makeMenu() {
    auto* menu = new QMenu(this);
    // Closing deletes the menu. One that is never shown goes with the button, its parent.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const Choice& choice : choices_) {
        QAction* item = menu->addAction(actionText(choice.title));
        item->setObjectName(choice.value);
        item->setCheckable(true);
        item->setChecked(choice.value == selection_);
        connect(item, &QAction::triggered, this, [this, value = choice.value] {
            // The selection is set first, so the callback already sees the new value in
            // selection().
            setSelection(value);
            if (select_) select_(value);
        });
    }
    return menu;
}

std::optional<QPoint> ToolbarChoiceMenu::popupPosition() const {
    if (window() == nullptr || !window()->isVisible() || !isVisible()) return std::nullopt;
    // For a button 26 px high, bottomLeft() is (0, 25), so the menu's corner is (0, 29) in the
    // button's coordinates before mapping to the screen.
    return mapToGlobal(rect().bottomLeft() + QPoint(0, menuGap));
}

void ToolbarChoiceMenu::popUp() {
    const std::optional<QPoint> at = popupPosition();
    if (!at) return;
    makeMenu()->popup(*at);
}

} // namespace Sondrel
