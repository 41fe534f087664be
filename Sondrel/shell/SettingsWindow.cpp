/*
 * Wraps one SettingsView in a top-level window and decides which actions that view gets. showOne
 * creates or reuses the window, and the constructor takes its callbacks from actionsFor. Those
 * callbacks can run long after they are made, so they hold the model through a QPointer and test
 * it before use.
 */
#include "Sondrel/shell/SettingsWindow.h"

#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/model/ScanCoordinator.h"

namespace Sondrel {

SettingsWindow::SettingsWindow(AppModel& model, std::shared_ptr<SettingsPrompts> prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), view_(new SettingsView(model, actionsFor(model), std::move(prompts))) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    // Ties the window to the layout's size hint: it resizes with its content and cannot be resized
    // by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A window without buttons of its own closes from the keyboard as a dialog does.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), closeKeys()}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

QKeySequence SettingsWindow::openKeys() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }

QKeySequence SettingsWindow::closeKeys() { return QKeySequence(Qt::CTRL | Qt::Key_W); }

SettingsView::Actions SettingsWindow::actionsFor(AppModel& model) {
    SettingsView::Actions actions;
    const QPointer<AppModel> held(&model);
    if (model.scanStore) {
        // The list empties and every scan closes at once; the saved files go in the background, and
        // the list is read again when they are gone.
        actions.clearSavedScans = [held] {
            if (!held) return;
            held->setSavedScans({});
            held->closeAllScans();
            // Tests the model again, since it may be destroyed before the deletion ends.
            const auto reload = [held] {
                if (held) held->loadSavedScans();
            };
            // Without a scanner there is no deletion to wait for, so the list is read again right
            // away.
            if (ScanCoordinator* scanner = held->scanner()) scanner->forgetSavedScans(reload);
            else reload();
        };
    }
    actions.checksForUpdates = model.updater != nullptr;
    if (model.updater) {
        actions.checkForUpdates = [held] {
            if (held && held->updater) held->updater->checkNow();
        };
    }
    return actions;
}

SettingsWindow* SettingsWindow::showOne(QPointer<SettingsWindow>& held, AppModel& model, QWidget* parent) {
    if (held == nullptr) {
        held = new SettingsWindow(model, nullptr, parent);
        // Closing deletes the window, which sets the caller's QPointer to null, so the next call
        // builds a new window.
        held->setAttribute(Qt::WA_DeleteOnClose);
    }
    held->show();
    held->raise();
    held->activateWindow();
    return held;
}

} // namespace Sondrel
