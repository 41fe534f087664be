#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QToolButton>

class QMenu;

namespace Sondrel {

// A toolbar button that shows the current choice and pops up the list of choices, the chosen ones
// ticked, 4 px under its bottom-left corner. Values are identifiers; each item carries its value as
// objectName. The menu is built afresh on every click.
class ToolbarChoiceMenu : public QToolButton {
    Q_OBJECT

public:
    struct Choice {
        QString value;
        QString title;
    };

    ToolbarChoiceMenu(QString name, std::vector<Choice> choices, QString selection,
                      std::function<void(const QString& value)> select, bool compact,
                      std::function<std::string(const QString& value)> symbol,
                      std::function<QString(const QString& title)> buttonTitle = {}, QWidget* parent = nullptr);

    const QString& selection() const { return selection_; }
    bool compact() const { return compact_; }
    void setSelection(QString selection);
    // The title of the first choice with the selected value; empty when none has it.
    QString currentTitle() const;
    // The menu as a click builds it; the caller owns it.
    QMenu* makeMenu();
    // Where the menu's top-left corner goes: 4 px under the button's bottom-left corner. None while
    // the button is not in a shown window.
    std::optional<QPoint> popupPosition() const;

private:
    void refreshLabel();
    void popUp();

    QString name_;
    std::vector<Choice> choices_;
    QString selection_;
    std::function<void(const QString&)> select_;
    bool compact_;
    std::function<std::string(const QString&)> symbol_;
    std::function<QString(const QString&)> buttonTitle_;
};

} // namespace Sondrel
