/*
 * Makes text in labels and tooltips show literally, by fixing a label's format or escaping what Qt
 * would take for markup.
 */
#include "Sondrel/shell/style/PlainLabel.h"

#include <QLabel>
#include <QTextDocument>

namespace Sondrel {

QLabel* makePlainLabel(const QString& text, const QFont& font, PickColour colour, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    followPaletteColour(label, std::move(colour), {QPalette::WindowText});
    return label;
}

void keepLabelsPlain(QWidget& widget) {
    // The search covers nested children, but labels added later need another call.
    for (QLabel* label : widget.findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

QString plainTipText(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap) : text;
}

} // namespace Sondrel
