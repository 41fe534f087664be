#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QToolButton>

namespace Sondrel {

// A toolbar button that pops a menu of choices and shows the chosen one: its symbol and, unless
// compact, its title (or what `buttonTitle` makes of it) with the menu's arrow. Choosing an entry
// calls onSelect; the owner writes the value and shows it again with setSelection.
class ToolbarChoiceMenu : public QToolButton {
    Q_OBJECT

public:
    struct Choice {
        int value = 0;
        QString title;
    };

    ToolbarChoiceMenu(QString name, std::vector<Choice> choices, std::function<const char*(int)> symbol,
                      std::function<QString(const QString&)> buttonTitle, bool compact, QWidget* parent = nullptr);

    virtual void setSelection(int value);
    int selection() const { return selection_; }
    bool compact() const { return compact_; }
    const std::vector<Choice>& choices() const { return choices_; }

    std::function<void(int)> onSelect;

private:
    void showSelection();

    QString name_;
    std::vector<Choice> choices_;
    std::function<const char*(int)> symbol_;
    std::function<QString(const QString&)> buttonTitle_;
    bool compact_;
    int selection_ = 0;
};

} // namespace Sondrel
