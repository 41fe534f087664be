#pragma once

#include <memory>

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include "Sondrel/onboarding/view/SettingsView.h"

namespace Sondrel {

class AppModel;

// The Settings window: the model's settings in their six tabs, on the tab the model holds. There is one
// at a time: asking for it again brings the open one to the front.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    SettingsWindow(AppModel& model, std::shared_ptr<SettingsPrompts> prompts = nullptr, QWidget* parent = nullptr);

    // What the window offers for `model`: clearing the saved scans only with a saved-scan store, the
    // update check only with an update controller.
    static SettingsView::Actions actionsFor(AppModel& model);

    // Shows the window `held` points to, or a new one for `model` (kept in `held`) when there is none;
    // then raises and activates it. A new window is a window of its own that belongs to `parent`.
    static SettingsWindow* showOne(QPointer<SettingsWindow>& held, AppModel& model, QWidget* parent);

    SettingsView* view() const { return view_; }

    // The keys that open the window from the menu bar, and that close it besides Escape. Set here:
    // the desktops' standard key lists give Settings no key at all.
    static QKeySequence openKeys();
    static QKeySequence closeKeys();

private:
    SettingsView* view_;
};

} // namespace Sondrel
