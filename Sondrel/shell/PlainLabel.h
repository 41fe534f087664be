#pragma once

#include <QString>

class QColor;
class QFont;
class QLabel;
class QWidget;

namespace Sondrel {

// A plain-text label in `font` and `color`: a file name that looks like markup shows as written.
QLabel* makePlainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent);

} // namespace Sondrel
