/*
 * Declares the Qt Test slots for quitting during a scan and for the shutdown order.
 */
#pragma once

#include <QObject>

class QuitTest : public QObject {
    Q_OBJECT

private slots:
    void quittingWaitsForTheCancelledScanAndLeavesNoThread();
    void quittingStopsTheWorkersInOrderOnce();
};
