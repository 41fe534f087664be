#pragma once

#include <optional>

#include <QString>
#include <QWidget>

class QLabel;

namespace Sondrel {

class HelpButton;

// A screen's title in its header row: one line in the label colour, padded 8 at either side, with a
// help button after it when there is help. Long titles are cut at the end, never wrapped.
class ScreenTitle : public QWidget {
    Q_OBJECT

public:
    explicit ScreenTitle(const QString& title, QWidget* parent = nullptr);
    ScreenTitle(const QString& title, std::optional<QString> help, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    HelpButton* helpButton() const { return help_; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();

    QString title_;
    QLabel* label_ = nullptr;
    HelpButton* help_ = nullptr;
};

} // namespace Sondrel
