/*
 * Makes the first-run labels: plain ones that show their text as written, and rich-text ones whose
 * only tags are the bold pairs that boldMarkup writes. Both pass their colour rule to
 * followPaletteColour for the WindowText role.
 */
#include "Sondrel/onboarding/view/OnboardingText.h"

#include <QLabel>

#include "Sondrel/shell/style/Typography.h"

namespace Sondrel::OnboardingText {

QLabel* label(const QString& text, double points, QFont::Weight weight, PickColour colour, bool wraps,
              QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(Typography::system(points, weight));
    made->setWordWrap(wraps);
    followPaletteColour(made, std::move(colour), {QPalette::WindowText});
    return made;
}

QString boldMarkup(const QString& text, const QString& name) {
    // Escaping comes before the tags are added, or the <b> tags would be escaped too. It leaves
    // "**" as it is, so the markers can still be found.
    const QString escaped = text.toHtmlEscaped();
    const QString marker = QStringLiteral("**");
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = escaped.indexOf(marker, from);
        // The closing marker is sought after the opening one, and a missing partner ends the loop:
        // "a **b** c **d" gives "a <b>b</b> c **d".
        const qsizetype close = open < 0 ? -1 : escaped.indexOf(marker, open + marker.size());
        if (close < 0) break;
        result += escaped.mid(from, open - from) + QStringLiteral("<b>") +
                  escaped.mid(open + marker.size(), close - open - marker.size()) + QStringLiteral("</b>");
        from = close + marker.size();
    }
    result += escaped.mid(from);
    // The name goes in last, so nothing in it is taken for a marker.
    return result.contains(QStringLiteral("%1")) ? result.arg(name.toHtmlEscaped()) : result;
}

QLabel* boldLabel(const QString& text, const QString& name, double points, PickColour colour, bool wraps,
                  QWidget* parent) {
    auto* made = new QLabel(boldMarkup(text, name), parent);
    made->setTextFormat(Qt::RichText);
    made->setTextInteractionFlags(Qt::NoTextInteraction);
    made->setOpenExternalLinks(false);
    made->setFont(Typography::system(points, QFont::Normal));
    made->setWordWrap(wraps);
    followPaletteColour(made, std::move(colour), {QPalette::WindowText});
    return made;
}

} // namespace Sondrel::OnboardingText
