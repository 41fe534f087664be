#include "Sondrel/shell/kit/SecondaryLabel.h"

#include <QLabel>

#include "Sondrel/shell/style/PaletteColour.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

QLabel* makeSecondaryLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(Typography::body());
    followSecondaryColour(label);
    return label;
}

void followSecondaryColour(QLabel* label) {
    // Text too: inside an item view's viewport a label draws in the view's text colour.
    followPaletteColour(label, themeColour(&Theme::secondary),
                        {QPalette::WindowText, QPalette::Text});
}

} // namespace Sondrel
