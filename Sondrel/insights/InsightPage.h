#pragma once

#include <QWidget>

#include "Sondrel/model/InsightKind.h"
#include "Sondrel/shell/ScreenChrome.h"

namespace Sondrel {

class AppModel;

// The screen of one insight list: the developer-clutter cards for the clutter list; for the lists that
// leave areas out, their include bar over the list; the others' list alone. Lists show "Working this
// out…" until their insights pass has delivered.
class InsightPage : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    InsightPage(AppModel& model, InsightKind kind, QWidget* parent = nullptr);

    QString screenTitle() const override;
    InsightKind kind() const { return kind_; }

private:
    InsightKind kind_;
};

} // namespace Sondrel
