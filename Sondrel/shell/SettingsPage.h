#pragma once

#include <QWidget>

#include "Sondrel/shell/kit/ScreenChrome.h"

namespace Sondrel {

class AppModel;
class SettingsView;

// The settings a sample launch forces, inside the main window: the Settings tabs over `model`, centred
// on the window's background, with neither of the actions that act on saved scans or the network.
class SettingsPage : public QWidget, public ScreenChrome {
    Q_OBJECT

public:
    SettingsPage(AppModel& model, const QString& identifier, QWidget* parent = nullptr);

    QString screenTitle() const override;
    SettingsView* view() const { return view_; }

private:
    SettingsView* view_;
};

} // namespace Sondrel
