/*
 * Builds a screen's toolbar row from fresh widgets, choosing for each button the screen's own
 * action or else the window's. An empty action leaves its button disabled and unconnected. The
 * widgets are created without a parent, so whoever takes the list must take them over.
 */
#include "Sondrel/insights/ScreenHeader.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSizePolicy>
#include <QWidget>

#include "Sondrel/insights/ScreenTitle.h"
#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/WindowContext.h"

namespace Sondrel {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("ScreenHeader", text); }

QPushButton* searchButton(const std::function<void()>& run) {
    auto* button = new QPushButton(Icons::icon("magnifyingglass"), tr("Search") + QStringLiteral("  Ctrl+K"));
    button->setObjectName("search");
    button->setAccessibleName(tr("Search"));
    button->setEnabled(static_cast<bool>(run));
    // The lambda holds its own copy of the action, so it does not depend on the WindowValues it
    // may have come from. An empty std::function would throw when called, hence the check.
    if (run) QObject::connect(button, &QPushButton::clicked, button, [run] { run(); });
    return button;
}

QPushButton* rescanButton(const std::function<void()>& run, const WindowValues& values) {
    auto* button = new QPushButton(Icons::icon("arrow.clockwise"), tr("Rescan"));
    button->setObjectName("rescan");
    button->setEnabled(static_cast<bool>(run));
    // A running scan takes precedence: the target is named only when no scan is busy.
    if (values.scanBusy)
        button->setToolTip(tr("A scan is already running"));
    else if (values.rescanTarget)
        button->setToolTip(tr("Scans “%1” again.").arg(*values.rescanTarget));
    if (run) QObject::connect(button, &QPushButton::clicked, button, [run] { run(); });
    return button;
}

} // namespace

QList<QWidget*> ScreenHeader::toolbarWidgets(const WindowValues& values) const {
    QList<QWidget*> widgets;
    widgets.append(new ScreenTitle(title, help));
    auto* spacer = new QWidget;
    spacer->setObjectName("toolbarSpacer");
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    widgets.append(spacer);
    widgets.append(searchButton(onSearch ? onSearch : values.openPalette));
    if (showsRescan) widgets.append(rescanButton(onRescan ? onRescan : values.rescanActive, values));
    return widgets;
}

} // namespace Sondrel
