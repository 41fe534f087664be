/*
 * Fixes the text format, so Qt doesn't guess whether the text is rich, and recolours only the
 * WindowText role in the label's own copy of the palette.
 */
#include "Sondrel/shell/PlainLabel.h"

#include <QLabel>

namespace Sondrel {

QLabel* makePlainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
    return label;
}

} // namespace Sondrel
