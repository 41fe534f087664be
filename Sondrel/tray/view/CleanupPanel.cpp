/*
 * Shows a cleanup result as a column of labels over a painted background. The result is read once,
 * in the constructor, and not kept, so another result needs another panel.
 */
#include "Sondrel/tray/view/CleanupPanel.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

CleanupPanel::CleanupPanel(const CleanupResult& result, bool useBinaryUnits, const PlatformWording& wording, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("cleanupResult"));
    const QStringList lines = result.lines(useBinaryUnits, wording);
    setAccessibleName(lines.join(QLatin1Char('\n')));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(4);
    const qsizetype reasons = lines.size() - 3;
    // Reasons keep the label colour they inherit; both colours follow a switch between light and dark.
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const bool figure = index >= reasons;
        auto* line = new QLabel(lines[index], this);
        // Without this a QLabel guesses the format and could read a line as markup.
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(figure ? Typography::figures() : Typography::body());
        if (figure) followSecondaryColour(line);
        column->addWidget(line);
    }
}

void CleanupPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // The theme is made from the palette at each paint, so the background follows a palette
    // change.
    painter.fillPath(shape, Theme(palette()).field());
    QFrame::paintEvent(event);
}

} // namespace Sondrel
