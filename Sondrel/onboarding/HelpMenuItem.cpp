#include "Sondrel/onboarding/HelpMenuItem.h"

#include <QAction>
#include <QCoreApplication>

#include "Sondrel/shell/AppBundleName.h"

namespace Sondrel {

QAction* makeHelpMenuItem(QObject* parent, std::function<void()> openHelp) {
    auto* item = new QAction(QCoreApplication::translate("HelpMenuItem", "%1 Help").arg(appBundleName()), parent);
    item->setObjectName(QStringLiteral("help"));
    item->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(item, &QAction::triggered, item, [openHelp = std::move(openHelp)] {
        if (openHelp) openHelp();
    });
    return item;
}

} // namespace Sondrel
