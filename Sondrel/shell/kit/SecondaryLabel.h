#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace Sondrel {

// A plain-text label in the body font and the "secondary" colour, following the palette it is shown in.
QLabel* makeSecondaryLabel(const QString& text, QWidget* parent);

// Keeps `label` in the "secondary" colour of whichever palette it gets from now on (a switch between
// light and dark included); its font and text stay as they are.
void followSecondaryColour(QLabel* label);

} // namespace Sondrel
