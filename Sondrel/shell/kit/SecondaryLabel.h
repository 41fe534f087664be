#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace Sondrel {

// A plain-text label in the body font and the "secondary" colour, following the palette it is shown in.
QLabel* makeSecondaryLabel(const QString& text, QWidget* parent);

} // namespace Sondrel
