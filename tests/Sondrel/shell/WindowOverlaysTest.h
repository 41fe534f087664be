/*
 * Declares the Qt Test slots for the window's alerts, info sheet, badge and palette.
 */
#pragma once

#include <QObject>

class WindowOverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void problemAlertFollowsTheProblem();
    void networkAlertAsksOnce();
    void infoSheetClosesWithEscapeAndDone();
    void badgeAndPaletteFollowTheirFlags();
};
