#pragma once

#include <functional>
#include <initializer_list>

#include <QColor>
#include <QPalette>

class QWidget;

namespace Sondrel {

// A colour taken from the palette a widget is shown in.
using PickColour = std::function<QColor(const QPalette&)>;

// Keeps `roles` of `widget` in the colour `pick` gives for whichever palette the widget gets from now
// on, a switch between light and dark included. A role set once would keep the old appearance's
// colour: a role set on a widget is no longer inherited from its parent. `pick` must not read the
// roles it sets, which are the widget's own from then on.
void followPaletteColour(QWidget* widget, PickColour pick, std::initializer_list<QPalette::ColorRole> roles);

} // namespace Sondrel
