#pragma once

#include "Sondrel/model/ScreenID.h"

namespace Sondrel {

class AppModel;

// Puts the sample model where a screenshot launch forced to `screen` opens: that screen's destination,
// the palette open on the query "dup", the Review Tray filled.
void openOnLaunchScreen(AppModel& model, ScreenID screen);

} // namespace Sondrel
