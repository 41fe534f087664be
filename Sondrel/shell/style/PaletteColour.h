#pragma once

#include <functional>
#include <initializer_list>

#include <QColor>
#include <QPalette>

class QWidget;

namespace Sondrel {

class Theme;

// A colour taken from the palette a widget is shown in.
using PickColour = std::function<QColor(const QPalette&)>;

// The colour of the theme a palette makes: themeColour(&Theme::secondary).
PickColour themeColour(QColor (Theme::*colour)() const);

// Keeps `roles` of `widget` in the colour `pick` gives for the palette the widget inherits, now and
// after each change of it (a switch between light and dark included). A role set once would keep the
// old appearance's colour: a role set on a widget is no longer inherited from its parent. `pick` is
// handed the inherited palette, not the widget's own, so it may read the roles it sets (the window
// colour that tells dark from light among them).
void followPaletteColour(QWidget* widget, PickColour pick, std::initializer_list<QPalette::ColorRole> roles);

} // namespace Sondrel
