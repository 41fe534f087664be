/*
 * Builds the menu action that opens the help, with its translated title, its shortcuts and its
 * callback.
 */
#include "Sondrel/onboarding/HelpMenuItem.h"

#include <QAction>
#include <QCoreApplication>

#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

QAction* makeHelpMenuItem(QObject* parent, std::function<void()> openHelp) {
    auto* item = new QAction(QCoreApplication::translate("HelpMenuItem", "%1 Help").arg(appBundleName()), parent);
    item->setObjectName(QStringLiteral("help"));
    // The desktop's help key (F1), and F1 where the desktop names none.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::HelpContents);
    item->setShortcuts(keys.isEmpty() ? QList<QKeySequence>{QKeySequence(Qt::Key_F1)} : keys);
    // The action is also the connection's context, so the callback is released with it.
    QObject::connect(item, &QAction::triggered, item, [openHelp = std::move(openHelp)] {
        // Calling an empty std::function would throw, so an action made without a callback does
        // nothing.
        if (openHelp) openHelp();
    });
    return item;
}

} // namespace Sondrel
