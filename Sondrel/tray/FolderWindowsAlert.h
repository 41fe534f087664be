#pragma once

#include <memory>

#include "Sondrel/model/base/PlatformWording.h"

class QMessageBox;
class QWidget;

namespace Sondrel {

// Asks whether the file manager may open one window for each of `count` folders; true only for
// "Open Windows".
bool confirmOpeningFinderWindows(int count);
// The same alert, made but not run, so that its texts and buttons can be looked at.
std::unique_ptr<QMessageBox> makeOpeningFinderWindowsAlert(int count, QWidget* parent,
                                                           const PlatformWording& wording = PlatformWording::linux());
// Whether "Open Windows" ended an alert made above.
bool opensWindows(const QMessageBox& alert);

} // namespace Sondrel
