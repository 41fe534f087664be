#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "Sondrel/shell/style/PaletteColour.h"

class QLabel;
class QWidget;

namespace Sondrel {

// Labels of the first-run pages. Every text is plain unless it is made with boldMarkup, so a name or a
// promise that looks like markup is shown as written.
namespace OnboardingText {

// A plain-text label in the system font at `points` and `weight`, in the colour `colour` picks from the
// palette it is shown in (a switch between light and dark included); `wraps` lets it break onto as
// many lines as it needs.
QLabel* label(const QString& text, double points, QFont::Weight weight, PickColour colour, bool wraps,
              QWidget* parent = nullptr);

// `text` with each run between "**" pairs in bold and `%1` replaced by `name`. Both are escaped first,
// so "<", "&" and "**" in the name are shown as they stand; an unpaired "**" stays as written.
QString boldMarkup(const QString& text, const QString& name = {});

// A rich-text label of boldMarkup's result; links are not followed.
QLabel* boldLabel(const QString& text, const QString& name, double points, PickColour colour, bool wraps,
                  QWidget* parent = nullptr);

} // namespace OnboardingText

} // namespace Sondrel
