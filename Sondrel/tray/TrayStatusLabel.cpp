/*
 * Turns an item's status into the translated words a person reads.
 */
#include "Sondrel/tray/TrayStatusLabel.h"

#include <QCoreApplication>

namespace Sondrel {

QString trayStatusLabel(TrayItem::Status status) {
    switch (status) {
    case TrayItem::Status::unchanged: return QCoreApplication::translate("TrayItem", "Unchanged");
    case TrayItem::Status::changed: return QCoreApplication::translate("TrayItem", "Changed");
    case TrayItem::Status::missing: return QCoreApplication::translate("TrayItem", "Gone");
    case TrayItem::Status::unchecked: return QCoreApplication::translate("TrayItem", "Couldn't check");
    }
    // The switch has no default, so a compiler can warn about an unhandled status; only a value
    // outside the enum gets here.
    return {};
}

} // namespace Sondrel
