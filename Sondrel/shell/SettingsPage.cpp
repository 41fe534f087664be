/*
 * Hosts a SettingsView inside the main window, giving it empty callbacks for clearing scans and
 * checking for updates while still telling it whether the model has an updater.
 */
#include "Sondrel/shell/SettingsPage.h"

#include <QVBoxLayout>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/onboarding/view/SettingsView.h"

namespace Sondrel {

SettingsPage::SettingsPage(AppModel& model, const QString& identifier, QWidget* parent)
    : QWidget(parent), view_(new SettingsView(model, {.clearSavedScans = {}, .checkForUpdates = {}, .checksForUpdates = model.updater != nullptr})) {
    setObjectName(identifier);
    setAccessibleName(identifier);
    // Without this, a child widget lets its parent's background show through.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 0, Qt::AlignCenter);
}

QString SettingsPage::screenTitle() const { return tr("Settings"); }

} // namespace Sondrel
