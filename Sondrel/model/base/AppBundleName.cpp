/*
 * Gives the application's display name, or an empty string while no QGuiApplication exists.
 */
#include "Sondrel/model/base/AppBundleName.h"

#include <QGuiApplication>

namespace Sondrel {

QString appBundleName() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return {};
    return QGuiApplication::applicationDisplayName();
}

} // namespace Sondrel
