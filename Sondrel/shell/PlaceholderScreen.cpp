/*
 * Lays out two centred labels between equal stretches, which hold them in the vertical middle. The
 * public constructor derives both the heading and the identifier from the screen id and delegates
 * to the protected one, which lets a subclass pass its own texts.
 */
#include "Sondrel/shell/PlaceholderScreen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/shell/kit/SecondaryLabel.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

// A string_view need not end in a null byte, so its size is passed along.
QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

PlaceholderScreen::PlaceholderScreen(QString heading, QString identifier, QString title, QWidget* parent)
    : QWidget(parent), heading_(std::move(heading)), title_(std::move(title)) {
    if (!identifier.isEmpty()) {
        setObjectName(identifier);
        setAccessibleName(identifier);
    }
    // Filled with the window colour it inherits, which follows a switch between light and dark.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto* headingLabel = new QLabel(heading_, this);
    headingLabel->setObjectName(QStringLiteral("placeholderHeading"));
    // The heading shows as written, even when it looks like markup.
    headingLabel->setTextFormat(Qt::PlainText);
    headingLabel->setFont(Typography::heading());
    headingLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(headingLabel);
    auto* note = new QLabel(tr("Not built yet"), this);
    note->setFont(Typography::body());
    note->setAlignment(Qt::AlignCenter);
    followSecondaryColour(note);
    layout->addWidget(note);
    layout->addStretch(1);
}

// A raw value of "x" gives the heading "x" and the identifier "screen-x".
PlaceholderScreen::PlaceholderScreen(ScreenID id, QString title, QWidget* parent)
    : PlaceholderScreen(fromView(rawValue(id)), QStringLiteral("screen-") + fromView(rawValue(id)), std::move(title), parent) {}

} // namespace Sondrel
