/*
 * Fills a popup menu with checkable entries and derives the button's icon and text from the
 * selected value. A pick goes out through onSelect and leaves selection_ as it was; after
 * construction only setSelection changes it, refreshing check mark, icon and text together.
 */
#include "Sondrel/shell/ToolbarChoiceMenu.h"

#include <QActionGroup>
#include <QMenu>

#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/Theme.h"

namespace Sondrel {

ToolbarChoiceMenu::ToolbarChoiceMenu(QString name, std::vector<Choice> choices, std::function<const char*(int)> symbol,
                                     std::function<QString(const QString&)> buttonTitle, bool compact, QWidget* parent)
    : QToolButton(parent), name_(std::move(name)), choices_(std::move(choices)), symbol_(std::move(symbol)),
      buttonTitle_(std::move(buttonTitle)), compact_(compact) {
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setAccessibleName(name_);
    setToolButtonStyle(compact_ ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    auto* menu = new QMenu(this);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const Choice& choice : choices_) {
        QAction* action = menu->addAction(choice.title);
        action->setCheckable(true);
        action->setData(choice.value);
        group->addAction(action);
        const int value = choice.value;
        connect(action, &QAction::triggered, this, [this, value] {
            // onSelect is read at click time, so it may be set after construction. The triggered
            // signal does not fire for setChecked, so showSelection cannot lead back here.
            if (onSelect) onSelect(value);
        });
    }
    setMenu(menu);
    // The first choice starts out selected without a call to onSelect; with no choices the value
    // stays 0.
    if (!choices_.empty()) selection_ = choices_.front().value;
    showSelection();
}

void ToolbarChoiceMenu::setSelection(int value) {
    selection_ = value;
    showSelection();
}

void ToolbarChoiceMenu::showSelection() {
    QString title;
    // A value that matches no entry leaves all entries unchecked and the title empty.
    for (QAction* action : menu()->actions()) {
        const bool chosen = action->data().toInt() == selection_;
        action->setChecked(chosen);
        if (chosen) title = action->text();
    }
    setIcon(Icons::pixmap(symbol_ ? symbol_(selection_) : "", 16, Theme(palette()).label(), devicePixelRatioF()));
    setText(buttonTitle_ ? buttonTitle_(title) : title);
}

} // namespace Sondrel
