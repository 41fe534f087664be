#pragma once

#include <optional>

#include <QString>
#include <QWidget>

class QLabel;

namespace Sondrel {

// A screen's title in its header row: one line in the label colour, padded 8 at either side, with a
// help button after it when help is given.
class ScreenTitle : public QWidget {
    Q_OBJECT

public:
    explicit ScreenTitle(const QString& title, QWidget* parent = nullptr);
    ScreenTitle(const QString& title, const std::optional<QString>& help, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

private:
    QLabel* label_ = nullptr;
};

} // namespace Sondrel
