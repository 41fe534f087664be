#pragma once

#include <QString>

#include "Sondrel/tray/TrayItem.h"

namespace Sondrel {

// What the last comparison found, as the tray's table and the CSV report write it.
QString trayStatusLabel(TrayItem::Status status);

} // namespace Sondrel
