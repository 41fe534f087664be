#pragma once

#include <QString>

#include "Sondrel/shell/style/PaletteColour.h"

class QFont;
class QLabel;
class QWidget;

namespace Sondrel {

// A plain-text label in `font` and the colour `colour` picks from the palette it is shown in, a
// switch between light and dark included: a file name that looks like markup shows as written.
QLabel* makePlainLabel(const QString& text, const QFont& font, PickColour colour, QWidget* parent);

// Every label inside `widget` (a message box's text and informative text, a progress dialog's label)
// shows its text as written. Qt 6.4's QMessageBox::setTextFormat reaches only the main text, so this
// runs after the texts are set.
void keepLabelsPlain(QWidget& widget);

// A tooltip that shows `text` as written: tooltips have no text format of their own and read
// anything that looks like markup as markup, so such a text is escaped; any other stays as it is.
QString plainTipText(const QString& text);

} // namespace Sondrel
