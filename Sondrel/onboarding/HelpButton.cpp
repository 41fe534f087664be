#include "Sondrel/onboarding/HelpButton.h"

#include <QToolTip>

#include "Sondrel/shell/Icons.h"

namespace Sondrel {

HelpButton::HelpButton(QString help, QWidget* parent) : QToolButton(parent), help_(std::move(help)) {
    setObjectName("help");
    setIcon(Icons::icon("questionmark.circle"));
    setAutoRaise(true);
    setAccessibleName(tr("Help"));
    setToolTip(help_);
    connect(this, &QToolButton::clicked, this, &HelpButton::showHelp);
}

void HelpButton::showHelp() { QToolTip::showText(mapToGlobal(rect().bottomLeft()), help_, this); }

} // namespace Sondrel
