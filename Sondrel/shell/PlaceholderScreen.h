#pragma once

#include <QString>
#include <QWidget>

#include "Sondrel/model/ScreenID.h"
#include "Sondrel/shell/kit/ScreenChrome.h"

namespace Sondrel {

// A screen that names what has no screen yet: a heading over "Not built yet", centred.
class PlaceholderScreen : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    // A forced sample screen with no screen of its own; identified as "screen-<id>".
    // `title` is what the window's header reads.
    explicit PlaceholderScreen(ScreenID id, QString title = {}, QWidget* parent = nullptr);

    QString screenTitle() const override { return title_; }
    std::optional<ScreenHeader> screenHeader() const override { return ScreenHeader{.title = title_}; }
    const QString& heading() const { return heading_; }

protected:
    PlaceholderScreen(QString heading, QString identifier, QString title, QWidget* parent);

private:
    QString heading_;
    QString title_;
};

} // namespace Sondrel
