#include "Sondrel/onboarding/view/OnboardingText.h"

#include <QLabel>

#include "Sondrel/shell/style/Typography.h"

namespace Sondrel::OnboardingText {

namespace {

void colour(QLabel* label, const QColor& color) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

} // namespace

QLabel* label(const QString& text, double points, QFont::Weight weight, const QColor& color, bool wraps,
              QWidget* parent) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setFont(Typography::system(points, weight));
    made->setWordWrap(wraps);
    colour(made, color);
    return made;
}

QString boldMarkup(const QString& text, const QString& name) {
    const QString escaped = text.toHtmlEscaped();
    const QString marker = QStringLiteral("**");
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = escaped.indexOf(marker, from);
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

QLabel* boldLabel(const QString& text, const QString& name, double points, const QColor& color, bool wraps,
                  QWidget* parent) {
    auto* made = new QLabel(boldMarkup(text, name), parent);
    made->setTextFormat(Qt::RichText);
    made->setTextInteractionFlags(Qt::NoTextInteraction);
    made->setOpenExternalLinks(false);
    made->setFont(Typography::system(points, QFont::Normal));
    made->setWordWrap(wraps);
    colour(made, color);
    return made;
}

} // namespace Sondrel::OnboardingText
