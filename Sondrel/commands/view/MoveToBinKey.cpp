/*
 * Ties the Delete key on a view to a caller's callback, and separately runs the registry's Move to
 * Bin command on a model.
 */
#include "Sondrel/commands/view/MoveToBinKey.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/view/DeleteKeyGuard.h"

namespace Sondrel {

QAction* addMoveToBinKey(QWidget* view, std::function<void()> moveToBin) {
    auto* action = new QAction(view);
    action->setObjectName(QStringLiteral("moveToBinKey"));
    action->setShortcut(QKeySequence(Qt::Key_Delete));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(action);
    QObject::connect(action, &QAction::triggered, view, [moveToBin = std::move(moveToBin)] {
        // The triggered signal carries no key event, so a plain press is built for the guard to
        // judge against the focus of this moment.
        const QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        if (isCommandDeleteInTextField(&press, QApplication::focusWidget())) return;
        if (moveToBin) moveToBin();
    });
    return action;
}

void runMoveToBinCommand(AppModel& model) {
    const AppCommand* command = CommandRegistry::shared().command("moveToBin");
    // Enabled is tested at the time of the call, so a disabled command is silently skipped.
    if (command != nullptr && command->enabled(model)) command->run(model);
}

} // namespace Sondrel
