#pragma once

#include <functional>
#include <vector>

#include <QWidget>

#include "Sondrel/shell/ScreenChrome.h"

namespace Sondrel {

// The page of a screen that is not built yet: its identifier and "Not built yet", with the
// identifier as objectName. It may offer buttons, and run `onDrawn` once after its first paint.
class StandInPage : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    struct Button {
        QString title;
        std::function<void()> action;
    };

    StandInPage(QString name, QString identifier, QString title, std::vector<Button> buttons = {},
                std::function<void()> onDrawn = {}, QWidget* parent = nullptr);

    QString screenTitle() const override { return title_; }
    std::optional<ScreenHeader> screenHeader() const override;
    // A stand-in for a screen of the main window carries the toolbar row the screen will have.
    void setShowsToolbarRow(bool shows) { showsToolbarRow_ = shows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    std::function<void()> onDrawn_;
    bool showsToolbarRow_ = false;
};

} // namespace Sondrel
