#pragma once

#include <QString>
#include <QToolButton>

namespace Sondrel {

// A small question-mark button beside a title; clicking it shows its help text next to it.
class HelpButton : public QToolButton {
    Q_OBJECT

public:
    explicit HelpButton(QString help, QWidget* parent = nullptr);

    const QString& help() const { return help_; }

    // Shows the help text beside the button.
    virtual void showHelp();

private:
    QString help_;
};

} // namespace Sondrel
