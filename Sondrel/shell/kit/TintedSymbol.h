#pragma once

#include <string>

#include "Sondrel/shell/style/PaletteColour.h"

class QLabel;

namespace Sondrel {

// Shows the symbol `size` pixels square on `label`, painted in the colour `tint` gives for whichever
// palette the label gets, now and after each change of it (a switch between light and dark included):
// a pixmap painted once would keep the old appearance's colour.
void showTintedSymbol(QLabel* label, std::string symbol, int size, PickColour tint);

} // namespace Sondrel
